// What keys, clicks and the wheel mean in the reader, and the order in
// which Esc closes things.
#include "reader/model/ReaderInput.h"
#include "NavigationFixture.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// The column, shell and zoom fakes used below are inherited members, so the tests read what a key
// or click did straight from them.
class Input : public test::NavigationFixture {};

// Two choices are folded into one value: column or pages, which picks the open call, and right to
// left, which is saved as a preference of the comic before opening.
enum class Mode { column, columnRtl, paged, pagedRtl };

// Direction does not matter here: both column modes are opened by openColumn, and only the saved
// preference tells them apart.
bool isColumn(Mode mode) {
    return mode == Mode::column || mode == Mode::columnRtl;
}

// One row of the key table. Each row gets its own reader, so a row can be added or moved without
// regard to its neighbours, as long as the reset at the top of the loop covers the state it
// touches.
struct KeyCase {
    const char* name;
    Mode mode;
    int key;
    Qt::KeyboardModifiers modifiers;
    // What the key press would have typed. Most Ctrl rows leave it empty, so there the reader has
    // to recognise the key by its code and modifiers.
    QString text;
    // Whether the reader keeps the key. When false, the key belongs to someone else, and expect
    // then mostly checks that the reader did not act on it as well.
    bool consumed;
    // Runs once the issue is open and before the key, to bring the reader to a state where the key
    // has something to change.
    std::function<void(ReaderModel&)> prepare; // may be empty
    // Looked at straight after the key, with no waiting. The row for ] relies on this: it has to
    // catch the next issue while it is still loading.
    std::function<bool(ReaderModel&)> expect;
};

