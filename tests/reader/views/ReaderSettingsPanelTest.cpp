// The reading settings panel: each row writes its key and the reader takes
// the change at once, the rows that come and go with the model, and the
// issue's download row following the real downloads queue.

#include "reader/views/settings/ReaderSettingsPanel.h"
#include "ReaderViewFixture.h"
#include "components/ButtonStyles.h"
#include "components/SegmentedPicker.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderParts.h"
#include "reader/views/ReaderSlidingChrome.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/settings/ReaderSettingsRows.h"
#include "reader/views/settings/ReaderSettingsTexts.h"

#include <QAccessible>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// Drives the reading settings panel over a reader model and compares three places after a change:
// the stored setting, the model, and the rows the panel shows. A model comes from onlineModel or
// the fixture, panel builds the panel over it, and pick and flip act through the real buttons, so
// the panel's own handlers do the storing. QSettings is shared by all models in a test, so the
// order of storing, clearing and building matters. The last tests place the panel in a stage and
// check the plain text and rounding functions without any widget.
QVariant stored(const char* key) {
    return QSettings().value(QString::fromLatin1(key));
}

// Clicks the segment's button as a user would, so the panel's handler runs. The index counts from
// 0.
void pick(SegmentedPicker* picker, int index) {
    picker->segment(index)->click();
}

// Flips whatever state the switch is in. The result depends on the default: rows that start on,
// such as the rail, store false after one flip.
void flip(ReaderToggleRow* row) {
    row->switchButton()->click();
}

class ReaderSettingsPanelTest : public ReaderViewFixture {
protected:
    // The panel takes its preferred size, so all rows get their natural height unless a test
    // resizes it. It also needs the downloads queue, which its download row follows.
    ReaderSettingsPanel* panel(ReaderModel& model) {
        auto* p = keep(new ReaderSettingsPanel(model, *downloads));
        p->resize(p->sizeHint());
        p->show();
        return p;
    }

    // An issue read online, with the service's text and community features.
    ReaderModel& onlineModel(int count, bool paged, qint64 previous = 0) {
        service->setFlags(QJsonObject{{u"page_text"_s, true}, {u"community"_s, true}});
        signIn();
        ReaderModel& model = makeModel();
        model.setStageSize(800, 700);
        ChapterPages chapter;
        chapter.id = 901;
        // The comic's number becomes part of the keys for mode and direction, which is why the
        // table below expects paged_4242 and rtl_4242.
        chapter.comicId = 4242;
        // A previous issue is what brings up the recap button; with the default of 0 there is
        // none.
        chapter.previous = previous;
        for (int i = 0; i < count; ++i)
            chapter.pages.append(QStringLiteral("http://127.0.0.1:9/page-%1.jpg").arg(i + 1));
        // The mode is remembered for each comic, so it has to be stored before the chapter is
        // applied for the model to open in it.
        Prefs::setComicPaged(paged, chapter.comicId);
        model.applyChapter(chapter, 1);
        return model;
    }
};

// Each row: what the user does, the key it must write with its value, and
// what the reader must show at once.
struct RowCase {
    const char* name;
    // The mode the issue is opened in. Spreads, direction and fit have rows only in paged mode,
    // while fill and column width belong to scrolling.
    bool paged;
    std::function<void(ReaderSettingsPanel&)> act;
    const char* key;
    QVariant value;
    // Gets the panel as well as the model, since some changes show only in a row: a title, a
    // switch, or another row that appears or goes.
    std::function<bool(const ReaderModel&, const ReaderSettingsPanel&)> takesEffect;
};

