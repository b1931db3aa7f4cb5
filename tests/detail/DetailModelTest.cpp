/*
 * Drives DetailModel against the demo service and checks its state, the requests the service
 * received, and the toasts and sign-in prompts recorded by the fixture's shell. Replies and faults
 * are queued on the service under an action name and must be in place before the call that sends
 * the request. Loads are coroutines: run() waits for one to end, while a test that holds the task
 * can look at the model, or destroy it, in between. Calls that return no task, such as
 * toggleOrder() or toggleBookmark(), are followed by a wait for the model or for a toast.
 */
#include "DetailFixture.h"

#include "demo/DemoCatalogCases.h"
#include "service/LocalHistory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

using Resume = DetailModel::Resume;
using StartPoint = DetailModel::StartPoint;

// Gives these tests a suite name of their own; what they use comes from DetailFixture.
class DetailModelTest : public DetailFixture {};

// 2026-03-01 10:00:00 UTC, the service's position time in the table below.
const QDateTime kServiceTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());

// One row of the table: what the service, this computer's history and the opening card each say,
// and what the model must make of it. An unset progress or localChapter means that there is no
// such record, while 0 is a record that names no issue.
struct ResumeCase {
    const char* name;
    std::optional<QJsonObject> progress; // the detail reply's "progress"
    std::optional<qint64> localChapter;  // this computer's history entry
    qint64 localPage = 0;
    qint64 localOffsetMs = 0; // from the service's time
    qint64 seedChapter = 0;   // the opening card's position
    qint64 seedPage = 0;
    qint64 firstChapter = 0;
    // What resume() must return: the newer of the service's and this computer's positions, or
    // nothing if neither names an issue. The last field is true when this computer's was taken.
    std::optional<Resume> resume;
    // What seedResume() must return: the resume position, else the card's, else page 1 of the
    // first issue, else nothing. The last field is false for the first issue, where no earlier
    // position was known.
    std::optional<StartPoint> start;
};

// The label S marks a position as the service's, while L marks the history entry and C the card,
// so a wrong choice shows in the label too. An Undefined page leaves the key out of the object,
// which is how a missing page is made.
QJsonObject progress(qint64 chapter, QJsonValue page, const QString& when) {
    QJsonObject o{{u"chapter_id"_s, chapter}, {u"issue_label"_s, u"S"_s}, {u"updated_at"_s, when}};
    if (!page.isUndefined())
        o.insert(u"page_no"_s, page);
    return o;
}

