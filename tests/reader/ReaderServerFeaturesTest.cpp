// What the reader asks the demo service for beside the pages, and what
// readers send back: saved pages, the recap, texts and extras with their
// marks, found bubbles, tags, page reports and panel orders.
#include "reader/model/ReaderServerFeatures.h"
#include "ReaderFixture.h"
#include "demo/DemoCatalogCases.h"
#include "service/Prefs.h"

#include <QJsonArray>
#include <QSettings>

using namespace ludora;
using namespace Qt::StringLiterals;
namespace cases = ludora::demo::cases;

namespace {

// An expected toast written with its text alone means an ordinary one, since error defaults to
// false. The defaulted == lets whole lists be compared, so order and count are checked too.
struct Toast {
    QString text;
    bool error = false;
    friend bool operator==(const Toast&, const Toast&) = default;
};

// One toast list serves every model a test opens through openModel, so a later reader's messages
// land behind those of an earlier one. Tests that care about one reader only clear the list first.
class ServerFeatures : public test::ReaderFixture {
protected:
    // The toast handler is connected before the issue is opened, so messages raised during opening
    // are caught as well.
    ReaderModel& openModel(qint64 issue, qint64 page = 1) {
        ReaderModel& model = makeModel();
        QObject::connect(&model, &ReaderModel::toast, [this](const QString& text, bool error) {
            toasts.append({text, error});
        });
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference can't do.
        EXPECT_TRUE(open(model, issue, page));
        return model;
    }
    // Opened with its text in hand.
    ReaderModel& openWithText(qint64 issue, qint64 page = 1) {
        ReaderModel& model = openModel(issue, page);
        // The text comes in a page_text request of its own, so a model can be open and still have
        // none. Tests that dereference model.text() need this wait.
        EXPECT_TRUE(waitFor([&] { return model.text().has_value(); }));
        return model;
    }
    // An account of its own, with no saved pages yet.
    void signUp() {
        test::run(api->registerAccount(u"Page Saver"_s, u"saver@example.org"_s, u"secret-words"_s));
    }
    // Runs a task to its end and hands back its result. Tasks can only be moved, hence the
    // std::move. For a task without a result the plain overload below wins, as overload resolution
    // prefers it to the template.
    template <typename T> T await(QCoro::Task<T> task) { return test::run(std::move(task)); }
    void await(QCoro::Task<> task) { test::run(std::move(task)); }

    // The comic and number must exist in the demo catalog, as the lookup is dereferenced straight
    // away. The number is the issue's place in its comic, counted from 1.
    const demo::DemoIssue& issue(int comic, int number) const {
        return *service->catalog().issueOf(comic, number);
    }
    // The last issue of this comic is one whose texts the service answers as still being prepared.
    // The comic must have at least one issue, as last() needs a list that isn't empty.
    const demo::DemoIssue& queuedIssue() const {
        const demo::DemoComic& c = *service->catalog().comic(cases::kQueuedTextComic);
        return *service->catalog().issue(c.issueIds.last());
    }
    // Gives one entry for each recorded request, in the order they came, so comparing the list
    // checks how many requests were sent as well as what they carried.
    QStringList sent(const QString& action, const QString& key) const {
        QStringList out;
        for (const demo::RecordedRequest& r : service->requests(action))
            out << r.params.value(key);
        return out;
    }