TEST_F(ReaderSettingsPanelTest, EveryRowStoresItsKeyAndTakesEffectAtOnce) {
    using namespace ReaderSettings;
    // Each case starts from empty settings, so a value such as false after one flip also proves
    // that the default was on. Column widths go in steps of 50: 1234 / 50 is 24.68, which rounds
    // to 25 and gives 1250. The slider's own range turns 0 into 500 and 5000 into 2000.
    const std::vector<RowCase> cases{
        {"mode", false, [](auto& p) { pick(p.modePicker(), 1); }, "paged_4242", true,
         [](auto& m, auto& p) { return m.paged() && !p.spreadsRow()->isHidden(); }},
        {"spreads", true, [](auto& p) { flip(p.spreadsRow()); }, kSpreads, false,
         [](auto& m, auto&) { return !m.spreadsOn(); }},
        {"right to left for this comic alone", true, [](auto& p) { flip(p.rtlRow()); }, "rtl_4242", true,
         [](auto& m, auto&) { return m.rtl() && !QSettings().contains(u"reader_rtl"_s); }},
        {"fit", true, [](auto& p) { pick(p.fitPicker(), 1); }, kFit, 1,
         [](auto& m, auto&) { return m.fit() == ReaderFit::width; }},
        {"fill", false, [](auto& p) { flip(p.fillRow()); }, kColumnFill, true,
         [](auto& m, auto& p) { return m.columnFill() && p.columnRow()->isHidden(); }},
        {"column 1234 steps to 1250", false, [](auto& p) { p.columnSlider()->setValue(1234); }, kColumn, 1250,
         [](auto& m, auto& p) {
             // The row's title has to name the rounded width, not the 1234 the slider was given.
             return m.columnMax() == 1250 && p.columnRow()->title() == u"Column width · 1250 pt"_s;
         }},
        {"column 1225 is half way, away from zero", false, [](auto& p) { p.columnSlider()->setValue(1225); },
         kColumn, 1250, [](auto& m, auto&) { return m.columnMax() == 1250; }},
        {"column at its low end", false, [](auto& p) { p.columnSlider()->setValue(0); }, kColumn, 500,
         [](auto& m, auto&) { return m.columnMax() == 500; }},
        {"column at its high end", false, [](auto& p) { p.columnSlider()->setValue(5000); }, kColumn, 2000,
         [](auto& m, auto&) { return m.columnMax() == 2000; }},
        {"look", false, [](auto& p) { p.lookPicker()->setCurrentIndex(6); }, kFilter, 6,
         [](auto& m, auto&) { return m.look() == 6 && m.lookKey().startsWith(u"6"_s); }},
        {"trim", false, [](auto& p) { flip(p.trimRow()); }, kCrop, true,
         [](auto& m, auto&) { return m.trim(); }},
        {"background", false, [](auto& p) { pick(p.backgroundPicker(), 2); }, kBackground, 2,
         [](auto& m, auto&) { return m.background() == ReaderBackground::white; }},
        {"dimming on starts at 0.7", false, [](auto& p) { flip(p.dimRow()); }, kBrightness, 0.7,
         [](auto& m, auto& p) {
             // The slider works in thousandths, so a brightness of 0.7 stands at 700.
             return m.brightness() == 0.7 && !p.brightnessRow()->isHidden() &&
                    p.brightnessSlider()->value() == 700;
         }},
        {"brightness never below 0.15", false,
         [](auto& p) {
             // Dimming has to be on first, since the brightness row is hidden without it. The
             // slider then stops at its lower end of 150, which is 0.15, and the dim amount is the
             // rest: 1 - 0.15 = 0.85.
             flip(p.dimRow());
             p.brightnessSlider()->setValue(0);
         },
         kBrightness, 0.15, [](auto& m, auto&) { return m.dimAmount() == 0.85; }},
        {"speed", true, [](auto& p) { p.speedSlider()->setValue(5); }, kScrollLevel, 4,
         [](auto& m, auto& p) {
             // The slider and the title count speeds from 1, the stored level from 0: 5 on the
             // slider is level 4 in the model and "Speed 5" in the title.
             return m.speed() == 4 && p.speedRow()->title() == u"Speed 5 · a page every 9 s"_s;
         }},
        {"next issue", false, [](auto& p) { flip(p.autoNextRow()); }, kAutoNext, false,
         [](auto&, auto&) { return !ReaderSettings::autoNext(); }},
        {"sleep", false, [](auto& p) { pick(p.sleepPicker(), 2); }, kSleep, 30,
         [](auto&, auto& p) { return p.sleepPicker()->current() == 2; }},
        {"clear text", false, [](auto& p) { flip(p.clearTextRow()); }, kClearText, true,
         [](auto&, auto& p) { return p.clearTextRow()->isOn(); }},
        {"smart speed", false, [](auto& p) { flip(p.smartSpeedRow()); }, kSmartSpeed, true,
         [](auto&, auto& p) { return p.smartSpeedRow()->isOn(); }},
        {"shake", false, [](auto& p) { pick(p.soundPicker(), 1); }, kSfx, 1,
         [](auto& m, auto&) { return m.panelShake() > 0; }},
        {"tap zones", false, [](auto& p) { flip(p.tapZonesRow()); }, kTapZones, false,
         [](auto&, auto& p) { return !p.tapZonesRow()->isOn(); }},
        {"rail", false, [](auto& p) { flip(p.railRow()); }, kRail, false,
         [](auto& m, auto& p) { return !m.showRail() && p.railPositionRow()->isHidden(); }},
        {"rail position", false, [](auto& p) { pick(p.railPositionPicker(), 1); }, kRailBottom, true,
         [](auto& m, auto&) { return m.railBottom(); }},
        {"comments", false, [](auto& p) { flip(p.commentsRow()); }, kComments, true,
         [](auto& m, auto&) { return m.showComments(); }},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before onlineModel, which stores the mode itself. Values left by the case
        // before would change what a flip leads to.
        QSettings().clear();
        ReaderModel& model = onlineModel(4, c.paged);
        ReaderSettingsPanel* p = panel(model);
        c.act(*p);
        EXPECT_EQ(stored(c.key), c.value);
        EXPECT_TRUE(c.takesEffect(model, *p));
    }
}