TEST_F(DetailModelTest, ResumeAndStartPointChooseTheNewerPosition) {
    // The same moment as kServiceTime, written without a zone. The cases with equal times and with
    // one millisecond between them hold only if the model reads it as UTC, whatever the zone of
    // the machine.
    const QString at = u"2026-03-01 10:00:00"_s;
    // An example: the service is at issue 8, page 4, and this computer at issue 5, page 2. With an
    // offset of 0 the times are equal and the service wins; with 1 this computer does. A service
    // time that cannot be read loses even to an entry 1,000,000 seconds older. A page that is
    // missing or 0 becomes page 1.
    const QList<ResumeCase> cases{
        {"nothing at all", {}, {}, 0, 0, 0, 0, 0, {}, {}},
        {"first issue only", {}, {}, 0, 0, 0, 0, 3, {}, StartPoint{3, 1, {}, false}},
        {"seed from the card, page 0 read as 1", {}, {}, 0, 0, 57, 0, 3, {}, StartPoint{57, 1, u"C"_s, true}},
        {"service only",
         progress(8, 4, at),
         {},
         0,
         0,
         0,
         0,
         3,
         Resume{8, 4, u"S"_s, false},
         StartPoint{8, 4, u"S"_s, true}},
        {"service page missing",
         progress(8, QJsonValue::Undefined, at),
         {},
         0,
         0,
         0,
         0,
         0,
         Resume{8, 1, u"S"_s, false},
         StartPoint{8, 1, u"S"_s, true}},
        {"service chapter 0 is no progress",
         progress(0, 4, at),
         {},
         0,
         0,
         0,
         0,
         3,
         {},
         StartPoint{3, 1, {}, false}},
        {"equal times: the service wins", progress(8, 4, at), 5, 2, 0, 0, 0, 0, Resume{8, 4, u"S"_s, false},
         StartPoint{8, 4, u"S"_s, true}},
        {"a millisecond later: this computer wins", progress(8, 4, at), 5, 2, 1, 0, 0, 0,
         Resume{5, 2, u"L"_s, true}, StartPoint{5, 2, u"L"_s, true}},
        {"older local entry loses", progress(8, 4, at), 5, 2, -60000, 0, 0, 0, Resume{8, 4, u"S"_s, false},
         StartPoint{8, 4, u"S"_s, true}},
        {"unreadable service time loses to any local entry", progress(8, 4, u"yesterday"_s), 5, 0,
         -1000000000, 0, 0, 0, Resume{5, 1, u"L"_s, true}, StartPoint{5, 1, u"L"_s, true}},
        {"ISO time with T is read", progress(8, 4, u"2026-03-01T10:00:00Z"_s), 5, 2, 0, 0, 0, 0,
         Resume{8, 4, u"S"_s, false}, StartPoint{8, 4, u"S"_s, true}},
        {"local entry naming no issue", {}, 0, 3, 0, 0, 0, 0, {}, {}},
        {"resume beats the seed",
         {},
         5,
         9,
         0,
         57,
         2,
         0,
         Resume{5, 9, u"L"_s, true},
         StartPoint{5, 9, u"L"_s, true}},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one Api and so one stored history. Without this, the entry of the case
        // before would still count in a case that has none.
        LocalHistory::save({}, *api);
        if (c.localChapter) {
            LocalHistory::Entry entry;
            entry.id = 42;
            entry.title = u"T"_s;
            entry.chapterId = *c.localChapter;
            entry.issueLabel = u"L"_s;
            entry.pageNo = c.localPage;
            // Milliseconds since the epoch; a double holds them exactly at this size, so an offset
            // of a single millisecond is not lost.
            entry.updatedAt = double(kServiceTime.toMSecsSinceEpoch() + c.localOffsetMs);
            LocalHistory::save({entry}, *api);
        }
        Comic card(42, u"T"_s, {});
        card.chapterId = c.seedChapter;
        card.pageNo = c.seedPage;
        card.issueLabel = u"C"_s;
        auto model = makeModel(card);
        QJsonObject reply{{u"first_chapter"_s, c.firstChapter}};
        if (c.progress)
            reply.insert(u"progress"_s, *c.progress);
        // The reply brings the service's position, and refreshLocalState() reads the history entry
        // saved above. Both must be in before the two positions can be compared.
        model->applyDetail(reply);
        model->refreshLocalState();
        EXPECT_EQ(model->resume(), c.resume);
        EXPECT_EQ(model->seedResume(), c.start);
    }
}

TEST_F(DetailModelTest, LoadsDuringACycleCauseExactlyOneMoreFetch) {
    const qint64 comic = demo::cases::kManyIssuesComic;
    auto model = makeModel(comic);
    // Only the first detail request is slow, which keeps the first load open while the other five
    // are asked for.
    service->fault(u"detail"_s, demo::Fault::delayed(150), 1);
    // A QCoro task starts running when it is called, not when it is awaited, so loading() is
    // already true on the next line.
    QCoro::Task<> first = model->load();
    EXPECT_TRUE(model->loading());
    for (int i = 0; i < 5; ++i)
        run(model->load()); // each returns at once
    run(std::move(first));
    EXPECT_FALSE(model->loading());
    // The five calls made during the first load fold into a single repeat: 1 + 1 = 2 requests, not
    // 6. Without the repeat, a change made after the first request went out could be missed.
    EXPECT_EQ(service->requests(u"detail"_s).size(), 2);
    // The second fetch keeps the issue list that loaded without error.
    EXPECT_EQ(service->requests(u"chapters"_s).size(), 1);
    EXPECT_EQ(model->comic().id, comic);
    EXPECT_EQ(model->issues().size(), 30);
    EXPECT_TRUE(model->detail().has_value());
}