    QList<Toast> toasts;
};

// A column of pages 1,000 points tall, the visible area 1,000 points high.
struct BandColumn final : QObject, ReaderColumnPort {
    // Tests set this directly to scroll; it is in document points, so 1000 puts page 2 at the top
    // of the view.
    double top = 0;
    int count = 0;
    double viewWidth() const override { return 1000; }
    QSet<int> livePages() const override { return {}; }
    void relayout() override {}
    double visibleTop() const override { return top; }
    double visibleHeight() const override { return 1000; }
    double documentHeight() const override { return 1000.0 * count; }
    // Rows count from 0 and the division is cut down to a whole number: y = 1500 gives 1.5 and so
    // row 1, which is page 2.
    int rowAt(double y) const override { return int(y / 1000); }
    // An index past the end gives the bottom of the document. With count 3, both index 3 and index
    // 9 give 3000, the same as documentHeight().
    double topOf(int index) const override { return 1000.0 * std::min(index, count); }
    void scrollToOffset(double y, bool) override { top = y; }
};

// On page 2, ten words at 0.3..0.4 of the page, a sound effect beside them;
// on page 3 one word near its bottom.
PageText wordsOnPageTwo() {
    // Pages are keyed by their number from 1, and a box holds fractions of the page. The sound
    // effect shares the box of the ten words, so a count that took it in would come to twelve
    // words and change the speed the tests expect.
    PageText text;
    text.status = u"ready"_s;
    text.pages.insert(
        2, {Bubble{u"one two three four five six seven eight nine ten"_s, Box{0, 0.3, 1, 0.4}, false},
            Bubble{u"BOOM BOOM"_s, Box{0, 0.3, 1, 0.4}, true}});
    text.pages.insert(3, {Bubble{u"far"_s, Box{0, 0.9, 1, 1}, false}});
    return text;
}

// Called as pages({3, 5}), the parentheses keep the comma inside one macro argument. A bare
// QSet<qint64>{3, 5} would be split in two by EXPECT_EQ; the QList and QStringList values in these
// tests are wrapped in parentheses for the same reason.
QSet<qint64> pages(std::initializer_list<qint64> list) {
    return QSet<qint64>(list);
}

} // namespace

TEST_F(ServerFeatures, SavingAPageTogglesItAndTheServiceKeepsIt) {
    signUp();
    const demo::DemoIssue& is = issueOf(2);
    ReaderModel& model = openModel(is.id);
    await(model.savePageTask(3));
    EXPECT_EQ(model.saved(), pages({3}));
    await(model.savePageTask(3));
    EXPECT_TRUE(model.saved().isEmpty());
    await(model.savePageTask(2));
    // The request names the state that is wanted, 1 for saved and 0 for not, rather than asking
    // for a flip. The second tap on page 3 therefore has to send 0.
    EXPECT_EQ(sent(u"page_bookmark"_s, u"save"_s), (QStringList{u"1"_s, u"0"_s, u"1"_s}));
    EXPECT_EQ(sent(u"page_bookmark"_s, u"page_no"_s), (QStringList{u"3"_s, u"3"_s, u"2"_s}));
    EXPECT_EQ(toasts, (QList<Toast>{
                          {u"Page 3 saved"_s}, {u"Page 3 removed from saved pages"_s}, {u"Page 2 saved"_s}}));
    // Opened again, the issue brings its saved page along.
    ReaderModel& again = openModel(is.id);
    EXPECT_EQ(again.saved(), pages({2}));
    EXPECT_FALSE(again.title().endsWith(u" · ★ saved"_s));
    // setCurrent counts from 0 while saved() holds page numbers from 1: index 1 is page 2, the
    // saved one. The title carries the star only while a saved page is the current one, which is
    // why it had none on page 1.
    again.setCurrent(1);
    EXPECT_TRUE(again.title().endsWith(u" · ★ saved"_s));
}

TEST_F(ServerFeatures, SavingAPageNeedsAnAccountAndTheFeature) {
    const demo::DemoIssue& is = issueOf(1);
    // Three readers are tried: a guest, a signed-in reader with the feature switched off, and one
    // reading a downloaded copy. The guest is asked to sign in, while the other two get the same
    // toast.
    ReaderModel& guest = openModel(is.id);
    await(guest.savePageTask(1));
    EXPECT_EQ(signInAsked, QStringList{u"Sign in to save pages."_s});
    EXPECT_TRUE(toasts.isEmpty()) << "the sign-in toast is the shell's";

    signUp();
    service->setFlags(QJsonObject{{u"saved_pages"_s, false}});
    // The client learns its feature flags from the bootstrap, so it is run again after each change
    // and before the next reader opens.
    test::run(api->bootstrap(true));
    ReaderModel& off = openModel(is.id);
    await(off.savePageTask(1));

    service->setFlags(QJsonObject{{u"saved_pages"_s, true}});
    test::run(api->bootstrap(true));
    // A successful download yields a result that tests false, hence ASSERT_FALSE.
    ASSERT_FALSE(test::run(downloads->download(is.id), 60000));
    ReaderModel& copy = openModel(is.id);
    // Makes sure the reader really took the copy on disk; otherwise the last case would be trying
    // the online issue.
    ASSERT_TRUE(copy.chapter()->downloaded);
    await(copy.savePageTask(1));

    const Toast unavailable{u"Saving pages isn’t available for this issue."_s, false};
    EXPECT_EQ(toasts, (QList<Toast>{unavailable, unavailable}));
    // None of the three attempts may reach the service: the refusal is decided before anything is
    // sent.
    EXPECT_EQ(requestsOf(u"page_bookmark"_s), 0);
}

