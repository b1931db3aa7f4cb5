// Starting and stopping the reader, and its timers on a clock moved by hand:
// the heartbeat, reading time, the idle bars and the saved position.
#include "ReaderFixture.h"
#include "reader/model/ReaderLoops.h"
#include "reader/model/ReaderSettings.h"
#include "service/LocalHistory.h"
#include "service/Prefs.h"

#include <QSettings>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Timers run only when a test moves the clock, while requests to the service take real time. The
// advance helper joins the two, so a count of requests taken after it is final.
class ReaderSession : public test::ReaderFixture {
protected:
    // Moves the clock and lets the requests it started reach the service.
    void advance(qint64 ms) {
        clock.advance(ms);
        EXPECT_TRUE(settleRequests());
    }
};

TEST_F(ReaderSession, HeartbeatEveryThirtySecondsWhileActive) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    advance(29'000);
    EXPECT_EQ(requestsOf(u"heartbeat"_s), 0) << "never at once";
    advance(1'000);
    EXPECT_EQ(requestsOf(u"heartbeat"_s), 1);
    // A heartbeat carries nothing about the issue or the page, only the action and the csrf token.
    EXPECT_TRUE(service->requests(u"heartbeat"_s)[0].params.keys() == (QStringList{u"action"_s, u"csrf"_s}));
    advance(30'000);
    EXPECT_EQ(requestsOf(u"heartbeat"_s), 2);

    // In the background: none, and the loop goes on for when it is back.
    active = false;
    // Three beats fall due in these 90 seconds and all are skipped. They aren't made up for later:
    // 30 seconds after coming back there is one more, not four.
    advance(90'000);
    EXPECT_EQ(requestsOf(u"heartbeat"_s), 2);
    active = true;
    advance(30'000);
    EXPECT_EQ(requestsOf(u"heartbeat"_s), 3);
}

TEST_F(ReaderSession, ReadingTimeCountsActiveRecentReadingOnly) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    // Reading time is stored by day through the preferences, so it is read for the day the test
    // clock shows.
    const auto seconds = [&] { return Prefs::readSeconds(clock.wallNow()); };
    advance(15'000);
    EXPECT_EQ(seconds(), 15);
    advance(60'000);
    EXPECT_EQ(seconds(), 75);
    // 90 s without input: no more.
    advance(30'000);
    EXPECT_EQ(seconds(), 75) << "90 s after the last input counts no more";
    advance(60'000);
    EXPECT_EQ(seconds(), 75);
    model.noteActivity();
    advance(15'000);
    EXPECT_EQ(seconds(), 90);
    active = false;
    // Fresh input alone isn't enough: the application must be active as well.
    model.noteActivity();
    advance(30'000);
    EXPECT_EQ(seconds(), 90) << "not while in the background";
}

TEST_F(ReaderSession, PositionSavedOnceAfterARunOfTurns) {
    signIn();
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    advance(1'000); // the save of the open itself
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"progress"_s) == 1; }));
    service->clearRequests();

    // Each turn comes 200 ms after the last and starts the wait again. The final 200 ms in the
    // loop and the 600 after it make 800, still too soon; 100 more bring the save.
    for (int page = 1; page <= 6; ++page) {
        model.setCurrent(page);
        advance(200);
    }
    advance(600); // 0.8 s after the last turn
    EXPECT_EQ(requestsOf(u"progress"_s), 0);
    advance(100);
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"progress"_s) == 1; }));
    const auto sent = service->requests(u"progress"_s)[0].params;
    EXPECT_EQ(sent.value(u"chapter_id"_s), QString::number(issue.id));
    // Index 6 is sent as page 7, and the history on this machine gets the same number.
    EXPECT_EQ(sent.value(u"page_no"_s), u"7"_s);
    const auto entry = LocalHistory::entry(issue.comicId, *api);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->chapterId, issue.id);
    EXPECT_EQ(entry->pageNo, 7);

    // The same page again only asks for its pictures.
    model.setCurrent(6);
    advance(2'000);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(requestsOf(u"progress"_s), 1);
    // Past the end: the last page.
    model.setCurrent(500);
    EXPECT_EQ(model.current(), issue.pageCount - 1);
}

// arrange puts the reader into the state that should or shouldn't hold the bars, and hidden says
// whether they are gone after 3.5 seconds.
struct BarsCase {
    const char* name;
    std::function<void(ReaderModel&)> arrange;
    bool hidden;
};

TEST_F(ReaderSession, BarsHideAfterThreeIdleSecondsUnlessSomethingHoldsThem) {
    const demo::DemoIssue& issue = issueOf(1);
    const std::vector<BarsCase> cases{
        {"idle", [](ReaderModel&) {}, true},
        {"pointer over the bars", [](ReaderModel& m) { m.setOverControls(true); }, false},
        {"settings open", [](ReaderModel& m) { m.setSettingsOpen(true); }, false},
    };
    for (const BarsCase& c : cases) {
        ReaderModel& model = makeModel();
        ASSERT_TRUE(open(model, issue.id));
        c.arrange(model);
        // Starts the idle time afresh, so the three seconds count from here and not from the
        // opening.
        model.noteActivity();
        advance(3'000);
        EXPECT_TRUE(model.chrome()) << c.name << ": not before 3 s";
        advance(500);
        EXPECT_EQ(model.chrome(), !c.hidden) << c.name;
        model.stop();
    }
}

TEST_F(ReaderSession, IdlenessRunsOnTheMonotonicClock) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    model.noteActivity();
    // The system time jumps a day back: the bars still hide on time.
    clock.setWall(QDateTime::currentDateTime().addDays(-1));
    advance(3'500);
    EXPECT_FALSE(model.chrome());
    model.showChrome();
    clock.setWall(QDateTime::currentDateTime().addDays(2));
    advance(1'000);
    EXPECT_TRUE(model.chrome()) << "a jump forward is no idleness";
}

TEST_F(ReaderSession, StopLeavesNothingBehindAndIsIdempotent) {
    signIn();
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    EXPECT_TRUE(awake.held());
    EXPECT_EQ(awake.reason, u"Reading a comic"_s);
    EXPECT_GT(clock.pending(), 0);
    // The turn arms a save that isn't due yet. Stopping must send it at once, as page 4, rather
    // than drop it with the timers.
    model.setCurrent(3);
    service->clearRequests();

    model.stop();
    EXPECT_FALSE(awake.held());
    EXPECT_EQ(clock.pending(), 0) << "no timer armed";
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"progress"_s) == 1; })) << "the position at stop";
    EXPECT_EQ(service->requests(u"progress"_s)[0].params.value(u"page_no"_s), u"4"_s);

    model.stop();
    advance(120'000);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(requestsOf(u"progress"_s), 1) << "a second stop records nothing";
    EXPECT_EQ(requestsOf(u"heartbeat"_s), 0);

    // Started again: the same loops, once.
    model.start(ReaderRequest{3, issue.id, 1, -1});
    // Started a second time without a stop between. The hold count of 2 is one for the first
    // opening and one for this restart, and the single heartbeat shows that the loops weren't
    // doubled.
    model.start(ReaderRequest{4, issue.id, 1, -1});
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }));
    EXPECT_EQ(awake.holds, 2);
    advance(30'000);
    EXPECT_EQ(requestsOf(u"heartbeat"_s), 1);
    model.stop();
    EXPECT_EQ(clock.pending(), 0);

    ReaderModel& never = makeModel();
    never.stop();
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(ReaderSession, KeepScreenOnStoredFalseHoldsNothing) {
    // Stored before the model opens, so the screen is never held at all; holds counts how often it
    // was taken, not whether it is held now.
    QSettings().setValue(QString::fromLatin1(ReaderSettings::kKeepScreenOn), false);
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    EXPECT_EQ(awake.holds, 0);
    model.setKeepScreenOn(true); // turned on while reading
    EXPECT_TRUE(awake.held());
    model.stop();
    EXPECT_FALSE(awake.held());
}

TEST_F(ReaderSession, FullScreenFollowsTheWindow) {
    ReaderModel& model = makeModel();
    QList<bool> asked;
    QObject::connect(&model, &ReaderModel::fullScreenRequested, [&](bool on) { asked.append(on); });
    model.toggleFullScreen();
    EXPECT_TRUE(window.full);
    // The toggle only asks the window. The reader's own state changes when the window reports
    // back, so the test plays that part by hand.
    model.windowFullScreenChanged(true);
    EXPECT_TRUE(model.windowFull());
    model.setChrome(false);
    model.toggleFullScreen();
    EXPECT_FALSE(window.full);
    model.windowFullScreenChanged(false);
    EXPECT_FALSE(model.windowFull());
    EXPECT_TRUE(model.chrome()) << "the bars come back on leaving full screen";
    EXPECT_EQ(asked, (QList<bool>{true, false}));

    // With no window to ask, the signal is all that goes out. The reader isn't in full screen at
    // this point, so it asks for true.
    model.setWindow(nullptr, nullptr);
    model.toggleFullScreen();
    EXPECT_EQ(asked.last(), true) << "no window: asked for full screen";
}

TEST_F(ReaderSession, InFullScreenThePointerHidesWithIdleBarsUntilItMoves) {
    const demo::DemoIssue& issue = issueOf(1);
    struct Case {
        const char* name;
        std::function<void(ReaderModel&)> act;
        bool hidden; // the pointer afterwards
    };
    // Each action starts from hidden bars and a hidden pointer in full screen. Bringing back the
    // bars, or clicking, leaves the pointer hidden; movement, leaving full screen or stopping
    // brings it back.
    const std::vector<Case> cases{
        {"a key shows the bars only", [](ReaderModel& m) { m.showChrome(); }, true},
        {"a click", [](ReaderModel& m) { m.pointerPressed(); }, true},
        {"the pointer moves", [](ReaderModel& m) { m.pointerMoved(); }, false},
        {"full screen ends", [](ReaderModel& m) { m.windowFullScreenChanged(false); }, false},
        {"the reader stops", [](ReaderModel& m) { m.stop(); }, false},
    };
    for (const Case& c : cases) {
        ReaderModel& model = makeModel();
        ASSERT_TRUE(open(model, issue.id));
        model.noteActivity();
        advance(3'500);
        EXPECT_FALSE(model.chrome()) << c.name;
        EXPECT_FALSE(model.pointerHidden()) << c.name << ": not outside full screen";
        model.windowFullScreenChanged(true);
        // Brings the bars back and starts a new idle time, so they hide once more, this time in
        // full screen, where the pointer goes with them.
        model.showChrome();
        advance(3'500);
        ASSERT_FALSE(model.chrome()) << c.name;
        EXPECT_TRUE(model.pointerHidden()) << c.name;
        c.act(model);
        EXPECT_EQ(model.pointerHidden(), c.hidden) << c.name;
        model.stop();
    }
}

TEST_F(ReaderSession, LeavingTheApplicationRecordsThePosition) {
    signIn();
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id, 5));
    advance(1'000);
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"progress"_s) == 1; }));
    // No page was turned and the clock isn't moved, so this save can't come from the usual wait
    // after a turn: it is sent at once, even for a position already recorded.
    model.applicationDeactivated();
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"progress"_s) == 2; }));
    EXPECT_EQ(service->requests(u"progress"_s)[1].params.value(u"page_no"_s), u"5"_s);
}

} // namespace