// Where a failure is told depends on whether there is a detail to show. With none loaded it is
// kept in error() and no toast is sent; once one is loaded, it stays and the failure is told by an
// error toast alone.
TEST_F(DetailModelTest, FailedFirstLoadShowsAnErrorAndALaterFailureOnlyAToast) {
    auto model = makeModel(demo::cases::kManyIssuesComic);
    service->fault(u"detail"_s, demo::HttpReply::error(503, u"Down for a moment."_s), 1);
    run(model->load());
    EXPECT_EQ(model->error(), u"Down for a moment."_s);
    EXPECT_TRUE(toasts.isEmpty());

    model->clearError();
    run(model->load());
    EXPECT_FALSE(model->error().has_value());
    ASSERT_TRUE(model->detail().has_value());

    service->fault(u"detail"_s, demo::HttpReply::error(503, u"Down again."_s), 1);
    run(model->load());
    EXPECT_FALSE(model->error().has_value());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Down again."_s);
    EXPECT_TRUE(toasts[0].isError);
    EXPECT_TRUE(model->detail().has_value());
}

// Issue ids of a chapters reply body built by hand.
demo::HttpReply chaptersReply(const QList<qint64>& ids, bool more, int delayMs) {
    QJsonArray items;
    for (qint64 id : ids)
        items.append(QJsonObject{{u"id"_s, id}, {u"number_label"_s, id}, {u"read"_s, false}});
    // The total is just the number of ids given, and the labels go out as numbers, which the model
    // has to turn into text.
    demo::HttpReply reply =
        demo::HttpReply::json({{u"items"_s, items}, {u"has_more"_s, more}, {u"total"_s, qint64(ids.size())}});
    reply.delayMs = delayMs;
    return reply;
}

// Keeps the order of the list, so comparing ids checks the order as well.
QList<qint64> idsOf(const QList<Issue>& issues) {
    QList<qint64> ids;
    for (const Issue& i : issues)
        ids.append(i.id);
    return ids;
}

TEST_F(DetailModelTest, StaleIssueRepliesAreDropped) {
    auto model = makeModel(demo::cases::kManyIssuesComic);
    // The first toggle's reply arrives last; only the second applies.
    service->script(u"chapters"_s, chaptersReply({901, 902}, true, 400));
    service->script(u"chapters"_s, chaptersReply({801}, false, 0));
    // Scripted replies are handed out one per request, in the order they were queued. The first
    // toggle asks for "desc" and is answered after 400 ms; the second goes back to "asc" and is
    // answered at once, so the older answer comes in last.
    model->toggleOrder();
    model->toggleOrder();
    EXPECT_EQ(model->order(), u"asc"_s);
    // Loading is over as soon as the newer reply is in, though the older one may still be on its
    // way. Checking at this point would prove little, as the late reply has had no chance to
    // replace the list yet.
    ASSERT_TRUE(issuesSettled(*model));
    ASSERT_TRUE(settleNetwork()); // the late reply arrives and is dropped
    EXPECT_EQ(idsOf(model->issues()), QList<qint64>{801});
    EXPECT_FALSE(model->issuesMore());
    EXPECT_FALSE(model->issuesLoading());
    const auto sent = service->requests(u"chapters"_s);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].params.value(u"order"_s), u"desc"_s);
    EXPECT_EQ(sent[1].params.value(u"order"_s), u"asc"_s);

    // A stale failure changes nothing either.
    service->script(u"chapters"_s, [] {
        demo::HttpReply r = demo::HttpReply::error(500, u"Old failure."_s);
        r.delayMs = 300;
        return r;
    }());
    service->script(u"chapters"_s, chaptersReply({701, 702}, false, 0));
    model->toggleOrder();
    model->toggleOrder();
    ASSERT_TRUE(issuesSettled(*model));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(idsOf(model->issues()), (QList<qint64>{701, 702}));
    EXPECT_FALSE(model->issuesError().has_value());
}