TEST_F(ReaderSettingsPanelTest, ShakeAndThumpPlaysAtOnceAndOffOnlyStores) {
    ReaderModel& model = onlineModel(4, false);
    ReaderSettingsPanel* p = panel(model);
    // The third segment both shakes and thumps: one thump is heard, and the model's shake counter
    // goes up.
    pick(p->soundPicker(), 2);
    EXPECT_EQ(thumps, 1);
    // Kept to show that choosing "off" does not raise the counter again; it keeps its value and is
    // not reset to 0.
    const int shake = model.panelShake();
    EXPECT_GT(shake, 0);
    pick(p->soundPicker(), 0);
    EXPECT_EQ(stored(ReaderSettings::kSfx), 0);
    EXPECT_EQ(thumps, 1);
    EXPECT_EQ(model.panelShake(), shake);
}

TEST_F(ReaderSettingsPanelTest, AClickOnARowsTitleFlipsItsSwitch) {
    ReaderModel& model = onlineModel(4, false);
    ReaderSettingsPanel* p = panel(model);
    ReaderToggleRow* row = p->trimRow();
    // A point 4 pixels in from the left edge at half height lies on the title, well away from the
    // switch.
    const QPoint title = row->rect().topLeft() + QPoint(4, row->height() / 2);
    QWidget* under = row->childAt(title);
    // The click goes to the child under the point, as a real mouse press would, with the point
    // mapped into that child. Where no child lies there, the row itself is clicked.
    click(under ? under : row, QPointF(under ? under->mapFrom(row, title) : title));
    EXPECT_TRUE(model.trim());
    EXPECT_EQ(stored(ReaderSettings::kCrop), true);
}

TEST_F(ReaderSettingsPanelTest, WithoutAnIssueModeAndDirectionStayAsTheyWere) {
    ReaderModel& model = makeModel();
    ReaderSettingsPanel* p = panel(model);
    // Without a comic there is nothing to remember the mode for, so the model refuses the change
    // and the picker has to go back from the segment just clicked.
    pick(p->modePicker(), 1);
    EXPECT_FALSE(model.paged());
    EXPECT_EQ(p->modePicker()->current(), 0) << "the picker reads the model again";
    model.setRightToLeft(true);
    EXPECT_FALSE(model.rtl());
    // The refused direction must not end up in the key shared by all comics either.
    EXPECT_FALSE(QSettings().contains(u"reader_rtl"_s));

    ReaderSettingsSection* issue = p->section(u"This issue"_s);
    ASSERT_TRUE(issue);
    EXPECT_FALSE(issue->isHidden());
    // A braced list in a range-for needs one element type, hence the casts to QWidget.
    for (QWidget* row : {p->downloadedLabel(), static_cast<QWidget*>(p->downloadButton()),
                         static_cast<QWidget*>(p->goToPageButton()),
                         static_cast<QWidget*>(p->refreshButton()), static_cast<QWidget*>(p->recapButton())})
        EXPECT_TRUE(row->isHidden()) << "only the title without an issue";
}