// Walks the table with one open reader per row. The name of the row is printed with a failed check
// of the key, since the loop would otherwise not tell which row broke.
TEST_F(Input, TheKeyTable) {
    // The issue must have a next one but no previous one: the row for ] compares against
    // chapter()->next, while the row for [ expects that nothing starts to load.
    const demo::DemoIssue& issue = firstOfSeries();
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    // Builds a prepare step that jumps to a page, counted from 0, and then lets 100 ms pass on the
    // clock. The page is captured by value because the returned function outlives this call.
    const auto at = [this](int page) {
        return [this, page](ReaderModel& m) {
            m.goToIndex(page, false);
            advance(100);
        };
    };
    // A screen step is 680: space from the top gives 680, and back from page 1 gives 320, so that
    // page starts at 1000. In pages a turn moves by spreads: back from index 4 gives 2, and on
    // from the start gives 2 as well. Speed starts at 3 and moves by 1, the column width starts at
    // 1100 and moves by 100. Rows whose expect just returns true test the claim on the key alone.
    const std::vector<KeyCase> cases{
        {"space scrolls a screen",
         Mode::column,
         Qt::Key_Space,
         none,
         u" "_s,
         true,
         {},
         [this](ReaderModel&) { return column.top == 680; }},
        {"shift space scrolls back", Mode::column, Qt::Key_Space, shift, u" "_s, true, at(1),
         [this](ReaderModel&) { return column.top == 320; }},
        {"page down",
         Mode::column,
         Qt::Key_PageDown,
         none,
         {},
         true,
         {},
         [this](ReaderModel&) { return column.top == 680; }},
        {"page up",
         Mode::column,
         Qt::Key_PageUp,
         none,
         {},
         true,
         at(1),
         [this](ReaderModel&) { return column.top == 320; }},
        {"home",
         Mode::column,
         Qt::Key_Home,
         none,
         {},
         true,
         at(5),
         [](ReaderModel& m) { return m.current() == 0; }},
        {"end",
         Mode::column,
         Qt::Key_End,
         none,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.current() == int(m.pages().size()) - 1; }},
        {"right turns on",
         Mode::column,
         Qt::Key_Right,
         none,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.current() == 1 && m.chrome(); }},
        {"left turns back",
         Mode::column,
         Qt::Key_Left,
         none,
         {},
         true,
         at(3),
         [](ReaderModel& m) { return m.current() == 2; }},
        {"keypad arrows count",
         Mode::column,
         Qt::Key_Right,
         Qt::KeypadModifier,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.current() == 1; }},
        {"right goes back right to left",
         Mode::pagedRtl,
         Qt::Key_Right,
         none,
         {},
         true,
         at(4),
         [](ReaderModel& m) { return m.current() == 2; }},
        {"left goes on right to left",
         Mode::pagedRtl,
         Qt::Key_Left,
         none,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.current() == 2; }},
        {"right to left is only for pages",
         Mode::columnRtl,
         Qt::Key_Right,
         none,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.rtl() && m.current() == 1; }},
        {"down nudges",
         Mode::column,
         Qt::Key_Down,
         none,
         {},
         true,
         {},
         [this](ReaderModel&) { return column.top == 90; }},
        {"up at the top stays",
         Mode::column,
         Qt::Key_Up,
         none,
         {},
         true,
         {},
         [this](ReaderModel&) { return column.top == 0; }},
        {"esc closes",
         Mode::column,
         Qt::Key_Escape,
         none,
         {},
         true,
         {},
         [this](ReaderModel& m) { return shell.closes == 1 && !m.started(); }},
        {"f full screen",
         Mode::column,
         Qt::Key_F,
         none,
         u"f"_s,
         true,
         {},
         [this](ReaderModel&) { return window.full; }},
        {"shift f too",
         Mode::column,
         Qt::Key_F,
         shift,
         u"F"_s,
         true,
         {},
         [this](ReaderModel&) { return window.full; }},
        {"f11 full screen",
         Mode::column,
         Qt::Key_F11,
         none,
         {},
         true,
         {},
         [this](ReaderModel&) { return window.full; }},
        {"t rail",
         Mode::column,
         Qt::Key_T,
         none,
         u"t"_s,
         true,
         {},
         [](ReaderModel& m) { return !m.showRail(); }},
        {"c comments",
         Mode::column,
         Qt::Key_C,
         none,
         u"c"_s,
         true,
         {},
         [](ReaderModel& m) { return m.showComments(); }},
        {"a auto",
         Mode::column,
         Qt::Key_A,
         none,
         u"a"_s,
         true,
         {},
         [](ReaderModel& m) { return m.autoScroll(); }},
        {"a again stops", Mode::column, Qt::Key_A, none, u"a"_s, true, [](ReaderModel& m) { m.startAuto(); },
         [](ReaderModel& m) { return !m.autoScroll(); }},
        {"s settings",
         Mode::column,
         Qt::Key_S,
         none,
         u"s"_s,
         true,
         {},
         [](ReaderModel& m) { return m.settingsOpen(); }},
        {"m to pages",
         Mode::column,
         Qt::Key_M,
         none,
         u"m"_s,
         true,
         {},
         [](ReaderModel& m) { return m.paged(); }},
        {"m to the column",
         Mode::paged,
         Qt::Key_M,
         none,
         u"m"_s,
         true,
         {},
         [](ReaderModel& m) { return !m.paged(); }},
        {"d spreads in pages",
         Mode::paged,
         Qt::Key_D,
         none,
         u"d"_s,
         true,
         {},
         [](ReaderModel& m) { return !m.spreadsOn() && m.spreads().size() == m.pages().size(); }},
        {"d passes in the column",
         Mode::column,
         Qt::Key_D,
         none,
         u"d"_s,
         false,
         {},
         [](ReaderModel& m) { return m.spreadsOn(); }},
        {"[ without a previous issue",
         Mode::column,
         Qt::Key_BracketLeft,
         none,
         u"["_s,
         true,
         {},
         [](ReaderModel& m) { return !m.loading(); }},
        {"] opens the next",
         Mode::column,
         Qt::Key_BracketRight,
         none,
         u"]"_s,
         true,
         {},
         [](ReaderModel& m) { return m.loading() && m.requested().chapter == m.chapter()->next; }},
        {"= faster",
         Mode::column,
         Qt::Key_Equal,
         none,
         u"="_s,
         true,
         {},
         [](ReaderModel& m) { return m.speed() == 4 && m.chrome(); }},
        {"+ faster",
         Mode::column,
         Qt::Key_Plus,
         shift,
         u"+"_s,
         true,
         {},
         [](ReaderModel& m) { return m.speed() == 4; }},
        {"- slower",
         Mode::column,
         Qt::Key_Minus,
         none,
         u"-"_s,
         true,
         {},
         [](ReaderModel& m) { return m.speed() == 2; }},
        {"+ at the top stays", Mode::column, Qt::Key_Plus, shift, u"+"_s, true,
         [](ReaderModel& m) {
             // 9 is the top speed: one more step up has to leave it at 9.
             m.setSpeed(9);
             // Hidden first, so that the check for visible chrome proves the key shows it even
             // when the speed cannot change.
             m.setChrome(false);
         },
         [](ReaderModel& m) { return m.speed() == 9 && m.chrome(); }},
        {"- at the bottom stays", Mode::column, Qt::Key_Minus, none, u"-"_s, true,
         [](ReaderModel& m) {
             // 0 is the lowest speed, and a step down must not go below it.
             m.setSpeed(0);
             m.setChrome(false);
         },
         [](ReaderModel& m) { return m.speed() == 0 && m.chrome(); }},
        {"p reads panel by panel",
         Mode::column,
         Qt::Key_P,
         none,
         u"p"_s,
         true,
         {},
         [](ReaderModel& m) { return m.panelMode(); }},
        {"b saves the page",
         Mode::column,
         Qt::Key_B,
         none,
         u"b"_s,
         true,
         {},
         [](ReaderModel&) { return true; }},
        {"ctrl = widens the column",
         Mode::column,
         Qt::Key_Equal,
         ctrl,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.columnMax() == 1200; }},
        {"ctrl + too",
         Mode::column,
         Qt::Key_Plus,
         ctrl | shift,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.columnMax() == 1200; }},
        {"ctrl - narrows it",
         Mode::column,
         Qt::Key_Minus,
         ctrl,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.columnMax() == 1000; }},
        {"ctrl 0 back",
         Mode::column,
         Qt::Key_0,
         ctrl,
         {},
         true,
         [](ReaderModel& m) { m.setColumn(1500, true); },
         [](ReaderModel& m) { return m.columnMax() == 1100 && !m.columnFill(); }},
        {"ctrl = zooms the page",
         Mode::paged,
         Qt::Key_Equal,
         ctrl,
         {},
         true,
         {},
         [this](ReaderModel&) { return zoom.zooms.size() == 1 && zoom.zooms[0].first == 1.25; }},
        {"ctrl g asks for a page",
         Mode::column,
         Qt::Key_G,
         ctrl,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.goToPrompt().has_value(); }},
        {"ctrl f finds",
         Mode::column,
         Qt::Key_F,
         ctrl,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.findOpen(); }},
        {"ctrl shift f finds",
         Mode::column,
         Qt::Key_F,
         ctrl | shift,
         {},
         true,
         {},
         [](ReaderModel& m) { return m.findOpen(); }},
        {"ctrl w passes",
         Mode::column,
         Qt::Key_W,
         ctrl,
         {},
         false,
         {},
         [this](ReaderModel& m) { return m.started() && shell.closes == 0; }},
        {"ctrl q passes",
         Mode::column,
         Qt::Key_Q,
         ctrl,
         {},
         false,
         {},
         [](ReaderModel& m) { return m.started(); }},
        {"ctrl alt f passes",
         Mode::column,
         Qt::Key_F,
         ctrl | Qt::AltModifier,
         {},
         false,
         {},
         [this](ReaderModel& m) { return !window.full && !m.findOpen(); }},
        {"alt left passes",
         Mode::column,
         Qt::Key_Left,
         Qt::AltModifier,
         {},
         false,
         at(3),
         [](ReaderModel& m) { return m.current() == 3; }},
        {"super t passes",
         Mode::column,
         Qt::Key_T,
         Qt::MetaModifier,
         u"t"_s,
         false,
         {},
         [](ReaderModel& m) { return m.showRail(); }},
        {"an unknown letter passes",
         Mode::column,
         Qt::Key_Z,
         none,
         u"z"_s,
         false,
         {},
         [](ReaderModel&) { return true; }},
        {"shift alone passes",
         Mode::column,
         Qt::Key_Shift,
         shift,
         {},
         false,
         {},
         [](ReaderModel&) { return true; }},
    };
    // SetUp runs once for the whole test, not once per row, so what one row leaves behind in the
    // settings and the fakes has to be reset by hand here.
    for (const KeyCase& c : cases) {
        QSettings().clear();
        window.full = false;
        shell.closes = 0;
        zoom.zooms.clear();
        // Has to come after the settings are cleared, which would wipe it, and before the issue is
        // opened, so that the reader starts with it.
        if (c.mode == Mode::pagedRtl || c.mode == Mode::columnRtl)
            Prefs::setComicRightToLeft(true, issue.comicId);
        ReaderModel& model = isColumn(c.mode) ? openColumn(issue) : openPaged(issue);
        // The page text arrives on its own after the pages. Find stays shut without it, so these
        // rows wait first. The Ctrl+Alt+F row waits too, which rules out missing text as the
        // reason that find did not open.
        if ((c.key == Qt::Key_F && (c.modifiers & ctrl)) || c.key == Qt::Key_P) {
            ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
        }
        advance(100);
        if (c.prepare)
            c.prepare(model);
        // Asked before keyDown because the key can change the answer: Esc, for one, stops the
        // reader. Both calls must agree, or a key would be claimed and then not handled, or
        // handled without being claimed.
        EXPECT_EQ(model.claimsKey(c.key, c.modifiers, c.text), c.consumed) << c.name;
        EXPECT_EQ(model.keyDown(c.key, c.modifiers, c.text), c.consumed) << c.name;
        EXPECT_TRUE(c.expect(model)) << c.name;
        // The fixture keeps its models until TearDown, so a finished row's reader is stopped here
        // rather than left running beside the next one.
        model.stop();
    }
}