TEST_F(DetailModelTest, AFailedSearchNeverPagesOnFromTheOldList) {
    auto model = makeModel(demo::cases::kManyIssuesComic);
    run(model->loadIssues(true));
    ASSERT_EQ(model->issues().size(), 30);
    ASSERT_TRUE(model->issuesMore());
    const QList<qint64> before = idsOf(model->issues());

    model->setQuery(u"  1 \n"_s);
    service->fault(u"chapters"_s, demo::HttpReply::error(500, u"Search broke."_s), 1);
    // The text is trimmed before it is compared or sent: "  1 \n" goes out as "1". The fault makes
    // this one search fail, which leaves the new search text beside the 30 issues of the old list.
    run(model->searchIfChanged());
    EXPECT_EQ(model->issuesError(), u"Search broke."_s);
    EXPECT_EQ(idsOf(model->issues()), before); // still shown

    // "Load more" would append page 2 of the new search to the old list.
    service->clearRequests();
    // The old list had more pages, but they belong to another search. Until a first page for the
    // new text has come in, asking for the next page must send nothing.
    run(model->loadIssues(false));
    EXPECT_TRUE(service->requests(u"chapters"_s).isEmpty());

    // "Try again" repeats the failed search from its first page.
    run(model->retryIssues());
    const auto sent = service->requests(u"chapters"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].params.value(u"page"_s), u"1"_s);
    EXPECT_EQ(sent[0].params.value(u"q"_s), u"1"_s);
    EXPECT_FALSE(model->issuesError().has_value());
    // This answer comes from the demo service itself, so each match shows that the search text was
    // applied and that the old list was replaced, not added to.
    for (const Issue& issue : model->issues())
        EXPECT_TRUE(issue.label.contains(u'1') || issue.title.contains(u'1')) << issue.label.toStdString();

    // Blanks around the same text send nothing.
    service->clearRequests();
    model->setQuery(u"1  "_s);
    run(model->searchIfChanged());
    EXPECT_TRUE(service->requests(u"chapters"_s).isEmpty());
}

TEST_F(DetailModelTest, AFailedNextPageKeepsThePageAndAsksForItAgain) {
    auto model = makeModel(demo::cases::kManyIssuesComic);
    run(model->loadIssues(true));
    service->fault(u"chapters"_s, demo::Fault::dropped());
    // issuePage() is the next page to ask for: 2 after the first 30 issues, still 2 after this
    // failure, and 3 only when the retry has brought the next 30.
    run(model->loadIssues(false));
    // The fault is lifted before the retry, so that the retry gets the service's own answer.
    service->clearFaults();
    EXPECT_TRUE(model->issuesError().has_value());
    EXPECT_EQ(model->issues().size(), 30);
    EXPECT_EQ(model->issuePage(), 2);
    // After a failed next page retryIssues() asks for that same page and keeps the list, so it
    // grows to 60. After a failed search it starts from page 1 instead.
    run(model->retryIssues());
    EXPECT_EQ(model->issues().size(), 60);
    EXPECT_EQ(model->issuePage(), 3);
    const auto sent = service->requests(u"chapters"_s);
    EXPECT_EQ(sent.last().params.value(u"page"_s), u"2"_s);
}

TEST_F(DetailModelTest, IssueItemsReadAsTheServiceSendsThem) {
    auto model = makeModel(7);
    // The types are loose on purpose: a label or title may be a number or text, "read" may be "1"
    // and "total" may be text. Two of the five items are kept, as an id of 0, a negative id and a
    // bare 5 name no issue. Where "read" is missing, the issue is unread.
    const QByteArray body = R"({"items": [
        {"id": 11, "number_label": 12, "read": "1"},
        {"id": 12, "number_label": "13", "title": 4},
        {"id": 0, "number_label": "gone"}, 5, {"id": -3}],
        "total": "40", "has_more": true})";
    demo::HttpReply reply;
    reply.body = body;
    service->script(u"chapters"_s, reply);
    run(model->loadIssues(true));
    ASSERT_EQ(model->issues().size(), 2);
    EXPECT_EQ(model->issues()[0], (Issue{11, u"12"_s, {}, true}));
    EXPECT_EQ(model->issues()[1], (Issue{12, u"13"_s, u"4"_s, false}));
    EXPECT_EQ(model->issueTotal(), 40);

    // Page 2 repeating an id appends only the new one and still moves on.
    service->script(u"chapters"_s, chaptersReply({12, 13}, false, 0));
    // Issue 12 is in the list already and stays there once, in its first place. The page moves
    // from 2 to 3 by the reply having come, not by how many new issues it held.
    run(model->loadIssues(false));
    EXPECT_EQ(idsOf(model->issues()), (QList<qint64>{11, 12, 13}));
    EXPECT_EQ(model->issuePage(), 3);
}