TEST_F(ReaderSettingsPanelTest, RowsComeAndGoWithTheModel) {
    // The previous issue is given so that the recap button can show; its absence later then has
    // another cause.
    ReaderModel& model = onlineModel(4, false, 3);
    ReaderSettingsPanel* p = panel(model);
    // Scroll mode: fill and width, no paged rows.
    EXPECT_TRUE(p->spreadsRow()->isHidden());
    EXPECT_TRUE(p->rtlRow()->isHidden());
    EXPECT_TRUE(p->fitRow()->isHidden());
    EXPECT_FALSE(p->columnRow()->isHidden());
    EXPECT_FALSE(p->columnCaption()->isHidden());
    EXPECT_EQ(p->tapZonesRow()->title(), u"Click the top or bottom to scroll"_s);
    EXPECT_EQ(p->speedRow()->title(), u"Speed 4"_s);
    // The two arguments are width and fill, and an empty one leaves that setting alone. That is
    // why the width is still 1100 once fill is turned on and off again.
    model.setColumn(std::nullopt, true);
    EXPECT_TRUE(p->columnRow()->isHidden());
    EXPECT_TRUE(p->columnCaption()->isHidden());
    model.setColumn(std::nullopt, false);
    EXPECT_FALSE(p->columnRow()->isHidden());
    EXPECT_EQ(p->columnRow()->title(), u"Column width · 1100 pt"_s);

    model.setPaged(true);
    EXPECT_FALSE(p->spreadsRow()->isHidden());
    EXPECT_FALSE(p->fitRow()->isHidden());
    EXPECT_TRUE(p->fillRow()->isHidden());
    EXPECT_TRUE(p->columnRow()->isHidden());
    // The same switch serves both modes, so its title has to change with the mode. The speed title
    // gains its seconds for each page here, which scrolling does not show.
    EXPECT_EQ(p->tapZonesRow()->title(), u"Click the left or right side to turn pages"_s);
    EXPECT_EQ(p->speedRow()->title(), u"Speed 4 · a page every 10 s"_s);

    // Read online with the features: bubbles, go to page, refresh, recap.
    EXPECT_FALSE(p->section(u"Speech bubbles"_s)->isHidden());
    EXPECT_TRUE(p->downloadedLabel()->isHidden());
    EXPECT_FALSE(p->downloadButton()->isHidden());
    EXPECT_EQ(p->downloadButton()->text(), u"Download this issue"_s);
    EXPECT_FALSE(p->goToPageButton()->isHidden());
    EXPECT_FALSE(p->refreshButton()->isHidden());
    EXPECT_FALSE(p->recapButton()->isHidden());

    // One page of the first issue: neither go to page nor the recap.
    issueWith(model, 1, true, 902);
    EXPECT_TRUE(p->goToPageButton()->isHidden());
    EXPECT_TRUE(p->recapButton()->isHidden());
    EXPECT_FALSE(p->refreshButton()->isHidden());

    // The downloaded copy offers no server features.
    ChapterPages copy = *model.chapter();
    copy.downloaded = true;
    copy.previous = 3;
    copy.pages.append(copy.pages.first());
    model.applyChapter(copy, 1);
    EXPECT_FALSE(p->downloadedLabel()->isHidden());
    EXPECT_TRUE(p->downloadButton()->isHidden());
    EXPECT_TRUE(p->refreshButton()->isHidden());
    EXPECT_TRUE(p->recapButton()->isHidden());
    EXPECT_TRUE(p->section(u"Speech bubbles"_s)->isHidden());
    EXPECT_FALSE(p->goToPageButton()->isHidden());

    // The rail's position has a row only while the rail is shown.
    model.toggleRail();
    EXPECT_TRUE(p->railPositionRow()->isHidden());
}

