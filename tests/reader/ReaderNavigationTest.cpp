// Moving through an issue and between issues: the presentation switch, page
// and spread turns, the end of an issue with its countdown, the go-to-page
// prompt and leaving to the comic's page.
#include "reader/model/ReaderNavigation.h"
#include "NavigationFixture.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Adds to the shared fixture an issue built by hand and a way to stand one turn before the final
// spread, so that a single auto-turn interval is enough to arrive at the end.
class Navigation : public test::NavigationFixture {
protected:
    // An issue of `count` made-up pages that are never fetched.
    ChapterPages madeUp(int count) const {
        ChapterPages c;
        c.id = 77;
        c.comicId = 9001;
        c.comicTitle = u"Harbour Lights"_s;
        c.label = u"12"_s;
        for (int i = 0; i < count; ++i)
            c.pages.append(service->mediaUrl(u"/nothing/"_s + QString::number(i)));
        return c;
    }

    // Paged, on the last page of the spread before the last one.
    void toSecondLastSpread(ReaderModel& model) {
        // Needs at least two spreads, since size() - 2 would be -1 with one. The last page of the
        // spread is the target because a paged reader rests there: with spreads {0}, {1, 2} the
        // current page after one turn is 2.
        const QList<QList<int>>& spreads = model.spreads();
        model.goToIndex(spreads[spreads.size() - 2].constLast(), false);
    }
};

TEST_F(Navigation, SwitchingThePresentationKeepsThePage) {
    const demo::DemoIssue& issue = issueOf(1);
    // Index 4 has to lie well inside the issue, so that its spread is a full pair and the column
    // can bring its top to 4000 without stopping at the bottom.
    ASSERT_GE(issue.pageCount, 9);
    ReaderModel& model = openColumn(issue, 5); // page index 4
    ASSERT_EQ(model.current(), 4);

    model.setPaged(true);
    EXPECT_TRUE(model.paged());
    EXPECT_TRUE(Prefs::comicPaged(issue.comicId));
    EXPECT_EQ(model.column(), nullptr) << "the column is forgotten";
    // Pairs begin on odd indexes, so index 4 is the second page of {3, 4} and stays current
    // through the switch.
    EXPECT_EQ(model.spreads()[model.spreadContaining(4)], (QList<int>{3, 4}));
    EXPECT_EQ(model.current(), 4);

    model.setPaged(false);
    EXPECT_FALSE(Prefs::comicPaged(issue.comicId));
    // The earlier column was forgotten and no new one is attached yet, so the page waits as a
    // pending jump. Once a column of 1000-high pages reports its metrics, the jump becomes 4 *
    // 1000 = 4000 and is cleared.
    EXPECT_EQ(model.pendingJump(), 4);
    attachColumn(model, issue.pageCount, 1000);
    model.columnMetrics();
    EXPECT_EQ(column.top, 4000) << "the column scrolls there once it is ready";
    EXPECT_EQ(model.current(), 4);
    EXPECT_FALSE(model.pendingJump());
}

TEST_F(Navigation, GoingToAPageClampsIntoTheIssue) {
    const demo::DemoIssue& issue = issueOf(1);
    const int last = issue.pageCount - 1;
    // Each pair is the index asked for and the index reached: -3 is raised to 0, and 999 is
    // lowered to the last page.
    const std::vector<std::pair<int, int>> cases{{-3, 0}, {999, last}, {5, 5}, {0, 0}};
    ReaderModel& model = openColumn(issue);
    for (const auto& [asked, landed] : cases) {
        model.goToIndex(asked, false);
        EXPECT_EQ(model.current(), landed) << asked;
        // The column cannot scroll past its bottom, so a page near the end may be current although
        // its top is not at the top of the view.
        EXPECT_EQ(column.top, std::min(column.topOf(landed), column.bottom())) << asked;
        advance(100);
    }
    // No pages yet: nothing at all.
    ReaderModel& empty = makeReader();
    // The jump is dropped and not kept as pending, otherwise it would move an issue that is opened
    // later.
    empty.goToIndex(3, false);
    EXPECT_EQ(empty.current(), 0);
    EXPECT_FALSE(empty.pendingJump());
}

TEST_F(Navigation, BackInTheColumnFirstReturnsToTheTopOfThePage) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue);
    model.goToIndex(5, false);
    advance(100);
    // 300 below the top is still inside page 5, so the page stays current while the view is no
    // longer at its start. That is the case where a turn back goes to the top of the same page.
    column.moveTo(column.topOf(5) + 300);
    ASSERT_EQ(model.current(), 5);

    model.turn(-1);
    EXPECT_EQ(column.top, column.topOf(5));
    EXPECT_TRUE(column.scrolls.back().second) << "animated";
    EXPECT_EQ(model.current(), 5);
    // Lets the animated scroll finish, so that the next turn starts from the top of page 5 and
    // goes on to page 4.
    advance(400);
    model.turn(-1);
    EXPECT_EQ(column.top, column.topOf(4));
    EXPECT_EQ(model.current(), 4);
    advance(400);
    model.turn(+1);
    EXPECT_EQ(model.current(), 5);
}