// One change that fails. The action is the name under which the service gets the fault, and it
// also chooses which call the test makes on the model.
struct ChangeCase {
    const char* name;
    const char* action;
    std::function<demo::Fault()> fault;
    QString message; // empty: whatever the client says about an unreachable service
};

// Both kinds of change show in the model before the service has answered, and are taken back if it
// refuses or cannot be reached. The bookmark's toast offers to try again; the list's toast has no
// action.
TEST_F(DetailModelTest, OptimisticChangesRollBackWithTheirToasts) {
    signIn();
    const QList<ChangeCase> cases{
        {"bookmark refused", "bookmark",
         [] { return demo::Fault{demo::HttpReply::error(403, u"Not allowed."_s)}; }, u"Not allowed."_s},
        {"bookmark unreachable", "bookmark", [] { return demo::Fault::dropped(); }, {}},
        {"list refused", "set_status",
         [] { return demo::Fault{demo::HttpReply::error(403, u"Not allowed."_s)}; }, u"Not allowed."_s},
        {"list unreachable", "set_status", [] { return demo::Fault::dropped(); }, {}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = makeModel(3);
        toasts.clear();
        service->fault(QString::fromLatin1(c.action), c.fault());
        const bool bookmark = QLatin1StringView(c.action) == "bookmark"_L1;
        if (bookmark) {
            model->toggleBookmark();
            EXPECT_TRUE(model->saved()); // at once
        } else {
            model->setListStatus(u"planned"_s);
            EXPECT_EQ(model->status(), u"planned"_s);
        }
        // The rollback is checked further down without another wait, so it must be done by the
        // time the toast is told.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 10000));
        ASSERT_EQ(toasts.size(), 1);
        // Lifted here because t.action() below sends the request again and is meant to succeed.
        service->clearFaults();
        // A copy, since the retry appends a second toast, and a growing list may move its elements
        // in memory.
        const ToastRecord t = toasts[0];
        EXPECT_TRUE(t.isError);
        const QString prefix = bookmark ? u"Bookmark not changed: "_s : u"List not changed: "_s;
        EXPECT_TRUE(t.text.startsWith(prefix)) << t.text.toStdString();
        // The wording for an unreachable service is the client's own, so there the test only asks
        // that some text follows the prefix.
        EXPECT_GT(t.text.size(), prefix.size());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(t.text, prefix + c.message);
        }
        if (bookmark) {
            EXPECT_FALSE(model->saved());
            EXPECT_EQ(t.actionTitle, u"Try again"_s);
            // Try again asks to save once more, and this time it works.
            t.action();
            EXPECT_TRUE(model->saved());
            ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 2; }, 10000));
            EXPECT_EQ(toasts[1].text, u"Saved to your library"_s);
            EXPECT_EQ(toasts[1].actionTitle, u"Undo"_s);
            EXPECT_TRUE(model->saved());
        } else {
            EXPECT_FALSE(model->status().has_value());
            EXPECT_TRUE(t.actionTitle.isEmpty());
        }
    }
}

TEST_F(DetailModelTest, SavedChangesTellWhatWasAskedAndUndo) {
    signIn();
    auto model = makeModel(3);
    model->toggleBookmark();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 1; }, 10000));
    EXPECT_EQ(toasts[0].text, u"Saved to your library"_s);
    EXPECT_FALSE(toasts[0].isError);
    // Undo is the opposite change, made in the same way as the first: it shows in the model at
    // once, is confirmed by a toast of its own, and can be undone in turn.
    toasts[0].action(); // Undo
    EXPECT_FALSE(model->saved());
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 2; }, 10000));
    EXPECT_EQ(toasts[1].text, u"Removed from your library"_s);
    EXPECT_EQ(toasts[1].actionTitle, u"Undo"_s);

    // The service keeps the list for the session.
    model->setListStatus(u"planned"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 3; }, 10000));
    EXPECT_EQ(toasts[2].text, u"Added to Want to read"_s);
    // The load fetches the detail again, and the status set before must survive it.
    run(model->load());
    EXPECT_EQ(model->status(), u"planned"_s);
    // "none" is what a caller passes to take the comic off the lists. The model then has no status
    // at all, not one called "none".
    model->setListStatus(u"none"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 4; }, 10000));
    EXPECT_EQ(toasts[3].text, u"Removed from your lists"_s);
    EXPECT_FALSE(model->status().has_value());
}