// A reader whose issue failed to load has no pages to act on. It must let the ordinary keys
// through and still be closable.
TEST_F(Input, WithoutAnIssueOnlyEscMeansAnything) {
    ReaderModel& model = makeReader();
    // No issue of the demo has this number, so loading ends with an error, which is asserted below
    // before the keys are tried.
    model.start(ReaderRequest{1, 999'999, 1, -1});
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }));
    ASSERT_TRUE(model.error());
    const qint64 input = model.lastInputMs();
    // Moves the clock away from the last input. Without this, a key that wrongly counted as input
    // could store the same time again and go unnoticed.
    advance(1'000);
    // The key table shows these four being consumed while an issue is open, so a refusal here
    // comes from the missing issue.
    for (const int key : {int(Qt::Key_T), int(Qt::Key_Space), int(Qt::Key_Right), int(Qt::Key_F11)}) {
        EXPECT_FALSE(model.claimsKey(key, Qt::NoModifier, {})) << key;
        EXPECT_FALSE(model.keyDown(key, Qt::NoModifier, {})) << key;
    }
    EXPECT_EQ(model.lastInputMs(), input) << "keys passed on untouched";
    // T would have hidden the rail, as it does in the key table.
    EXPECT_TRUE(model.showRail());
    EXPECT_TRUE(model.keyDown(Qt::Key_Escape, Qt::NoModifier, {}));
    EXPECT_EQ(shell.closes, 1);
}