// Every reply carries the whole saved list: two saves in flight together
// would both read "not saved" and the later reply could drop the other mark.
TEST_F(ServerFeatures, QuickSavesGoOutOneAtATime) {
    signUp();
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openModel(is.id);
    // Only the first request is held back. Sent side by side, the second save would be answered
    // well before it.
    service->fault(u"page_bookmark"_s, demo::Fault::delayed(400), 1);
    // QCoro tasks start running when they are called, so both saves are under way before anything
    // is awaited. The save in flight counts as waiting too, which makes two.
    auto first = model.savePageTask(3);
    auto second = model.savePageTask(5);
    EXPECT_EQ(model.features().savesWaiting(), 2);
    ASSERT_TRUE(waitFor([&] { return model.features().savesWaiting() == 0; }));
    EXPECT_EQ(model.saved(), pages({3, 5}));

    // The same page twice, quickly: saved, then removed again.
    service->fault(u"page_bookmark"_s, demo::Fault::delayed(300), 1);
    auto third = model.savePageTask(7);
    // This tap has to decide between saving and removing only after the reply to the one before.
    // Deciding at once, it would find page 7 not yet saved and send 1 again, where the list below
    // expects 1 and then 0.
    auto fourth = model.savePageTask(7);
    ASSERT_TRUE(waitFor([&] { return model.features().savesWaiting() == 0; }));
    EXPECT_EQ(model.saved(), pages({3, 5}));
    EXPECT_EQ(sent(u"page_bookmark"_s, u"save"_s), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"0"_s}));
}

TEST_F(ServerFeatures, AFailedSaveKeepsTheMarksAndSaysWhy) {
    signUp();
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openModel(is.id);
    // Page 2 is saved first so that there is a mark the failing save could lose.
    await(model.savePageTask(2));
    service->fault(u"page_bookmark"_s, demo::HttpReply::error(500, u"Saved pages are resting."_s), 1);
    await(model.savePageTask(4));
    EXPECT_EQ(model.saved(), pages({2}));
    EXPECT_EQ(toasts.last(), (Toast{u"Saved pages are resting."_s, true}));

    // A reply that lists no pages leaves none saved.
    service->script(u"page_bookmark"_s, demo::HttpReply::json({{u"ok"_s, true}}));
    // The reply's list replaces the whole set rather than adding to it, so the mark on page 2 goes
    // as well, even though the request was about page 4.
    await(model.savePageTask(4));
    EXPECT_TRUE(model.saved().isEmpty());
}

TEST_F(ServerFeatures, TheRecapOfTheIssueBefore) {
    const demo::DemoIssue& first = issueOf(2);
    const demo::DemoIssue& second = issue(first.comicId, 2);
    ReaderModel& model = openModel(second.id, 4);
    await(model.loadRecapTask(false));
    ASSERT_TRUE(model.recap());
    EXPECT_EQ(model.recap()->data.value("issue"_L1).toString(), first.label);
    EXPECT_EQ(model.recap()->data.value("panels"_L1).toArray().size(), 3);
    // Closing the recap and loading it again gives the same content under a new id, so the id
    // tells one showing from the next.
    const QUuid id = model.recap()->id;
    model.setRecap(std::nullopt);
    await(model.loadRecapTask(false));
    ASSERT_TRUE(model.recap());
    EXPECT_NE(model.recap()->id, id) << "every recap is a new one";
    EXPECT_TRUE(toasts.isEmpty());

    ReaderModel& start = openModel(first.id, 4);
    // The argument decides whether a recap that can't be shown is explained: true stays quiet and
    // false gives the toast. The same pair of calls is made for the first issue here and for a
    // failing service below.
    await(start.loadRecapTask(true));
    EXPECT_TRUE(toasts.isEmpty());
    await(start.loadRecapTask(false));
    EXPECT_EQ(toasts, (QList<Toast>{{u"This is the first issue."_s}}));
    EXPECT_FALSE(start.recap());

    service->fault(u"recap"_s, demo::HttpReply::error(503, u"Recaps are napping."_s), 2);
    await(start.loadRecapTask(true));
    await(start.loadRecapTask(false));
    EXPECT_EQ(toasts.last(), (Toast{u"Recaps are napping."_s, true}));
    // One toast for the first issue and one for the failure. The service fails twice, but the
    // quiet call adds nothing.
    EXPECT_EQ(toasts.size(), 2);
}