TEST_F(DetailModelTest, SignedOutChangesAskToSignInAndSendNothing) {
    // No signIn() here, so the shell's needsSignIn records the message and returns true. The model
    // must stop at that point, before its optimistic change, or a bookmark would show that was
    // never sent.
    auto model = makeModel(3);
    model->toggleBookmark();
    model->setListStatus(u"reading"_s);
    EXPECT_EQ(signInPrompts,
              (QStringList{u"Sign in to save bookmarks."_s, u"Sign in to use reading lists."_s}));
    EXPECT_FALSE(model->saved());
    EXPECT_FALSE(model->status().has_value());
    // Gives a request sent by mistake the time to reach the service; without it, the empty lists
    // below could just mean that the check came too early.
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(service->requests(u"bookmark"_s).isEmpty());
    EXPECT_TRUE(service->requests(u"set_status"_s).isEmpty());
}

TEST_F(DetailModelTest, APageGoneBeforeItsRepliesIsNotTouched) {
    auto model = makeModel(demo::cases::kManyIssuesComic);
    service->fault(u"detail"_s, demo::Fault::delayed(200));
    service->fault(u"chapters"_s, demo::Fault::delayed(200));
    // Both replies take 200 ms, so the load is still waiting when the model is destroyed on the
    // next line. The task is held apart from the model and must come to its end without it.
    QCoro::Task<> loading = model->load();
    model.reset();
    run(std::move(loading)); // AddressSanitizer catches a write to the freed model
    ASSERT_TRUE(settleNetwork());
}

TEST_F(DetailModelTest, MarkReadAndTheReadingMap) {
    signIn();
    auto model = makeModel(demo::cases::kManyIssuesComic);
    run(model->load());
    ASSERT_EQ(model->issues().size(), 30);
    const qint64 fifth = model->issues()[4].id;
    // The last argument takes in the issues before the given one. issues()[4] is the fifth in
    // reading order, so five are marked.
    run(model->markRead(fifth, true, true));
    EXPECT_EQ(toasts.last().text, u"5 issues marked read"_s);
    EXPECT_EQ(model->readIds().size(), 5);
    // With false as the last argument only the fifth changes, which leaves 5 - 1 = 4 read. The map
    // and the unread count below are checked against that 4.
    run(model->markRead(fifth, false, false));
    EXPECT_EQ(toasts.last().text, u"Marked as unread"_s);
    EXPECT_FALSE(model->readIds().contains(fifth));
    // The service's map (community is on in the demo) follows.
    ASSERT_TRUE(model->mapFromServer());
    EXPECT_EQ(model->map().size(), demo::cases::kManyIssuesCount);
    EXPECT_EQ(std::count_if(model->map().begin(), model->map().end(), [](const auto& c) { return c.read; }),
              4);
    EXPECT_EQ(model->unreadIssueCount(), demo::cases::kManyIssuesCount - 4);
}

TEST_F(DetailModelTest, NextIssuesToDownloadFollowReadingOrder) {
    auto model = makeModel(7);
    // Issues 10 down to 1, newest first, resume on 4, 5 read, 6 stored.
    QJsonArray items;
    for (qint64 id = 10; id >= 1; --id)
        items.append(QJsonObject{{u"id"_s, id}, {u"number_label"_s, id}, {u"read"_s, id == 5}});
    // Answers the request that toggleOrder() sends. There was no load() before it, so the list
    // holds these ten issues and no service position is known.
    service->script(u"chapters"_s, demo::HttpReply::json({{u"items"_s, items}, {u"total"_s, 10}}));
    model->toggleOrder();
    ASSERT_TRUE(issuesSettled(*model));
    ASSERT_EQ(model->order(), u"desc"_s);
    LocalHistory::Entry here;
    // Must be the id of the model's comic for the entry to count as its position. With no service
    // position to compare with, the very early updatedAt does no harm.
    here.id = 7;
    here.title = u"T"_s;
    here.chapterId = 4;
    here.pageNo = 2;
    here.updatedAt = 1000;
    LocalHistory::save({here}, *api);
    storeIssue(6);
    model->refreshLocalState();
    EXPECT_EQ(model->downloaded(), QSet<qint64>{6});
    // The choice starts at the resume issue and goes upwards, although the list runs downwards: 4
    // itself, not 5 as it is read, not 6 as it is stored, then 7 and 8, which makes the three
    // asked for.
    EXPECT_EQ(model->nextIssuesToDownload(3), (QList<qint64>{4, 7, 8}));

    // Nothing new: still remembered as this page's.
    model->downloadNext({6});
    EXPECT_EQ(toasts.last().text, u"Nothing new to download"_s);
    EXPECT_TRUE(model->enqueued().contains(6));
}

