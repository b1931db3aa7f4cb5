// The column's reading position and the end of the issue, the scroll steps,
// and auto-scroll in both presentations, all on the hand-moved clock.
#include "reader/model/ReaderAutoScroll.h"
#include "NavigationFixture.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Adds a way to put a scroll level straight into QSettings, past setSpeed and its clamping, so a
// test can plant values the model would not store itself.
class AutoScroll : public test::NavigationFixture {
protected:
    // Takes a QVariant so that text and fractions can be stored too. The tests call it before they
    // open the reader.
    void storeLevel(const QVariant& level) {
        QSettings().setValue(QString::fromLatin1(ReaderSettings::kScrollLevel), level);
    }
};

TEST_F(AutoScroll, TheCurrentPageIsTheOneAThirdDownTheView) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue);
    // With a last page this short, the reading line can stay above it even at the bottom. Nearness
    // to the bottom then decides: 5 points away still gives last - 1, 4 points away gives last.
    column.heights.back() = 100; // a short last page
    advance(100);
    const int last = issue.pageCount - 1;
    const std::vector<std::pair<double, int>> cases{
        {0, 0},
        {700, 0},
        {740, 1},
        {2500, 2},
        {column.bottom() - 5, last - 1},
        {column.bottom() - 4, last},
        {column.bottom(), last},
    };
    for (const auto& [offset, page] : cases) {
        column.moveTo(offset);
        EXPECT_EQ(model.current(), page) << offset;
    }
}

TEST_F(AutoScroll, TheEndCardWaitsUntilTheColumnRestsAtTheBottom) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue);
    advance(100);
    const double bottom = column.bottom();

    column.moveTo(bottom);
    advance(400);
    // The move comes 400 ms into the wait and the check 500 ms after the arrival, so a wait that
    // was not cancelled would have shown the card by then.
    column.moveTo(bottom - 100);
    advance(100);
    EXPECT_FALSE(model.endCard()) << "scrolled away before 450 ms";

    column.moveTo(bottom);
    // The wait starts from zero again. With the earlier 400 ms carried over, the card would be up
    // after 50 ms.
    advance(449);
    EXPECT_FALSE(model.endCard());
    advance(1);
    EXPECT_TRUE(model.endCard());
    EXPECT_EQ(model.countdown(), 0) << "reached by hand";

    // The two flags let go at different distances: endShown is already false 9 points up, while
    // the card is still there at 50 and gone at 61.
    column.moveTo(bottom - 9);
    EXPECT_FALSE(model.endShown()) << "9 points up re-arms the end";
    EXPECT_TRUE(model.endCard()) << "but the card stays while the bottom is near";
    column.moveTo(bottom - 50);
    EXPECT_TRUE(model.endCard());
    column.moveTo(bottom - 61);
    EXPECT_FALSE(model.endCard());
}

TEST_F(AutoScroll, OffsetsAreOnlyRecordedWhileTheColumnMovesItself) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue);
    advance(100);
    // Set directly instead of through moveTo, so the model hears only the call below. That records
    // the offset but leaves the page at 0, although 4200 lies pages further down.
    column.top = 4200; // a relayout moved it
    model.columnScrolled(true);
    EXPECT_EQ(model.current(), 0);
    EXPECT_EQ(model.lastOffset(), 4200);

    model.goToIndex(2, false);
    EXPECT_TRUE(model.jumping());
    // This offset is well past page 2, but while the jump settles its target stays current. After
    // kSettleMs the next scroll picks the page again, and 6600 gives 6.
    column.moveTo(6500);
    EXPECT_EQ(model.current(), 2) << "a jump settling";
    advance(ReaderNavigation::kSettleMs);
    EXPECT_FALSE(model.jumping());
    EXPECT_EQ(model.lastOffset(), 6500);
    column.moveTo(6600);
    EXPECT_EQ(model.current(), 6);
}