TEST_F(ReaderSettingsPanelTest, StoredValuesShowAsTheReaderReadsThem) {
    // Nothing stored.
    {
        // This block runs before anything is stored, so it sees the defaults. The model and panel
        // of the second half are built after the values are written, so they read them from the
        // start.
        ReaderModel& model = makeModel();
        issueWith(model, 3, false, 901);
        ReaderSettingsPanel* p = panel(model);
        EXPECT_TRUE(p->autoNextRow()->isOn());
        EXPECT_TRUE(p->tapZonesRow()->isOn());
        EXPECT_TRUE(p->keepOnRow()->isOn());
        EXPECT_FALSE(p->clearTextRow()->isOn());
        EXPECT_FALSE(p->smartSpeedRow()->isOn());
        EXPECT_FALSE(p->dimRow()->isOn());
        EXPECT_TRUE(p->brightnessRow()->isHidden());
        EXPECT_EQ(p->sleepPicker()->current(), 0);
        EXPECT_EQ(p->soundPicker()->current(), 0);
    }
    // A dimming level of 0 counts as on; values no segment has show none.
    ReaderSettings::store(ReaderSettings::kBrightness, 0.0);
    ReaderSettings::store(ReaderSettings::kSleep, 45);
    ReaderSettings::store(ReaderSettings::kSfx, 7);
    ReaderSettings::store(ReaderSettings::kBackground, 5);
    ReaderModel& model = makeModel();
    issueWith(model, 3, false, 901);
    ReaderSettingsPanel* p = panel(model);
    EXPECT_TRUE(p->dimRow()->isOn());
    EXPECT_FALSE(p->brightnessRow()->isHidden());
    // The stored 0 lies below the slider's range, so the handle stands at 150, which is 0.15.
    EXPECT_EQ(p->brightnessSlider()->value(), 150) << "at its lower end";
    EXPECT_EQ(p->sleepPicker()->current(), -1);
    EXPECT_EQ(p->soundPicker()->current(), -1);
    EXPECT_EQ(p->backgroundPicker()->current(), -1);
    // A picker that shows no choice still has to take one: the second segment stores 15 minutes.
    pick(p->sleepPicker(), 1);
    EXPECT_EQ(stored(ReaderSettings::kSleep), 15);
    EXPECT_EQ(p->sleepPicker()->current(), 1);

    // Turned off: stored as -1, the slider goes.
    flip(p->dimRow());
    // Off needs a value of its own, since a stored 0 counts as dimming that is on.
    EXPECT_EQ(stored(ReaderSettings::kBrightness), -1.0);
    EXPECT_TRUE(p->brightnessRow()->isHidden());

    // A change made elsewhere shows at the next render.
    ReaderSettings::store(ReaderSettings::kTapZones, false);
    // The line before writes to the store alone. This call tells the model, and the panel then
    // reads the setting again.
    model.storedSettingChanged();
    EXPECT_FALSE(p->tapZonesRow()->isOn());
}

TEST_F(ReaderSettingsPanelTest, ColumnSliderShowsAWidthBeyondItsRangeWithoutChangingIt) {
    ReaderModel& model = makeModel();
    issueWith(model, 3, false, 901);
    // Wider than the slider's end of 2000, and set before the panel is built. Filling the slider
    // must not count as a move by the user: if the clamped 2000 were written back, just opening
    // the settings would narrow the column.
    model.setColumn(2400, std::nullopt); // reached with the keys
    ReaderSettingsPanel* p = panel(model);
    EXPECT_EQ(p->columnSlider()->value(), 2000);
    EXPECT_EQ(model.columnMax(), 2400);
    EXPECT_EQ(p->columnRow()->title(), u"Column width · 2400 pt"_s);
}