TEST_F(ServerFeatures, OpeningAComicAfterAWhileShowsTheRecapByItself) {
    const demo::DemoIssue& first = issueOf(3);
    const demo::DemoIssue& second = issue(first.comicId, 2);
    const demo::DemoIssue& third = issue(first.comicId, 3);
    // Read once, now; so the comic has a history entry.
    ReaderModel& before = openModel(first.id, 2);
    before.stop();

    struct Case {
        const char* name;
        qint64 daysLater;
        qint64 issue;
        qint64 page;
        bool recap;
    };
    // The recap needs all of it at once: a few days since the comic was read, an issue with one
    // before it, and opening on page 1. The other rows each expect no recap request.
    const Case table[] = {
        {"yesterday", 1, second.id, 1, false},
        {"four days later, page 1", 4, second.id, 1, true},
        {"four days later, page 2", 4, third.id, 2, false},
        {"four days later, the first issue", 4, first.id, 1, false},
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const Case& c : table) {
        // Each row counts its days from the same starting moment, not from the row before. Only
        // the wall clock is set here; the wait before the extras is passed by the advance below.
        clock.setWall(now.addDays(c.daysLater));
        service->clearRequests();
        ReaderModel& model = openModel(c.issue, c.page);
        ASSERT_TRUE(waitFor([&] { return model.text().has_value(); })) << c.name;
        clock.advance(1'600); // past the wait before the extras
        if (c.recap) {
            EXPECT_TRUE(waitFor([&] { return model.recap().has_value(); })) << c.name;
        } else {
            // A count of zero proves something only once all requests have settled; checked
            // sooner, it could just mean that the recap had not been asked for yet.
            ASSERT_TRUE(settleRequests());
            EXPECT_EQ(requestsOf(u"recap"_s), 0) << c.name;
        }
        // The models share one clock, so a reader left running would have its timers fire in the
        // next row and mix its requests into that count.
        model.stop();
    }
}

TEST_F(ServerFeatures, TextOnOpeningAndTheAvailabilityChecks) {
    const demo::DemoIssue& ready = issueOf(1);
    ReaderModel& model = openWithText(ready.id);
    // Opening asks with queue 0, so merely reading an issue doesn't ask for its texts to be
    // prepared. Calling for bubble texts that aren't in hand sends queue 1, as the table below
    // checks.
    EXPECT_EQ(sent(u"page_text"_s, u"queue"_s), QStringList{u"0"_s});
    EXPECT_TRUE(await(model.ensureBubbleTexts(u"Bubble texts"_s)));
    EXPECT_TRUE(await(model.ensurePanels(u"Panels"_s)));
    EXPECT_EQ(requestsOf(u"page_text"_s), 1) << "answered from the text in hand";

    struct Case {
        const char* name;
        qint64 issue;
        std::optional<demo::HttpReply> reply;
        QList<Toast> toasts;
    };
    const QString preparing =
        u"Bubble texts for this issue are being prepared. Try again in a few minutes."_s;
    const QString unavailable = u"Bubble texts aren’t available for this issue yet."_s;
    // A row without a reply takes the demo service's own answer for that issue; the others script
    // one. A failure gives two toasts, the service's message as an error and then the usual line,
    // because there is still no text afterwards.
    const std::vector<Case> table{
        {"queued", queuedIssue().id, std::nullopt, {{preparing}}},
        {"none", issue(cases::kNoTextComic, 1).id, std::nullopt, {{unavailable}}},
        {"partial without bubbles",
         ready.id,
         demo::HttpReply::json({{u"status"_s, u"partial"_s}}),
         {{preparing}}},
        {"no status", ready.id, demo::HttpReply::json({}), {{unavailable}}},
        {"a failure, then why",
         ready.id,
         demo::HttpReply::error(500, u"Texts are asleep."_s),
         {{u"Texts are asleep."_s, true}, {unavailable}}},
    };
    for (const Case& c : table) {
        ReaderModel& m = openModel(c.issue);
        // The opening's own page_text request has to be over first. Otherwise it could use up the
        // scripted reply or turn up in the list of sent requests after it was cleared.
        ASSERT_TRUE(settleRequests());
        service->clearRequests();
        toasts.clear();
        // Drops the text the opening brought; with it in hand the call would be answered without a
        // request.
        m.features().setText(std::nullopt);
        if (c.reply)
            service->script(u"page_text"_s, *c.reply);
        EXPECT_FALSE(await(m.ensureBubbleTexts(u"Bubble texts"_s))) << c.name;
        EXPECT_EQ(toasts, c.toasts) << c.name;
        EXPECT_EQ(sent(u"page_text"_s, u"queue"_s), QStringList{u"1"_s}) << c.name;
        m.stop();
    }
}

TEST_F(ServerFeatures, ClearTextMarksFollowTheSwitch) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openWithText(is.id);
    const auto clearMarks = [&] {
        int n = 0;
        for (const auto& page : model.pages())
            for (const ReaderOverlayItem& item : page->overlays())
                n += item.kind == ReaderOverlayKind::clear;
        return n;
    };
    EXPECT_EQ(clearMarks(), 0);
    model.setClearText(true);
    // The marks may come some time after switching on, so this waits for them. Switching off takes
    // them away at once and is checked without a wait.
    ASSERT_TRUE(waitFor([&] { return clearMarks() > 0; }));
    EXPECT_TRUE(Prefs::boolValue(u"reader_clear_text"_s, false));
    // One mark is expected for each bubble that is speech and has a box. Sound effects and bubbles
    // without a place on the page get none.
    int speech = 0;
    for (const auto& bubbles : model.text()->pages)
        for (const Bubble& b : bubbles)
            speech += !b.sfx && b.box.has_value();
    EXPECT_EQ(clearMarks(), speech);
    model.setClearText(false);
    EXPECT_EQ(clearMarks(), 0);

    // An issue still being read by the service: the toast, and no marks.
    ReaderModel& queued = openModel(queuedIssue().id);
    toasts.clear();
    queued.setClearText(true);
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.first().text,
              u"Bubble texts for this issue are being prepared. Try again in a few minutes."_s);
    for (const auto& page : queued.pages())
        EXPECT_TRUE(page->overlays().isEmpty());
}