TEST_F(AutoScroll, TheColumnMovesAtTheSpeedOfTheStoredLevel) {
    const demo::DemoIssue& issue = issueOf(1);
    // Out of its levels, or not a number, it reads as the default level 3.
    const std::vector<std::pair<QVariant, double>> cases{{3, 60},  {9, 250}, {0, 20},         {5, 100},
                                                         {-4, 60}, {12, 60}, {u"fast"_s, 60}, {2.5, 60}};
    for (const auto& [level, speed] : cases) {
        storeLevel(level);
        // Pages of 10'000 points leave room for two seconds at the fastest level, so the bottom
        // cannot cut the measurement short.
        ReaderModel& model = openColumn(issue, 1, 10'000);
        advance(100);
        const double start = column.top;
        model.startAuto();
        EXPECT_FALSE(model.chrome()) << "starting puts the chrome away";
        advance(2'000);
        // Allows 3 percent either way: at level 9 the column must cover between 485 and 515 points
        // in the two seconds.
        EXPECT_NEAR((column.top - start) / 2.0, speed, speed * 0.03)
            << "level " << level.toString().toStdString();
        model.stop();
    }
}

TEST_F(AutoScroll, ALevelWrittenWhileItRunsSetsTheSpeedFromThenOn) {
    const demo::DemoIssue& issue = issueOf(1);
    storeLevel(3);
    ReaderModel& model = openColumn(issue, 1, 10'000);
    advance(100);
    model.startAuto();
    advance(1'000);
    // The settings window, another window's reader, then this reader's own key.
    const std::vector<std::pair<std::function<void()>, double>> writes{
        {[] { ReaderSettings::store(ReaderSettings::kScrollLevel, 9); }, 250},
        {[] { ReaderSettings::store(ReaderSettings::kScrollLevel, 0); }, 20},
        {[&] { model.setSpeed(5); }, 100},
    };
    // Each write must take effect without a restart. The speeds lie far apart, so one left over
    // from the write before, 250 instead of 20, cannot pass.
    for (const auto& [write, speed] : writes) {
        write();
        const double start = column.top;
        advance(2'000);
        EXPECT_NEAR((column.top - start) / 2.0, speed, speed * 0.03) << speed;
    }
    model.stop();
}

TEST_F(AutoScroll, InputHoldsItAndAHandScrollMovesItOn) {
    const demo::DemoIssue& issue = issueOf(1);
    storeLevel(3);
    ReaderModel& model = openColumn(issue, 1, 10'000);
    advance(100);
    model.startAuto();
    advance(1'000);
    const double afterSecond = column.top;
    EXPECT_NEAR(afterSecond, 60, 2);

    model.keyDown(Qt::Key_Q, Qt::NoModifier, u"q"_s);
    advance(1'400);
    EXPECT_NEAR(column.top, afterSecond, 0.01) << "held for 1.5 s";
    // 1.4 s of the hold are over. Of these 600 ms the first 100 still rest and the other 500
    // scroll, which at 60 points a second makes 30.
    advance(600);
    EXPECT_NEAR(column.top, afterSecond + 30, 2);

    // Unlike a key, a scroll by hand does not hold the movement: the full second after it counts,
    // 60 points from the new place. A position kept from before the drag would pull the column
    // back.
    column.moveTo(column.top + 500); // the user drags it on
    const double moved = column.top;
    advance(1'000);
    EXPECT_NEAR(column.top, moved + 60, 2) << "goes on from where the user left it";
    EXPECT_TRUE(model.autoScroll());
}

// A value of the auto-next setting and the countdown expected just after auto-scroll arrives at
// the bottom.
struct BottomCase {
    bool autoNext;
    int countdown;
};

TEST_F(AutoScroll, ReachingTheBottomStopsAndCountsDownToTheNextIssue) {
    const demo::DemoIssue& issue = firstOfSeries();
    storeLevel(9);
    for (const BottomCase c : {BottomCase{true, 5}, BottomCase{false, 0}}) {
        QSettings().setValue(QString::fromLatin1(ReaderSettings::kAutoNext), c.autoNext);
        ReaderModel& model = openColumn(issue, issue.pageCount - 3, 400);
        advance(100);
        model.startAuto();
        // The way takes 3.2 s, so the checks fall 0.3 s after the arrival. The card is up without
        // the 450 ms rest that a hand scroll needs, and the countdown has not lost a second yet.
        advance(3'500); // 800 points at 250 a second
        EXPECT_EQ(column.top, column.bottom());
        EXPECT_FALSE(model.autoScroll());
        EXPECT_TRUE(model.endCard());
        EXPECT_EQ(model.current(), issue.pageCount - 1);
        EXPECT_EQ(model.countdown(), c.countdown) << c.autoNext;
        model.stop();
    }
}

TEST_F(AutoScroll, TheSleepTimerStopsIt) {
    const demo::DemoIssue& issue = issueOf(1);
    // At 20 points a second even three minutes cover only 3,600 points of these high pages, so the
    // bottom cannot be what stops the scroll.
    storeLevel(0);
    // The setting counts minutes: 2 means 120 s, checked at 119 s and again at 120.1 s.
    QSettings().setValue(QString::fromLatin1(ReaderSettings::kSleep), 2);
    ReaderModel& model = openColumn(issue, 1, 10'000);
    advance(100);
    model.startAuto();
    advance(119'000);
    EXPECT_TRUE(model.autoScroll());
    EXPECT_TRUE(toasts.isEmpty());
    advance(1'100);
    EXPECT_FALSE(model.autoScroll());
    EXPECT_TRUE(model.chrome());
    EXPECT_EQ(toasts, QStringList{u"Auto-scroll stopped (sleep timer)."_s});
    model.stop();

    // Off: it runs on.
    QSettings().setValue(QString::fromLatin1(ReaderSettings::kSleep), 0);
    ReaderModel& off = openColumn(issue, 1, 10'000);
    advance(100);
    off.startAuto();
    advance(180'000);
    EXPECT_TRUE(off.autoScroll());
    // Set while running: counts from now.
    off.setSleep(1);
    advance(59'000);
    EXPECT_TRUE(off.autoScroll());
    advance(1'100);
    EXPECT_FALSE(off.autoScroll());
}

TEST_F(AutoScroll, PagedAutoTurnWaitsTheIntervalOfTheLevel) {
    const demo::DemoIssue& issue = issueOf(1);
    // Level and seconds: higher levels turn sooner, and 12, which is no level, waits the 10 s of
    // the default level 3.
    const std::vector<std::pair<int, int>> cases{{0, 16}, {3, 10}, {9, 4}, {12, 10}};
    for (const auto& [level, seconds] : cases) {
        storeLevel(level);
        ReaderModel& model = openPaged(issue);
        // Spreads 0 to 4 are visited below, and a sixth keeps the last of them away from the end
        // of the issue.
        ASSERT_GE(model.spreads().size(), 6);
        const QList<QList<int>> spreads = model.spreads();
        model.startAuto();
        advance(seconds * 1000 - 1);
        EXPECT_EQ(model.current(), 0) << "level " << level;
        advance(1);
        // A spread may hold several pages, and after a turn the last of them is the current one.
        EXPECT_EQ(model.current(), spreads[1].constLast()) << "level " << level;

        // A turn by hand starts the interval again.
        advance(seconds * 500);
        // Half the interval has passed. At level 0 that is 8 s, so a timer that kept running would
        // turn 8 s from here instead of 16.
        model.turn(+1);
        EXPECT_EQ(model.current(), spreads[2].constLast());
        advance(seconds * 1000 - 1);
        EXPECT_EQ(model.current(), spreads[2].constLast()) << "level " << level;
        advance(1);
        EXPECT_EQ(model.current(), spreads[3].constLast()) << "level " << level;

        // So does a new speed, at its own length.
        advance(1'000);
        // Level 8 waits 5 s. The second already waited is not taken off, or the turn would come
        // after 4 s.
        model.setSpeed(8);
        advance(4'999);
        EXPECT_EQ(model.current(), spreads[3].constLast());
        advance(1);
        EXPECT_EQ(model.current(), spreads[4].constLast());
        model.stop();
    }
}

TEST_F(AutoScroll, InputHoldsAnAutoTurn) {
    const demo::DemoIssue& issue = issueOf(1);
    storeLevel(9);
    ReaderModel& model = openPaged(issue);
    model.startAuto();
    advance(3'000);
    model.noteActivity(); // held until 4.5 s: the turn at 4 s is skipped
    advance(1'000);
    EXPECT_EQ(model.current(), 0);
    // At 8 s just one turn has happened, so the skipped one is not made up on top of the regular
    // one.
    advance(4'000);
    EXPECT_EQ(model.current(), model.spreads()[1].constLast());
}

TEST_F(AutoScroll, APagedScreenStepScrollsAZoomedPageBeforeTurning) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openPaged(issue);
    const QList<QList<int>> spreads = model.spreads();
    // The zoomed page can take two more steps. The screen step and the nudge use one each, and
    // only the third call turns.
    zoom.stepsLeft = 2;
    model.screenStep(+1);
    model.nudge(+1);
    EXPECT_EQ(model.current(), 0) << "the zoomed page scrolled";
    model.screenStep(+1);
    EXPECT_EQ(model.current(), spreads[1].constLast());
    model.nudge(+1);
    EXPECT_EQ(model.current(), spreads[2].constLast());
    model.nudge(-1);
    EXPECT_EQ(model.current(), spreads[1].constLast());
}

TEST_F(AutoScroll, ColumnStepsStayInsideTheColumn) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue);
    advance(100);
    struct Step {
        double from;
        std::function<void()> step;
        double to;
    };
    const double bottom = column.bottom();
    // A nudge moves 90 points, a page or screen step 680, and a target beyond an end is cut to
    // that end: bottom - 10 plus 90 lands on bottom.
    const std::vector<Step> steps{
        {0, [&] { model.nudge(-1); }, 0},
        {0, [&] { model.nudge(+1); }, 90},
        {bottom - 10, [&] { model.nudge(+1); }, bottom},
        {0, [&] { model.columnPage(+1); }, 680},
        {0, [&] { model.screenStep(-1); }, 0},
        {1000, [&] { model.screenStep(-1); }, 320},
        {bottom - 100, [&] { model.columnPage(+1); }, bottom},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        column.moveTo(steps[i].from);
        steps[i].step();
        EXPECT_DOUBLE_EQ(column.top, steps[i].to) << i;
        EXPECT_TRUE(column.scrolls.back().second) << i;
    }
    EXPECT_FALSE(model.endCard()) << "a nudge never reports the end";
    column.moveTo(bottom - 3);
    // The clock does not move after this, so the card comes from the step itself and not from the
    // 450 ms rest.
    model.screenStep(+1);
    EXPECT_TRUE(model.endCard()) << "a screen step at the bottom does";
}

TEST_F(AutoScroll, TheSpeedIsStoredWithinItsLevels) {
    ReaderModel& model = makeReader();
    // setSpeed moves a level out of range to the nearest end, 12 to 9 and -1 to 0. A 12 found in
    // the settings is read as the default 3 instead.
    const std::vector<std::pair<int, int>> cases{{5, 5}, {12, 9}, {-1, 0}, {9, 9}, {0, 0}};
    for (const auto& [asked, stored] : cases) {
        model.setSpeed(asked);
        EXPECT_EQ(model.speed(), stored) << asked;
        EXPECT_EQ(QSettings().value(QString::fromLatin1(ReaderSettings::kScrollLevel)).toInt(), stored);
    }
}

TEST_F(AutoScroll, TheSpeedKeysStepFromTheLevelShown) {
    const demo::DemoIssue& issue = issueOf(1);
    struct Case {
        QVariant stored;
        Qt::Key key;
        QString text;
        int shown;
        int after;
    };
    // The step starts from the level as read, not from the raw value: a stored 12 shows as 3, so
    // minus gives 2, not 11 or 8. The equals key works as plus.
    const std::vector<Case> cases{
        {12, Qt::Key_Minus, u"-"_s, 3, 2}, {12, Qt::Key_Plus, u"+"_s, 3, 4},
        {-4, Qt::Key_Equal, u"="_s, 3, 4}, {u"fast"_s, Qt::Key_Minus, u"-"_s, 3, 2},
        {7, Qt::Key_Minus, u"-"_s, 7, 6},
    };
    for (const Case& c : cases) {
        storeLevel(c.stored);
        ReaderModel& model = openColumn(issue);
        EXPECT_EQ(model.speed(), c.shown) << c.text.toStdString();
        EXPECT_TRUE(model.keyDown(c.key, Qt::NoModifier, c.text));
        EXPECT_EQ(model.speed(), c.after) << c.stored.toString().toStdString() << " " << c.text.toStdString();
        // The key press also replaces the unusable stored value with a valid level.
        EXPECT_EQ(QSettings().value(QString::fromLatin1(ReaderSettings::kScrollLevel)).toInt(), c.after);
        model.stop();
    }
}

TEST_F(AutoScroll, NothingStartsWithoutPages) {
    ReaderModel& model = makeReader();
    model.startAuto();
    EXPECT_FALSE(model.autoScroll());
    // The flag alone would not reveal a timer left on the clock.
    EXPECT_EQ(clock.pending(), 0);
}

} // namespace