// The key is consumed whether or not find can open, so being consumed and having an effect are
// checked apart.
TEST_F(Input, FindNeedsThePagesText) {
    service->setFlags(QJsonObject{{u"page_text"_s, false}});
    // The flag is changed at the service, so the client has to fetch its start-up data again
    // before the reader opens, or it would still go by the old value.
    test::run(api->bootstrap(true));
    ReaderModel& model = openColumn(issueOf(1));
    EXPECT_TRUE(model.keyDown(Qt::Key_F, Qt::ControlModifier, {})) << "kept from the menus all the same";
    EXPECT_FALSE(model.findOpen());
}

// Opens three things over the reader and checks after each Esc that just the next one went:
// settings, then the end card, then full screen, and last the reader itself.
TEST_F(Input, EscClosesOneThingAtATime) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue);
    // FakeWindow just stores the flag and tells nobody, so the test also reports the change to the
    // model, as a real window would.
    window.full = true;
    model.windowFullScreenChanged(true);
    model.toggleSettings();
    model.reachedEnd(false);
    // The three must be open together, or a later step could pass without Esc having had a choice
    // to make.
    ASSERT_TRUE(model.settingsOpen() && model.endCard() && model.windowFull());

    model.escape();
    EXPECT_FALSE(model.settingsOpen());
    EXPECT_TRUE(model.endCard());
    model.escape();
    EXPECT_FALSE(model.endCard());
    EXPECT_TRUE(window.full);
    model.escape();
    EXPECT_FALSE(window.full) << "leaves full screen";
    EXPECT_EQ(shell.closes, 0);
    // Esc cleared the flag on the window; the model still has to hear of it before the next Esc
    // can mean closing the reader.
    model.windowFullScreenChanged(false);
    model.escape();
    EXPECT_EQ(shell.closes, 1);
    EXPECT_FALSE(model.started());
}