TEST_F(ServerFeatures, APagePictureArrivesWithItsMarks) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openWithText(is.id);
    // Takes an index from 0, while the text is keyed by page number from 1, hence the + 1. A page
    // without an entry gives an empty list and so 0.
    const auto speechOn = [&](int index) {
        int n = 0;
        for (const Bubble& b : model.text()->pages.value(index + 1))
            n += !b.sfx && b.box.has_value();
        return n;
    };
    // A page far enough ahead that its picture is not made yet, with words on it.
    int far = -1;
    for (int i = 8; i < int(model.pages().size()) && far < 0; ++i)
        if (speechOn(i) > 0)
            far = i;
    ASSERT_GE(far, 0) << "the demo issue has words past its eighth page";
    // If the picture were there already, nothing would be computed anew after the switch and the
    // test would prove nothing.
    ASSERT_FALSE(model.pages()[far]->hasImage());

    // Switched on in another window: only what is computed from now on knows it.
    Prefs::setValue(u"reader_clear_text"_s, true);
    model.setCurrent(far);
    const auto page = model.pages()[far];
    ASSERT_TRUE(waitFor([&] { return page->hasImage(); }));
    // Counted as soon as the picture is there, with no further wait: the marks must arrive
    // together with it, not in a later refresh.
    int clear = 0;
    for (const ReaderOverlayItem& item : page->overlays())
        clear += item.kind == ReaderOverlayKind::clear;
    EXPECT_EQ(clear, speechOn(far));
}