TEST_F(ReaderSettingsPanelTest, KeepTheScreenOnEndsAndBeginsOneHold) {
    ReaderModel& model = makeModel();
    // The hold on the screen begins with the reader's start, so without this call there would be
    // nothing for the row to end.
    model.start(ReaderRequest{1, 0, 1, -1});
    issueWith(model, 3, false, 901);
    ReaderSettingsPanel* p = panel(model);
    ASSERT_TRUE(awake.held());
    // Counts the holds begun so far and does not fall when one ends. Off and on again must
    // therefore add exactly one.
    const int holds = awake.holds;
    flip(p->keepOnRow());
    EXPECT_EQ(stored(ReaderSettings::kKeepScreenOn), false);
    EXPECT_FALSE(awake.held());
    flip(p->keepOnRow());
    EXPECT_TRUE(awake.held());
    EXPECT_EQ(awake.holds, holds + 1) << "exactly one new hold";
    // Setting what is already set must not begin a second hold, which the one release would then
    // leave behind.
    model.setKeepScreenOn(true);
    EXPECT_EQ(awake.holds, holds + 1) << "one already held begins nothing";
    // Ends the reader that was started above.
    model.stop();
}

struct ButtonCase {
    const char* name;
    // A function and not a pointer, because the panel is built anew for each case.
    std::function<QAbstractButton*(ReaderSettingsPanel&)> button;
    bool staysOpen;
    // Checks the button's own effect apart from the panel closing. Close has no other effect, so
    // its check is plainly true.
    std::function<bool(const ReaderModel&)> done;
};

TEST_F(ReaderSettingsPanelTest, SomeButtonsCloseThePanelBeforeTheyAct) {
    const std::vector<ButtonCase> cases{
        {"start auto-scroll", [](auto& p) { return p.autoButton(); }, false,
         [](auto& m) { return m.autoScroll(); }},
        {"go to page", [](auto& p) { return p.goToPageButton(); }, true,
         [](auto& m) { return m.goToPrompt().has_value(); }},
        {"close", [](auto& p) { return p.closeButton(); }, false, [](auto&) { return true; }},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderModel& model = modelWithPages(4, true);
        // There is no stage in this test; open or closed is the model's own state, which the
        // button has to change.
        model.setSettingsOpen(true);
        ReaderSettingsPanel* p = panel(model);
        c.button(*p)->click();
        EXPECT_EQ(model.settingsOpen(), c.staysOpen);
        EXPECT_TRUE(c.done(model));
        // The first case leaves auto-scroll running, so it is stopped before the next model is
        // made.
        model.stopAuto();
    }
    ReaderModel& model = modelWithPages(4, true);
    // Started before the panel is built, so the button has to read "Stop" from its first showing.
    // The click must then both stop the scrolling and close the settings.
    model.startAuto();
    ReaderSettingsPanel* p = panel(model);
    EXPECT_EQ(p->autoButton()->text(), u"Stop auto-scroll"_s);
    model.setSettingsOpen(true);
    p->autoButton()->click();
    EXPECT_FALSE(model.autoScroll());
    EXPECT_FALSE(model.settingsOpen());
}