// One click and its outcome. x and y are fractions of the view, from 0 at the left or top to 1 at
// the right or bottom.
struct ClickCase {
    Mode mode;
    // A QVariant and not a bool, because the settings may also hold a word, and the cases cover
    // how words are read.
    QVariant zones;
    double x;
    double y;
    const char* expected; // "back", "on", "chrome", "up", "down"
};

TEST_F(Input, ClickZones) {
    const demo::DemoIssue& issue = issueOf(1);
    // The word no is understood and turns the zones off, while off and banana are not and leave
    // them on.
    const std::vector<ClickCase> cases{
        {Mode::paged, true, 0.2, 0.5, "back"},
        {Mode::paged, true, 0.8, 0.5, "on"},
        {Mode::paged, true, 0.5, 0.1, "chrome"},
        {Mode::paged, true, 0.3, 0.5, "chrome"},
        {Mode::pagedRtl, true, 0.8, 0.5, "back"},
        {Mode::pagedRtl, true, 0.2, 0.5, "on"},
        {Mode::column, true, 0.5, 0.2, "up"},
        {Mode::column, true, 0.1, 0.8, "down"},
        {Mode::column, true, 0.1, 0.5, "chrome"},
        {Mode::paged, false, 0.2, 0.5, "chrome"},
        {Mode::column, false, 0.5, 0.9, "chrome"},
        // A word where a switch belongs reads as the default, on, as the settings show it.
        {Mode::paged, u"banana"_s, 0.2, 0.5, "back"},
        {Mode::column, u"off"_s, 0.5, 0.2, "up"},
        {Mode::paged, u"no"_s, 0.2, 0.5, "chrome"},
    };
    for (const ClickCase& c : cases) {
        // Right to left is saved for the same comic that later rows open, so without this the
        // banana row would turn the wrong way.
        QSettings().clear();
        QSettings().setValue(QString::fromLatin1(ReaderSettings::kTapZones), c.zones);
        if (c.mode == Mode::pagedRtl)
            Prefs::setComicRightToLeft(true, issue.comicId);
        ReaderModel& model = isColumn(c.mode) ? openColumn(issue) : openPaged(issue);
        const QList<QList<int>> spreads = model.spreads();
        // Starts on the third spread so that there is one to turn to on either side. Expected
        // positions are the last page of a spread, because that is what current() gives in pages.
        model.goToIndex(isColumn(c.mode) ? 0 : spreads[2].constLast(), false);
        advance(100);
        // Far enough from the top for a full step up: 1000 - 680 = 320. From 0 the column could
        // not move up at all, and the case would prove nothing.
        if (isColumn(c.mode))
            column.moveTo(1000);
        // Taken after the jump and the scroll, so that the comparisons below see what the click
        // did and not the setup.
        const int before = model.current();
        const bool chrome = model.chrome();
        const std::string what = std::string(c.expected) + " at " + std::to_string(c.x) + "," +
                                 std::to_string(c.y) + " zones " + c.zones.toString().toStdString();

        ReaderEvents& events = isColumn(c.mode) ? model.columnEvents() : model.pagedEvents();
        // An assertion and not an expectation: it leaves the test before an unset handler could be
        // called.
        ASSERT_TRUE(events.click);
        events.click(c.x, c.y, nullptr, std::nullopt);
        const std::string expected = c.expected;
        if (expected == "back") {
            EXPECT_EQ(model.current(), spreads[1].constLast()) << what;
        } else if (expected == "on") {
            EXPECT_EQ(model.current(), spreads[3].constLast()) << what;
        } else if (expected == "up") {
            EXPECT_EQ(column.top, 320) << what;
        } else if (expected == "down") {
            // One step down from where the column was put: 1000 + 680.
            EXPECT_EQ(column.top, 1680) << what;
        }
        // A click does one thing: it either toggles the chrome and keeps the page, or moves and
        // leaves the chrome as it was.
        if (expected == "chrome") {
            EXPECT_NE(model.chrome(), chrome) << what;
            EXPECT_EQ(model.current(), before) << what;
        } else {
            EXPECT_EQ(model.chrome(), chrome) << what;
        }
        model.stop();
    }
}