TEST_F(ServerFeatures, LateTextsAndExtrasOfAnotherIssueChangeNothing) {
    const demo::DemoIssue& first = issueOf(2);
    // Fetched before the delays are set up and handed over ready-made, so the switch to the other
    // issue can happen while the first one's replies are still on their way.
    const ChapterPages other = ChapterPages::fromJson(
        test::run(api->call(u"chapter"_s, {{u"chapter_id"_s, QString::number(issue(first.comicId, 2).id)}})));
    service->fault(u"page_text"_s, demo::Fault::delayed(500), 1);
    service->fault(u"reader_extras"_s, demo::Fault::delayed(500), 1);
    ReaderModel& model = openModel(first.id);
    auto extras = model.loadExtras();
    // Both requests must have reached the service before the issue changes, or there would be no
    // late reply to ignore. The two checks after it make sure there is just one of each, the one
    // that was delayed.
    ASSERT_TRUE(
        waitFor([&] { return requestsOf(u"page_text"_s) >= 1 && requestsOf(u"reader_extras"_s) >= 1; }));
    ASSERT_EQ(requestsOf(u"page_text"_s), 1);
    ASSERT_EQ(requestsOf(u"reader_extras"_s), 1);
    model.applyChapter(other, 1);
    // Waits until the delayed replies have come in. They belong to the first issue, so text,
    // extras and search must all stay empty.
    ASSERT_TRUE(settleRequests());
    EXPECT_FALSE(model.text());
    EXPECT_FALSE(model.extras());
    EXPECT_TRUE(model.find(u"the"_s).isEmpty());

    // Its own arrive as usual.
    test::run(model.loadExtras());
    EXPECT_TRUE(test::run(model.loadText(false)));
    EXPECT_TRUE(model.extras());
    EXPECT_TRUE(model.text());
}