TEST_F(ReaderSettingsPanelTest, DownloadButtonFollowsTheQueue) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    // A demo issue that the service really serves, since the download has to run to its end here.
    ASSERT_TRUE(open(model, issue.id));
    ReaderSettingsPanel* p = panel(model);
    PillButton* button = p->downloadButton();
    ASSERT_FALSE(button->isHidden());
    EXPECT_EQ(button->text(), u"Download this issue"_s);
    EXPECT_TRUE(button->isEnabled());

    QStringList titles;
    // Notes the button's text at each change in the queue. Connected after the panel was built: Qt
    // calls slots in the order they were connected, so a title the panel sets directly on this
    // signal is already there. With the panel as context, the connection ends with it.
    QObject::connect(downloads.get(), &Downloads::activeChanged, p, [&] { titles << button->text(); });
    QSignalSpy toasts(&model, &ReaderModel::toast);
    button->click();
    // Read right after the click, before the page count is known, so the title has no numbers. The
    // button is off from this moment, which keeps a second click from asking again.
    EXPECT_EQ(button->text(), u"Downloading…"_s) << "active, no total yet";
    EXPECT_FALSE(button->isEnabled());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), u"Download started. Find it in Library › Downloads."_s);
    EXPECT_FALSE(toasts[0][1].toBool());

    // Both conditions are needed: the issue must be on disk and also out of the active queue
    // before the final title is read.
    ASSERT_TRUE(
        waitFor([&] { return downloads->isDownloaded(issue.id) && !downloads->isActive(issue.id); }, 60000));
    // Lets events still waiting in the loop reach the button before its text is read.
    test::drainEvents();
    EXPECT_EQ(button->text(), u"Downloaded for offline"_s);
    EXPECT_FALSE(button->isEnabled());
    // The last count, with all pages done, must have been on the button at some point, although
    // the final title soon replaces it.
    const QString progress = u"Downloading… %1/%2"_s.arg(issue.pageCount).arg(issue.pageCount);
    EXPECT_TRUE(titles.contains(progress)) << titles.join(u" | "_s).toStdString();
}