TEST_F(Navigation, PagedTurnsShowTheEndByHandAtOnceAndOncePerOpening) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openPaged(issue);
    // A copy, so the expected pages are fixed before any turn. Four spreads leave the loop below
    // real turns to make after the first one.
    const QList<QList<int>> spreads = model.spreads();
    ASSERT_GE(spreads.size(), 4);

    model.turn(-1);
    EXPECT_EQ(model.current(), 0) << "nothing before the first spread";
    model.turn(+1);
    EXPECT_EQ(model.current(), spreads[1].constLast());

    // The loop ends on arrival at the last spread without a turn past it, so the card checked next
    // was raised by the arrival itself.
    while (model.current() != spreads.constLast().constLast() && !model.endCard())
        model.turn(+1);
    EXPECT_TRUE(model.endCard()) << "by hand the card shows on arrival";
    EXPECT_EQ(model.countdown(), 0) << "and no countdown";

    model.turn(-1);
    EXPECT_FALSE(model.endCard()) << "turning back closes it";
    model.turn(+1);
    EXPECT_FALSE(model.endCard()) << "in paged mode the card is shown once per opening";
    // Closing the card leaves this flag set, and that is why the second arrival shows nothing. In
    // the column a jump away from the end clears it.
    EXPECT_TRUE(model.endShown());
}

// The stored "auto next" setting and the countdown expected at the moment the card appears: 5 when
// the next issue should open by itself, 0 when the reader should just wait.
struct AutoEndCase {
    bool autoNext;
    int countdown;
};