TEST_F(ServerFeatures, AFoundBubbleIsRingedForEightSeconds) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openWithText(is.id);
    // The first page from 2 on with a bubble that has a box.
    int page = 0;
    // Both loops test page == 0, so the search stops at the first match without needing to break
    // out of two loops.
    for (int n = 2; n <= is.pageCount && page == 0; ++n)
        for (const Bubble& b : model.text()->pages.value(n))
            if (b.box && page == 0)
                page = n;
    ASSERT_GT(page, 0);
    const auto rings = [&](int number) {
        int n = 0;
        for (const ReaderOverlayItem& item : model.page(number - 1)->overlays())
            n += item.kind == ReaderOverlayKind::ring;
        return n;
    };
    const QList<ReaderFindHit> hits = model.find(model.text()->pages.value(page).first().text);
    ASSERT_FALSE(hits.isEmpty());
    model.showFindHit(page, 0);
    EXPECT_EQ(model.current(), page - 1);
    EXPECT_EQ(model.highlight(), (ReaderPageMarks::Highlight{page, 0}));
    EXPECT_EQ(rings(page), 1);
    // 7,900 ms is just short of the eight seconds; 200 more make 8,100, just past them.
    clock.advance(7'900);
    EXPECT_EQ(rings(page), 1);
    clock.advance(200);
    EXPECT_EQ(rings(page), 0);
    EXPECT_FALSE(model.highlight());

    // A second hit within the eight seconds takes over, with eight of its own.
    model.showFindHit(page, 0);
    clock.advance(5'000);
    model.showFindHit(1, 0);
    EXPECT_EQ(rings(page), 0);
    // Ten seconds after the first hit but only five after the second. The first hit's timer would
    // have ended the ring at eight, so it must have been dropped; 3,100 ms more bring the second
    // hit to 8,100.
    clock.advance(5'000);
    EXPECT_EQ(model.highlight(), (ReaderPageMarks::Highlight{1, 0}));
    clock.advance(3'100);
    EXPECT_FALSE(model.highlight());

    // Pages that do not exist change nothing.
    const int current = model.current();
    // The pages just outside either end: 0, and one past the last.
    model.showFindHit(0, 0);
    model.showFindHit(is.pageCount + 1, 0);
    EXPECT_EQ(model.current(), current);
    EXPECT_FALSE(model.highlight());
}

TEST_F(ServerFeatures, AReaderOpenedOnAFoundBubbleRingsIt) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = makeModel();
    // The last two fields are the page, from 1, and the bubble on it, from 0. The text isn't there
    // yet when the reader starts, so the hit has to hold until it arrives.
    model.start(ReaderRequest{1, is.id, 3, 1});
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    EXPECT_EQ(model.current(), 2);
    EXPECT_EQ(model.highlight(), (ReaderPageMarks::Highlight{3, 1}));
}

TEST_F(ServerFeatures, TaggingACharacter) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openWithText(is.id);
    // A point close to the bottom right corner. What is sent must be the clamped form of the
    // request's box.
    const ReaderTagRequest request = model.tagRequest(2, QPointF(0.9, 0.95));
    EXPECT_EQ(request.page, 2);
    await(model.tagTask(request, u"Wren Halloway"_s));
    const auto tags = service->requests(u"character_tag"_s);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].params.value(u"chapter_id"_s), QString::number(is.id));
    EXPECT_EQ(tags[0].params.value(u"page_no"_s), u"2"_s);
    EXPECT_EQ(tags[0].params.value(u"name"_s), u"Wren Halloway"_s);
    EXPECT_EQ(tags[0].params.value(u"box"_s), request.box.clamped());
    EXPECT_EQ(toasts, (QList<Toast>{{u"Thanks! Other readers now see Wren Halloway on page 2."_s}}));
    // The extras come again and name the new character.
    ASSERT_TRUE(model.extras());
    EXPECT_TRUE(model.extras()->castNames().contains(u"Wren Halloway"_s));

    // With no message in the reply, the reader uses a line of its own. The page report and the
    // panel order below do the same when their reply is empty.
    service->script(u"character_tag"_s, demo::HttpReply::json({{u"ok"_s, true}}));
    // Without a point the tag covers the whole page. The box is sent in thousandths, so the full 0
    // to 1 becomes 0 to 1000.
    await(model.tagTask(model.tagRequest(1, std::nullopt), u"Ada"_s));
    EXPECT_EQ(toasts.last(), (Toast{u"Tag saved."_s}));
    EXPECT_EQ(service->requests(u"character_tag"_s).last().params.value(u"box"_s), u"[0,0,1000,1000]"_s);

    service->fault(u"character_tag"_s, demo::HttpReply::error(500, u"Tags are full."_s), 1);
    await(model.tagTask(request, u"Ada"_s));
    EXPECT_EQ(toasts.last(), (Toast{u"Tags are full."_s, true}));
}

TEST_F(ServerFeatures, ReportingAPageAndSendingAPanelOrder) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openWithText(is.id);
    await(model.reportPageTask(3, u"quality"_s));
    EXPECT_EQ(sent(u"page_report"_s, u"reason"_s), QStringList{u"quality"_s});
    EXPECT_EQ(sent(u"page_report"_s, u"page_no"_s), QStringList{u"3"_s});
    EXPECT_EQ(toasts.last(), (Toast{u"Thanks, page 3 was reported. We’ll look at it soon."_s}));
    service->script(u"page_report"_s, demo::HttpReply::json({}));
    await(model.reportPageTask(3, u"broken"_s));
    EXPECT_EQ(toasts.last(), (Toast{u"Thanks, the page was reported."_s}));
    service->fault(u"page_report"_s, demo::HttpReply::error(500, u"Reports are closed."_s), 1);
    await(model.reportPageTask(3, u"broken"_s));
    EXPECT_EQ(toasts.last(), (Toast{u"Reports are closed."_s, true}));

    service->script(u"panel_fix"_s, demo::HttpReply::json({}));
    EXPECT_TRUE(await(model.sendPanelFix(5, {3, 1, 2})));
    EXPECT_EQ(sent(u"panel_fix"_s, u"order"_s), QStringList{u"3,1,2"_s});
    EXPECT_EQ(sent(u"panel_fix"_s, u"page_no"_s), QStringList{u"5"_s});
    EXPECT_EQ(toasts.last(), (Toast{u"Thanks! An editor will check the new order."_s}));
    // The demo service checks the order against the page's panels.
    EXPECT_FALSE(await(model.sendPanelFix(5, {1, 1})));
    EXPECT_EQ(toasts.last(), (Toast{u"That order doesn’t match the page’s panels."_s, true}));
}