TEST(DetailMapCell, HelpText) {
    using Cell = DetailModel::MapCell;
    // The parts come in a fixed order and are left out where they do not apply, so a bare cell
    // gives just "Issue 3". One saved page takes the singular, two take the plural.
    const QList<std::pair<Cell, QString>> cases{
        {Cell{1, u"3"_s}, u"Issue 3"_s},
        {Cell{1, u"3"_s, false, false, 1}, u"Issue 3 · 1 saved page"_s},
        {Cell{1, u"12"_s, true, true, 2, u"Ann, Bo"_s},
         u"Issue 12 · read · you are here · 2 saved pages · Ann, Bo is here"_s},
    };
    for (const auto& [cell, text] : cases)
        EXPECT_EQ(cell.help(), text);
}

// A club started from a page that goes while the request runs still opens,
// and its failure is still told: the page is not the call's owner.
TEST_F(DetailModelTest, AClubStartedFromAPageThatWentStillOpens) {
    signIn();
    const struct {
        const char* name;
        std::optional<demo::HttpReply> reply; // none: the demo's own answer
        bool opens;
    } cases[] = {
        {"created", std::nullopt, true},
        {"refused", demo::HttpReply::error(500, u"Clubs are closed today."_s), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        if (c.reply)
            service->script(u"club_create"_s, *c.reply);
        // The delay is meant for both cases, the scripted refusal included, so that the page is
        // gone before the answer comes.
        service->fault(u"club_create"_s, demo::Fault::delayed(200), 1);
        auto model = makeModel(3);
        QList<qint64> opened;
        // The callback writes to opened, which belongs to this turn of the loop, and toasts
        // belongs to the fixture. Both outlive the model, so the coroutine can still reach them
        // when it ends without its page.
        QCoro::Task<> starting = model->startClub(u"Night Owls"_s, [&](qint64 id) { opened.append(id); });
        model.reset();
        run(std::move(starting));
        service->clearScripts();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        // value(0) gives 0 for an empty list, where an index would be out of range. An id that was
        // really opened must be above 0.
        EXPECT_TRUE(!c.opens || opened.value(0) > 0) << opened.value(0);
        ASSERT_EQ(toasts.size(), c.opens ? 0 : 1);
        // toasts[0] is read only in the refused case, where the assertion above has proved that
        // there is one entry; for a club that opened, c.opens ends the expression first.
        EXPECT_TRUE(c.opens || toasts[0].text == u"Clubs are closed today."_s)
            << toasts[0].text.toStdString();
    }
}

TEST_F(DetailModelTest, ACharacterComesParsedOrAsAToast) {
    auto model = makeModel(3);
    const std::optional<DetailCharacter> known = run(model->loadCharacter(301));
    ASSERT_TRUE(known);
    EXPECT_FALSE(known->name.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());

    // An id the service does not know gives an empty optional and one error toast, so a caller
    // needs no message of its own.
    EXPECT_FALSE(run(model->loadCharacter(999999)));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].isError);

    // Gone while the request runs: nothing comes back, nothing is told.
    service->fault(u"character"_s, demo::Fault::delayed(200), 1);
    QCoro::Task<std::optional<DetailCharacter>> loading = model->loadCharacter(301);
    model.reset();
    // Unlike startClub(), this call serves only the page that made it. With the page gone, even a
    // good answer is thrown away, and the count stays at the one toast from the unknown id.
    EXPECT_FALSE(run(std::move(loading)));
    EXPECT_EQ(toasts.size(), 1);
}

} // namespace
} // namespace ludora::test