TEST_F(Navigation, AutoTurnShowsTheEndAtTheNextIntervalAndCountsDown) {
    const demo::DemoIssue& issue = firstOfSeries();
    for (const AutoEndCase c : {AutoEndCase{true, 5}, AutoEndCase{false, 0}}) {
        // Stored before the model is made and opened, so that each case runs under its own value.
        QSettings().setValue(QString::fromLatin1(ReaderSettings::kAutoNext), c.autoNext);
        ReaderModel& model = openPaged(issue);
        // Copied now, because chapter() describes the following issue once the countdown has run
        // out.
        const qint64 next = model.chapter()->next;
        ASSERT_GE(next, 1);
        toSecondLastSpread(model);
        model.setSpeed(9); // a turn every 4 s
        model.startAuto();
        advance(4'000);
        EXPECT_EQ(model.current(), model.spreads().constLast().constLast());
        EXPECT_FALSE(model.endCard()) << "no card on arrival by auto-turn";
        EXPECT_TRUE(model.autoScroll());

        // The first interval of 4 s only reached the last spread. The second one finds nothing to
        // turn to, and this is what shows the card and ends auto-turn.
        advance(4'000);
        EXPECT_TRUE(model.endCard());
        EXPECT_FALSE(model.autoScroll());
        EXPECT_EQ(model.countdown(), c.countdown) << "auto next " << c.autoNext;
        if (!c.autoNext) {
            // Longer than a full countdown of five seconds, so an issue opened by mistake would be
            // seen here.
            advance(6'000);
            EXPECT_EQ(model.chapter()->id, issue.id);
            model.stop();
            continue;
        }
        // The count went from 5 to 1 in four steps of a second. The request changes only on the
        // fifth, which the checks on either side of the last advance pin down.
        for (int left = 4; left >= 1; --left) {
            advance(1'000);
            EXPECT_EQ(model.countdown(), left);
        }
        EXPECT_EQ(model.requested().chapter, issue.id);
        advance(1'000);
        EXPECT_EQ(model.requested().chapter, next) << "the next issue opens five seconds on";
        // Advancing the clock only triggers the request; the service's reply does not depend on
        // that clock and has to be waited for.
        ASSERT_TRUE(waitFor([&] { return !model.loading(); }));
        EXPECT_EQ(model.chapter()->id, next);
        EXPECT_FALSE(model.endCard());
        EXPECT_EQ(model.countdown(), 0);
        model.stop();
    }
}

TEST_F(Navigation, AutoTurnAfterTheCardWasShownOnceStopsAtTheEnd) {
    const demo::DemoIssue& issue = firstOfSeries();
    ReaderModel& model = openPaged(issue);
    toSecondLastSpread(model);
    model.setSpeed(9);
    model.startAuto();
    // Two intervals of 4 s: one to reach the last spread and one to show the card.
    advance(8'000);
    ASSERT_TRUE(model.endCard());
    model.cancelCountdown(); // "Stay"
    ASSERT_TRUE(model.endShown());

    // Started again on the last spread: the next turn runs past the end,
    // where the card is not shown again, and auto-turn must end there.
    model.startAuto();
    ASSERT_TRUE(model.autoScroll());
    advance(4'000);
    EXPECT_FALSE(model.autoScroll());
    EXPECT_FALSE(model.endCard());
    // Timers armed once auto-turn has ended. Five more intervals may let some of them run out but
    // must not add one, hence "at most" and not "equal".
    const int armed = clock.pending();
    advance(20'000);
    EXPECT_EQ(model.current(), model.spreads().constLast().constLast());
    EXPECT_LE(clock.pending(), armed) << "no turn is armed any more";
}

TEST_F(Navigation, AJumpAwayFromTheEndOfTheColumnClosesTheCard) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue);
    const int last = issue.pageCount - 1;
    advance(100);
    column.moveTo(column.bottom());
    // The card is expected within 450 ms of the column standing at its bottom.
    advance(450);
    ASSERT_TRUE(model.endCard());

    model.goToIndex(last, false);
    advance(100);
    EXPECT_TRUE(model.endCard()) << "the last page is still the end";

    model.goToIndex(0, false); // Home, a thumbnail, the slider
    EXPECT_FALSE(model.endCard());
    // The jump clears this flag along with the card; if it stayed set, the second arrival below
    // could not show the card again.
    EXPECT_FALSE(model.endShown());
    advance(100);
    column.moveTo(column.bottom());
    advance(450);
    EXPECT_TRUE(model.endCard()) << "reaching the end again shows it again";
}

TEST_F(Navigation, TheEndIsReportedOnce) {
    signIn();
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue, issue.pageCount);
    // Drops the requests made by opening, so that only those caused by the end are counted.
    service->clearRequests();
    model.reachedEnd(false);
    model.reachedEnd(false);
    EXPECT_TRUE(model.endCard());
    EXPECT_TRUE(model.chrome());
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"mark_read"_s) >= 1; }));
    // The wait above is over at the first request. Settling afterwards gives a wrongly sent second
    // one time to arrive before the count is checked.
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(requestsOf(u"mark_read"_s), 1);
}

TEST_F(Navigation, IssueChangesAndLeavingToTheComic) {
    const demo::DemoIssue& first = firstOfSeries();
    const demo::DemoIssue& last = lastIssueOf(first);

    ReaderModel& a = openColumn(first);
    a.openPrevious();
    EXPECT_FALSE(a.loading()) << "the first issue has no previous one";
    EXPECT_EQ(a.requested().chapter, first.id);
    const quint64 token = a.token();
    a.openNext();
    EXPECT_TRUE(a.loading());
    EXPECT_GT(a.token(), token);
    // The next issue is asked for from its first page, wherever the reader stood in the old one.
    EXPECT_EQ(a.requested(), (ReaderModel::Requested{a.chapter()->next, 1, -1}));
    EXPECT_EQ(a.chapter()->id, first.id) << "the old issue stays until the new one is in";
    ASSERT_TRUE(waitFor([&] { return !a.loading(); }));
    EXPECT_EQ(a.chapter()->previous, first.id);
    a.stop();

    ReaderModel& b = openColumn(last);
    // A next id of 0 means the series ends here. Going on then stops the reader, closes it and
    // pushes the comic's page, filled from the issue that was open.
    ASSERT_EQ(b.chapter()->next, 0);
    b.openNext();
    EXPECT_FALSE(b.started());
    EXPECT_EQ(shell.closes, 1);
    ASSERT_EQ(shell.pushed.size(), 1u);
    EXPECT_EQ(shell.pushed[0].id, last.comicId);
    EXPECT_EQ(shell.pushed[0].title, b.chapter()->comicTitle);
    EXPECT_EQ(shell.pushed[0].cover, b.chapter()->cover);

    // The comic's page already on top: nothing is pushed.
    ReaderModel& c = openColumn(last);
    // The page pushed by the previous model is still on top in the shell, so the reader closes a
    // second time while the number of pushed pages stays at one.
    c.backToComic();
    EXPECT_EQ(shell.closes, 2);
    EXPECT_EQ(shell.pushed.size(), 1u);
}

TEST_F(Navigation, TheGoToPagePrompt) {
    ReaderModel& model = makeReader();
    // Puts the issue in directly, without a request. The page given is 1-based, as is the prompt's
    // initial text: page 3 below is offered as "3".
    model.applyChapter(madeUp(1), 1);
    model.askGoToPage();
    EXPECT_FALSE(model.goToPrompt()) << "not for one page";

    model.applyChapter(madeUp(20), 3);
    model.askGoToPage();
    ASSERT_TRUE(model.goToPrompt());
    // A copy, because the model's own prompt is cleared below while the entries still go through
    // this one's done().
    const ReaderPrompt prompt = *model.goToPrompt();
    EXPECT_EQ(prompt.title, u"Go to page"_s);
    EXPECT_EQ(prompt.placeholder, u"1–20"_s);
    EXPECT_EQ(prompt.initial, u"3"_s);
    EXPECT_EQ(prompt.message, u"This issue has 20 pages."_s);
    EXPECT_EQ(prompt.ok, u"Go"_s);
    model.clearGoToPrompt();
    EXPECT_FALSE(model.goToPrompt());

    struct Entry {
        QString text;
        int page; // 0: refused
    };
    // Outer white space and a leading plus are accepted. Zero, numbers past the last page, signs
    // without a usable number, inner spaces, decimals, hexadecimal, digits of another script and
    // numbers too large for an int are refused.
    const std::vector<Entry> entries{
        {u" 7 "_s, 7},  {u"20"_s, 20}, {u"+4"_s, 4},   {u"\t9\n"_s, 9}, {u"0"_s, 0},
        {u"21"_s, 0},   {u"-3"_s, 0},  {u"word"_s, 0}, {u""_s, 0},      {u"7.5"_s, 0},
        {u"7a"_s, 0},   {u"+"_s, 0},   {u"1 2"_s, 0},  {u"٣"_s, 0},     {u"99999999999999999999"_s, 0},
        {u"0x10"_s, 0}, {u"-0"_s, 0},
    };
    for (const Entry& e : entries) {
        // Each entry starts from index 2, where no accepted entry leads (7, 20, 4 and 9 land on 6,
        // 19, 3 and 8), so both a move and a refusal can be told from the result.
        model.goToIndex(2, false);
        toasts.clear();
        prompt.done(e.text);
        if (e.page) {
            EXPECT_EQ(model.current(), e.page - 1) << e.text.toStdString();
            EXPECT_TRUE(toasts.isEmpty());
        } else {
            EXPECT_EQ(model.current(), 2) << e.text.toStdString();
            EXPECT_EQ(toasts, QStringList{u"Enter a page from 1 to 20."_s}) << e.text.toStdString();
        }
    }
}

TEST_F(Navigation, AKeyStopsTheCountdownAndEscThenClosesTheCard) {
    const demo::DemoIssue& issue = firstOfSeries();
    ReaderModel& model = openPaged(issue);
    toSecondLastSpread(model);
    model.setSpeed(9);
    model.startAuto();
    advance(8'000);
    // The card came up with 5 on the count, and two more seconds leave 3.
    advance(2'000);
    ASSERT_EQ(model.countdown(), 3);

    // The result says whether the reader used the key. The countdown stops even for a key that is
    // not used.
    EXPECT_FALSE(model.keyDown(Qt::Key_Q, Qt::NoModifier, u"q"_s)) << "a key the reader has no use for";
    EXPECT_EQ(model.countdown(), 0);
    EXPECT_TRUE(model.endCard()) << "the card stays";
    advance(6'000);
    EXPECT_EQ(model.requested().chapter, issue.id) << "nothing opens";

    EXPECT_TRUE(model.keyDown(Qt::Key_Escape, Qt::NoModifier, {}));
    EXPECT_FALSE(model.endCard());
    // Esc was spent on the card, so the reader itself is still open.
    EXPECT_EQ(shell.closes, 0);
}

TEST_F(Navigation, AClickOrTheWheelStopsTheCountdownToo) {
    const demo::DemoIssue& issue = firstOfSeries();
    const std::vector<std::function<void(ReaderModel&)>> inputs{
        [](ReaderModel& m) { m.pointerPressed(); },
        [](ReaderModel& m) { m.wheelScrolled(1, false); },
        [](ReaderModel& m) { m.clickAt(0.5, 0.5); },
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ReaderModel& model = openPaged(issue);
        model.reachedEnd(false);
        // Started directly, without waiting for auto-turn to reach the end. One second later 4 are
        // left, and the 5 s after the input would be enough to open the next issue if the count
        // still ran.
        model.startCountdown(model.chapter()->next);
        advance(1'000);
        ASSERT_EQ(model.countdown(), 4);
        inputs[i](model);
        EXPECT_EQ(model.countdown(), 0) << i;
        advance(5'000);
        EXPECT_EQ(model.requested().chapter, issue.id) << i;
        model.stop();
    }
}

} // namespace