TEST_F(ServerFeatures, SmartSpeedReadsTheWordsInTheReadingBand) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openWithText(is.id);
    BandColumn column;
    column.count = int(model.pages().size());
    // The column goes in twice, once as the QObject and once as the port it implements.
    model.setColumn(&column, &column);
    model.features().setText(wordsOnPageTwo());
    model.setCurrent(1);
    // In document points the band runs from 1270 to 1630. The ten words lie at 1300 to 1400,
    // inside it, and slow the reader to 0.75.
    column.top = 1000; // page 2 at the top: the band covers 0.27..0.63 of it

    EXPECT_EQ(model.smartSpeedFactor(), 1.0) << "off until switched on";
    model.setSmartSpeed(true);
    EXPECT_TRUE(Prefs::boolValue(u"reader_smart_speed"_s, false));
    EXPECT_NEAR(model.smartSpeedFactor(), 0.75, 1e-9);

    // Kept for a quarter of a second, then read again.
    column.top = 1500; // only page 2's bottom half and page 3's top: nothing said
    EXPECT_NEAR(model.smartSpeedFactor(), 0.75, 1e-9);
    clock.advance(260);
    EXPECT_NEAR(model.smartSpeedFactor(), 1.2, 1e-9);

    // Without a column or text to measure, speed stays as it is.
    model.setColumn(nullptr, nullptr);
    clock.advance(260);
    EXPECT_EQ(model.smartSpeedFactor(), 1.0);
    model.setColumn(&column, &column);
    model.features().setText(std::nullopt);
    clock.advance(260);
    EXPECT_EQ(model.smartSpeedFactor(), 1.0);
}

TEST_F(ServerFeatures, SmartSpeedFollowsItsSettingWhereverItChanges) {
    const demo::DemoIssue& is = issueOf(1);
    const QString key = QString::fromLatin1(ReaderSettings::kSmartSpeed);
    // A word where a switch belongs reads as off, as the settings show it.
    QSettings().setValue(key, u"Tuesday"_s);
    ReaderModel& model = openWithText(is.id);
    BandColumn column;
    column.count = int(model.pages().size());
    model.setColumn(&column, &column);
    model.features().setText(wordsOnPageTwo());
    model.setCurrent(1);
    column.top = 1000;
    EXPECT_EQ(model.smartSpeedFactor(), 1.0);

    // Switched in another window: this reader follows at once.
    Prefs::setValue(key, true);
    // The clock hasn't moved since the last reading, so a change of the setting must also drop the
    // factor kept for a quarter of a second.
    EXPECT_NEAR(model.smartSpeedFactor(), 0.75, 1e-9);
    Prefs::setValue(key, false);
    EXPECT_EQ(model.smartSpeedFactor(), 1.0);
    Prefs::setValue(key, u"yes"_s);
    EXPECT_NEAR(model.smartSpeedFactor(), 0.75, 1e-9);
    EXPECT_TRUE(toasts.isEmpty()) << "nothing is asked of the service for another window's switch";
}

TEST_F(ServerFeatures, AWordStoredForClearTextReadsAsOff) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openWithText(is.id);
    const auto clearMarks = [&] {
        int n = 0;
        for (const auto& page : model.pages())
            for (const ReaderOverlayItem& item : page->overlays())
                n += item.kind == ReaderOverlayKind::clear;
        return n;
    };
    // Real switches, the number 1 and the word "true" count as on. Other words and a list read as
    // off, even a list holding true.
    const std::vector<std::pair<QVariant, bool>> cases{
        {u"Tuesday"_s, false}, {u"true"_s, true}, {QVariantList{true}, false}, {1, true}, {u"no"_s, false}};
    for (const auto& [stored, on] : cases) {
        // Written straight to QSettings, which announces no change, so the overlays have to be
        // refreshed by hand to read the new value.
        QSettings().setValue(QString::fromLatin1(ReaderSettings::kClearText), stored);
        model.refreshOverlays();
        EXPECT_EQ(clearMarks() > 0, on) << stored.toString().toStdString();
    }
}