TEST_F(ReaderSettingsPanelTest, EveryControlIsReachableInReadingOrderWithAName) {
    ReaderModel& model = onlineModel(4, true, 3);
    ReaderSettingsPanel* p = panel(model);
    p->resize(p->width(), 4000); // everything in view
    QList<QWidget*> chain;
    // Follows Qt's focus chain, which is a ring: the walk starts at Close and ends on coming back
    // to it. Hidden widgets, those outside the panel and those Tab skips are left out.
    QWidget* w = p->closeButton();
    do {
        if (w->isVisibleTo(p) && p->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            chain << w;
        w = w->nextInFocusChain();
    } while (w != p->closeButton());
    // Keeps the loop below from passing on a chain that is empty or nearly so.
    ASSERT_GT(chain.size(), 20);
    int lastY = -1;
    for (QWidget* control : std::as_const(chain)) {
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(seen);
        EXPECT_FALSE(seen->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
        const QPoint at = control->mapTo(p, QPoint(0, 0));
        // Controls side by side share the same height, so equal values are allowed; only a jump
        // back up the panel fails.
        EXPECT_GE(at.y(), lastY) << seen->text(QAccessible::Name).toStdString();
        lastY = at.y();
    }
    QStringList names;
    for (QWidget* control : std::as_const(chain))
        names << QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    EXPECT_FALSE(names.contains(u"Haptic page turn (Force Touch trackpad)"_s));
    EXPECT_TRUE(names.contains(u"Keep the screen on"_s));
    EXPECT_EQ(
        p->footer()->text(),
        u"Settings are saved on this computer. Reading mode and direction are remembered for each comic."_s);
}

TEST_F(ReaderSettingsPanelTest, TheWheelScrollsTheRowsPastTheSlidersUnderThePointer) {
    ReaderModel& model = onlineModel(4, true, 3);
    ReaderSettingsPanel* p = panel(model);
    // Too low for all the rows, so the scroll bar has somewhere to go.
    p->resize(p->width(), 400);
    test::drainEvents();
    QScrollBar* bar = p->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // By default a Qt slider and combo box take the wheel to change their own value, which would
    // alter a setting as the user scrolls past.
    for (QWidget* control : std::initializer_list<QWidget*>{p->speedSlider(), p->lookPicker()}) {
        bar->setValue(0);
        const int speed = model.speed();
        const int look = model.look();
        // -120 is one notch of a common wheel, turned down. The rows must move while both settings
        // keep their values.
        wheel(control, QPointF(20, 5), QPoint(0, -120));
        EXPECT_GT(bar->value(), 0) << control->metaObject()->className();
        EXPECT_EQ(model.speed(), speed);
        EXPECT_EQ(model.look(), look);
    }
}

TEST_F(ReaderSettingsPanelTest, TheStageHangsTheCardAtTheTopRightAndItsRowsScroll) {
    ReaderModel& model = onlineModel(4, false, 3);
    ReaderParts parts;
    // Only the settings panel's part is filled in from the standard set, so the test does not
    // depend on the stage's other parts.
    parts.settingsPanel = ReaderParts::standard().settingsPanel;
    ReaderStage* s = keep(new ReaderStage(model, std::move(parts), [] {}));
    s->resize(1000, 500);
    s->show();
    model.setSettingsOpen(true);
    // The card slides in; its place can be measured only when the slide has reached 1.
    ASSERT_TRUE(waitFor([&] { return s->settingsPanel()->progress() == 1; }));
    auto* p = qobject_cast<ReaderSettingsPanel*>(s->settingsPanel()->widget());
    ASSERT_TRUE(p);
    // The card's rectangle is in the panel's own coordinates, so it is moved by the panel's
    // position to be measured on the stage.
    const QRect card = p->cardRect().translated(p->pos()).toAlignedRect();
    // QRect's right() is the last pixel inside, one less than the edge. A gap of 14 puts the edge
    // at 986, so right() is 985.
    EXPECT_EQ(card.right() + 1, 1000 - 14);
    EXPECT_EQ(card.top(), 14);
    EXPECT_EQ(card.width(), ReaderSettingsPanel::kWidth);
    // At 500 high the card is cut to 460, less than its rows need, which is why the scroll bar has
    // a range.
    EXPECT_EQ(card.height(), 500 - 40) << "no taller than the stage allows";
    EXPECT_GT(p->scrollArea()->verticalScrollBar()->maximum(), 0) << "the rows scroll";

    // Rows that come and go change the card's height at once.
    s->resize(1000, 2000);
    const int tall = p->height();
    model.setColumn(std::nullopt, true); // the width slider and its caption go
    // The new layout may need turns of the event loop, so the height is waited for; it must then
    // match the size hint exactly.
    EXPECT_TRUE(waitFor([&] { return p->height() < tall; }, 2000));
    EXPECT_EQ(p->height(), p->sizeHint().height());
}

TEST(ReaderSettingsTexts, WordsAndSteps) {
    using namespace ReaderSettingsTexts;
    // Levels count from 0 and titles from 1. Only paged mode names the seconds, so the same level
    // 9 gives two titles.
    EXPECT_EQ(speedTitle(0, true), u"Speed 1 · a page every 16 s"_s);
    EXPECT_EQ(speedTitle(9, true), u"Speed 10 · a page every 4 s"_s);
    EXPECT_EQ(speedTitle(9, false), u"Speed 10"_s);
    // Rounding to steps of 50 with halves going up: 1224.9 / 50 is 24.498 and gives 24, so 1200,
    // while 1225 / 50 is 24.5 and gives 25, so 1250. In the same way 524 falls to 500 and 525
    // rises to 550.
    const std::vector<std::pair<double, int>> widths{{1234, 1250}, {1225, 1250}, {1224.9, 1200}, {500, 500},
                                                     {2000, 2000}, {524, 500},   {525, 550}};
    for (const auto& [value, width] : widths)
        EXPECT_EQ(columnWidthStep(value), width) << value;
    // The fields are downloaded, active and progress. Downloaded wins even while the queue still
    // has the issue at 3 of 8.
    EXPECT_EQ(downloadTitle({true, true, Downloads::Progress{3, 8}}), u"Downloaded for offline"_s);
    EXPECT_EQ(downloadTitle({false, false, std::nullopt}), u"Download this issue"_s);
    EXPECT_EQ(downloadTitle({false, true, Downloads::Progress{3, 8}}), u"Downloading… 3/8"_s);
    // A total of 0 means the count is not known yet, so no "0/0" is shown.
    EXPECT_EQ(downloadTitle({false, true, Downloads::Progress{0, 0}}), u"Downloading…"_s);
    EXPECT_EQ(segmentOf(kSleepMinutes, 60), 3);
    // Only an exact match counts: 45 lies between the segments for 30 and 60 and gets -1, not the
    // nearer one.
    EXPECT_EQ(segmentOf(kSleepMinutes, 45), -1);
}

} // namespace
} // namespace ludora::test