// One wheel movement. The chrome hides when the column is shown, the pointer is over it and not
// over the controls, and the movement is large enough: 10 hides it in either direction, 2 does
// not.
struct WheelCase {
    Mode mode;
    bool overControls;
    double deltaY;
    bool overColumn;
    bool hides;
};

TEST_F(Input, ScrollingThePagesPutsTheChromeAway) {
    const demo::DemoIssue& issue = issueOf(1);
    const std::vector<WheelCase> cases{
        {Mode::column, false, 10, true, true},   {Mode::column, false, -10, true, true},
        {Mode::column, false, 2, true, false},   {Mode::column, true, 10, true, false},
        {Mode::column, false, 10, false, false}, {Mode::paged, false, 10, true, false},
    };
    for (const WheelCase& c : cases) {
        ReaderModel& model = isColumn(c.mode) ? openColumn(issue) : openPaged(issue);
        // Sets the clock apart from the time of opening, so that the check of lastInputMs below
        // can tell the wheel's own time from an older one.
        advance(1'000);
        // Shown on purpose, since a chrome that was already hidden would look like a success.
        model.setChrome(true);
        model.setOverControls(c.overControls);
        model.wheelScrolled(c.deltaY, c.overColumn);
        EXPECT_EQ(!model.chrome(), c.hides)
            << int(c.mode) << " " << c.overControls << " " << c.deltaY << " " << c.overColumn;
        // Holds for the rows that hide nothing too: a scroll counts as input even where the chrome
        // stays.
        EXPECT_EQ(model.lastInputMs(), clock.monotonicMs());
        model.stop();
    }
}

// The handler's result decides who acts: true means the reader took the double click on a bubble,
// false leaves it to the view. The first half runs with page text switched off, the second with it
// on.
TEST_F(Input, ADoubleClickOnABubble) {
    const demo::DemoIssue& issue = issueOf(1);
    // Kept so that the second half can put back the flags as they were, and not just the one
    // changed here.
    const QJsonObject flags = service->flags();
    service->setFlags(QJsonObject{{u"page_text"_s, false}});
    test::run(api->bootstrap(true));
    ReaderModel& plain = openColumn(issue);
    ASSERT_TRUE(plain.columnEvents().doubleClick);
    EXPECT_FALSE(plain.columnEvents().doubleClick(*plain.page(0), {0.5, 0.5})) << "no text: the view zooms";
    plain.stop();

    service->setFlags(flags);
    test::run(api->bootstrap(true));
    ReaderModel& model = openColumn(issue);
    ReaderEvents& events = model.columnEvents();
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    // Looks for the first bubble more than 0.1 from the left and top edges, which leaves room on
    // the page for the points tried just outside its corner.
    int index = -1;
    Box box;
    for (int i = 0; i < int(model.pages().size()) && index < 0; ++i) {
        // The text is keyed by page number, counted from 1, while pages are indexed from 0.
        for (const Bubble& b : model.text()->pages.value(i + 1))
            if (b.box && b.box->l > 0.1 && b.box->t > 0.1) {
                index = i;
                box = *b.box;
                break;
            }
    }
    // Also guards what follows: with no bubble found, box would hold nothing useful and index
    // would be -1.
    ASSERT_GE(index, 0) << "the demo has bubbles";
    std::shared_ptr<ReaderPage> page = model.page(index);
    // True when a point lies within 0.03 of a bubble on this page. The points meant to miss may
    // fall next to a neighbouring bubble, where a hit would be right, so they are checked against
    // this first.
    const auto nearAny = [&](QPointF p) {
        for (const Bubble& b : model.text()->pages.value(index + 1))
            if (b.box && b.box->l - 0.03 <= p.x() && p.x() <= b.box->r + 0.03 && b.box->t - 0.03 <= p.y() &&
                p.y() <= b.box->b + 0.03)
                return true;
        return false;
    };
    // Started so that the next lines can show that a double click on a bubble also stops the auto
    // scroll.
    model.startAuto();
    EXPECT_TRUE(events.doubleClick(*page, {(box.l + box.r) / 2, (box.t + box.b) / 2}));
    EXPECT_FALSE(model.autoScroll());
    // With a left edge at 0.2 this clicks at 0.18, inside the 0.03 margin; the point 0.05 away, at
    // 0.15, lies outside it.
    EXPECT_TRUE(events.doubleClick(*page, {box.l - 0.02, box.t - 0.02})) << "a little outside still counts";
    for (const QPointF away : {QPointF(box.l - 0.05, (box.t + box.b) / 2), QPointF(0.01, 0.01)})
        if (!nearAny(away)) {
            EXPECT_FALSE(events.doubleClick(*page, away)) << away.x() << "," << away.y();
        }
}

// Shortcuts are matched on one lower-case character. Ctrl+A types the control character 1, so the
// letter has to come from the key code. Keys without a character, such as Esc and the arrows, give
// an empty string. 0x0416 is the code point of Ж, which shows that letters outside Latin are
// lowered too.
TEST_F(Input, CharactersComeFromTheKey) {
    const std::vector<std::tuple<int, QString, QString>> cases{
        {Qt::Key_A, u"\x01"_s, u"a"_s},
        {Qt::Key_F, u"F"_s, u"f"_s},
        {Qt::Key_BracketLeft, u"["_s, u"["_s},
        {Qt::Key_Plus, u"+"_s, u"+"_s},
        {Qt::Key_Escape, u"\x1b"_s, u""_s},
        {Qt::Key_Left, {}, u""_s},
        {0x0416, u"Ж"_s, u"ж"_s},
    };
    for (const auto& [key, text, chars] : cases)
        EXPECT_EQ(ReaderInput::characters(key, text), chars) << key;
}

} // namespace
