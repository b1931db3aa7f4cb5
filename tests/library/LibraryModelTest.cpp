// The Library's model against the in-process demo service: where each
// section comes from, paging and late replies, the counts, failures, saved
// pages and the downloads folder.
#include "library/LibraryModel.h"
#include "LibraryFixture.h"
#include "service/TextFunctions.h"

#include <QJsonArray>
#include <QLocale>
#include <QScopeGuard>
#include <optional>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

using demo::HttpReply;

// The section test counts requests for each of these actions in each case, so a load that goes to
// the wrong action fails just as one that asks twice does.
const QStringList kActions{u"updates"_s, u"page_bookmarks"_s, u"library"_s, u"lists"_s};

// Chapter and page stay 0 unless given. The saved-page tests pass both, because a removal picks
// its rows by that pair and not by the comic's id.
QJsonObject comicJson(qint64 id, const QString& title, qint64 chapter = 0, qint64 page = 0) {
    return {{u"id"_s, id}, {u"title"_s, title}, {u"chapter_id"_s, chapter}, {u"page_no"_s, page}};
}

// Builds one page of results as the service sends it. The delay lets a test decide which of two
// overlapping replies arrives first, and `extra` carries what a section adds beside its rows, such
// as "unread" for new issues or "counts" for the lists.
HttpReply pageReply(const QList<QJsonObject>& items, bool hasMore, int delayMs = 0,
                    const QJsonObject& extra = {}) {
    QJsonArray array;
    for (const QJsonObject& item : items)
        array.append(item);
    QJsonObject body{{u"items"_s, array}, {u"has_more"_s, hasMore}};
    // Extra keys go in last, and insert replaces an existing key, so an extra called "items" or
    // "has_more" would override the page's own value.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    HttpReply reply = HttpReply::json(body);
    reply.delayMs = delayMs;
    return reply;
}

// Order and repeats are kept, so a comparison with the result also checks how rows were appended
// and sorted.
QList<qint64> ids(const QList<Comic>& comics) {
    QList<qint64> out;
    for (const Comic& comic : comics)
        out.append(comic.id);
    return out;
}

// The chapter is ten times the comic's id (comic 2 gets chapter 20), so a test can tell the two
// numbers apart and see that an entry's fields stay together when the rows are sorted.
LocalHistory::Entry historyEntry(qint64 id, const QString& title, double at) {
    LocalHistory::Entry e;
    e.id = id;
    e.title = title;
    e.chapterId = id * 10;
    e.pageNo = 3;
    e.updatedAt = at;
    return e;
}

class LibraryModelTest : public LibraryFixture {};

// Each case is a first-page load of one section. It must send one request to the expected action
// and none to the other three, with exactly the expected parameters. A section kept on this
// computer, or one that needs an account while signed out, must send none of the four.
TEST_F(LibraryModelTest, EachSectionAsksTheServiceOrThisComputer) {
    struct Case {
        QString section;
        bool signedIn;
        QString sort;
        QString action; // "" for no request
        demo::Params params;
    };
    // New issues and saved pages carry just the page number: the "title" sort given with the first
    // case must not reach the service. The reading lists share one action and pass their key as
    // "status", while history and bookmarks share "library" and pass theirs as "type".
    const QList<Case> cases{
        {u"updates"_s, true, u"title"_s, u"updates"_s, {{u"page"_s, u"1"_s}}},
        {u"saved"_s, true, u"recent"_s, u"page_bookmarks"_s, {{u"page"_s, u"1"_s}}},
        {u"history"_s,
         true,
         u"title"_s,
         u"library"_s,
         {{u"type"_s, u"history"_s}, {u"page"_s, u"1"_s}, {u"sort"_s, u"title"_s}}},
        {u"bookmarks"_s,
         true,
         u"recent"_s,
         u"library"_s,
         {{u"type"_s, u"bookmarks"_s}, {u"page"_s, u"1"_s}, {u"sort"_s, u"recent"_s}}},
        {u"reading"_s,
         true,
         u"recent"_s,
         u"lists"_s,
         {{u"status"_s, u"reading"_s}, {u"page"_s, u"1"_s}, {u"sort"_s, u"recent"_s}}},
        {u"dropped"_s,
         true,
         u"title"_s,
         u"lists"_s,
         {{u"status"_s, u"dropped"_s}, {u"page"_s, u"1"_s}, {u"sort"_s, u"title"_s}}},
        {u"downloads"_s, true, u"recent"_s, QString(), {}},
        {u"updates"_s, false, u"recent"_s, QString(), {}},
        {u"saved"_s, false, u"recent"_s, QString(), {}},
        {u"bookmarks"_s, false, u"recent"_s, QString(), {}},
        {u"planned"_s, false, u"recent"_s, QString(), {}},
        {u"history"_s, false, u"recent"_s, QString(), {}},
        {u"downloads"_s, false, u"recent"_s, QString(), {}},
    };
    bootstrap();
    for (const Case& c : cases) {
        // The session changes just where a case differs from the current one. With the signed-in
        // cases first, a single sign-out before the eighth case serves the rest.
        if (c.signedIn != api->user().has_value()) {
            if (c.signedIn) {
                signIn();
            } else {
                run(api->logout());
            }
        }
        // Cleared after the account switch, so that neither its requests nor those of the case
        // before count towards this one.
        service->clearRequests();
        run(model->load(c.section, c.sort, true));
        waitWhileLoading();
        for (const QString& action : kActions)
            EXPECT_EQ(sent(action), action == c.action ? 1 : 0)
                << c.section.toStdString() << " " << action.toStdString();
        if (!c.action.isEmpty()) {
            const demo::Params params = lastParams(c.action);
            // Values are compared one by one, and the size check after the loop catches a
            // parameter too many. For new issues that means one expected value plus two, so three
            // in all.
            for (auto it = c.params.begin(); it != c.params.end(); ++it)
                EXPECT_EQ(params.value(it.key()), it.value())
                    << c.section.toStdString() << " " << it.key().toStdString();
            EXPECT_EQ(params.size(), c.params.size() + 2) << c.section.toStdString(); // with action and csrf
        }
        EXPECT_FALSE(model->loading()) << c.section.toStdString();
        EXPECT_FALSE(model->error()) << c.section.toStdString();
        // History and downloads are left out because they come from this computer and may hold
        // rows without an account.
        if (!c.signedIn && c.section != u"history"_s && c.section != u"downloads"_s) {
            EXPECT_TRUE(model->items().isEmpty()) << c.section.toStdString();
        }
    }
}

// Signed out, the history is read from the local store and sorted by the model itself, so both the
// order and the absence of a request are checked.
TEST_F(LibraryModelTest, SignedOutHistoryIsThisComputersInItsOrderOrByTitle) {
    // The user's collation: "élan" between "Echo" and "Fable".
    const QLocale before;
    // The default locale belongs to the whole process. The guard on the next line puts the old one
    // back on every way out of the test, so later tests do not inherit this collation. It refers
    // to `before`, which is declared first and therefore outlives it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    bootstrap();
    // Newest first, as the history keeps it; titles that differ only in case
    // compare equal and keep that order.
    LocalHistory::save({historyEntry(1, u"beta"_s, 9000), historyEntry(2, u"Alpha"_s, 8000),
                        historyEntry(3, u"élan"_s, 7000), historyEntry(4, u"alpha"_s, 6000),
                        historyEntry(5, u"Echo"_s, 5000), historyEntry(6, u"ALPHA"_s, 4000),
                        historyEntry(7, u"Fable"_s, 3000)},
                       *api);
    struct Case {
        QString sort;
        QList<qint64> order;
    };
    // By title, the three spellings of "alpha" compare equal and stay newest first (2, 4, 6),
    // followed by beta (1), Echo (5), élan (3) and Fable (7). A sort the model does not know gives
    // the recent order.
    const QList<Case> cases{
        {u"recent"_s, {1, 2, 3, 4, 5, 6, 7}},
        {u"title"_s, {2, 4, 6, 1, 5, 3, 7}},
        {u"anything else"_s, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        run(model->load(u"history"_s, c.sort, true));
        EXPECT_EQ(ids(model->items()), c.order) << c.sort.toStdString();
        // With the title sort the first row is comic 2, so its chapter must be 20: the whole entry
        // moved, not just its title.
        EXPECT_EQ(model->items().first().chapterId, c.order.first() * 10) << c.sort.toStdString();
        EXPECT_FALSE(model->hasMore());
    }
    EXPECT_EQ(sent(u"library"_s), 0);
}

// Checks the two text functions on hand-made comics first, then that loading a section puts the
// same text into the note of each comic it returns.
TEST_F(LibraryModelTest, UpdateAndSavedPageLines) {
    struct UpdateCase {
        qint64 newCount;
        qint64 unread;
        QString line;
    };
    // Up to one new issue the line names the issue; from two on it gives the number and the latest
    // label. "unread" depends on the unread count being above 0, and that number itself is not
    // shown, as the last case with 5 unread tells.
    const QList<UpdateCase> updates{
        {0, 0, u"New: Issue 7 · read"_s},
        {1, 1, u"New: Issue 7 · unread"_s},
        {2, 0, u"2 new issues · latest 7 · read"_s},
        {12, 5, u"12 new issues · latest 7 · unread"_s},
    };
    for (const UpdateCase& c : updates) {
        Comic comic;
        comic.issueLabel = u"7"_s;
        comic.newCount = c.newCount;
        comic.unreadCount = c.unread;
        EXPECT_EQ(LibraryModel::updateLine(comic), c.line) << c.newCount << " " << c.unread;
    }
    struct SavedCase {
        qint64 page;
        QString note;
        QString line;
    };
    // A page of 0 is written as it is, although opening such a row starts at page 1. Without a
    // note the last separator is left out too. A note is isolated so that text in the other
    // writing direction cannot reorder the line around it.
    const QList<SavedCase> saved{
        {12, QString(), u"Issue 4.5 · Page 12"_s},
        {0, QString(), u"Issue 4.5 · Page 0"_s},
        {3, u"The lighthouse"_s, u"Issue 4.5 · Page 3 · "_s + bidiIsolated(u"The lighthouse")},
    };
    for (const SavedCase& c : saved) {
        Comic comic;
        comic.issueLabel = u"4.5"_s;
        comic.pageNo = c.page;
        comic.bookmarkNote = c.note;
        EXPECT_EQ(LibraryModel::savedLine(comic), c.line) << c.page;
    }

    // The loads write them into the comics' notes.
    signIn();
    run(model->load(u"saved"_s, u"recent"_s, true));
    // A loop over no comics would pass without checking anything, so the demo account must have
    // rows in each section read here.
    ASSERT_FALSE(model->items().isEmpty());
    for (const Comic& comic : model->items())
        EXPECT_EQ(comic.note, LibraryModel::savedLine(comic));
    run(model->load(u"updates"_s, u"recent"_s, true));
    ASSERT_FALSE(model->items().isEmpty());
    for (const Comic& comic : model->items())
        EXPECT_EQ(comic.note, LibraryModel::updateLine(comic));
    run(model->load(u"bookmarks"_s, u"recent"_s, true));
    ASSERT_FALSE(model->items().isEmpty());
    for (const Comic& comic : model->items())
        EXPECT_TRUE(comic.note.isEmpty());
}

// Follows one section through a first page, a last page, a refused extra page and finally a reset
// that overtakes a next page.
TEST_F(LibraryModelTest, PagesAppendAndAResetDropsTheOlderReply) {
    signIn();
    service->script(u"library"_s, pageReply({comicJson(1, u"One"_s)}, true));
    run(model->load(u"history"_s, u"recent"_s, true));
    EXPECT_EQ(ids(model->items()), QList<qint64>{1});
    EXPECT_TRUE(model->hasMore());
    // `page()` is the page to ask for next, not the one last shown: 2 after the first page, 3
    // after the second, and still 3 when there is nothing more to fetch.
    EXPECT_EQ(model->page(), 2);

    // The next page, with repeats kept as they come.
    service->script(u"library"_s, pageReply({comicJson(1, u"One"_s), comicJson(2, u"Two"_s)}, false));
    run(model->load(u"history"_s, u"recent"_s, false));
    EXPECT_EQ(ids(model->items()), (QList<qint64>{1, 1, 2}));
    EXPECT_EQ(lastParams(u"library"_s).value(u"page"_s), u"2"_s);
    EXPECT_EQ(model->page(), 3);

    // No further page: nothing is sent and nothing changes.
    service->clearRequests();
    run(model->load(u"history"_s, u"recent"_s, false));
    EXPECT_EQ(sent(u"library"_s), 0);
    EXPECT_EQ(model->page(), 3);

    // A reset while a next page is on its way: the older reply is dropped and
    // the load stays busy until the newer one answers.
    service->script(u"library"_s, pageReply({comicJson(1, u"One"_s)}, true));
    run(model->load(u"history"_s, u"recent"_s, true));
    service->script(u"library"_s, pageReply({comicJson(9, u"Late"_s)}, false, 400));
    // The overtaken page answers after 400 ms and the reset after 800 ms, so there is a moment
    // when the old reply is in and the new one is not. The checks between the two awaited tasks
    // look at that moment.
    service->script(u"library"_s, pageReply({comicJson(5, u"Fresh"_s)}, false, 800));
    const qsizetype asked = sent(u"library"_s);
    auto next = model->load(u"history"_s, u"recent"_s, false);
    // The next page's request has to be out before the reset starts. That way it takes the first
    // of the two scripted replies, and the reset overtakes a request that is really under way.
    ASSERT_TRUE(waitUntil([&] { return sent(u"library"_s) == asked + 1; }, "the next page's request"));
    // While the next page runs, another one is not asked for.
    service->clearRequests();
    run(model->load(u"history"_s, u"recent"_s, false));
    EXPECT_EQ(sent(u"library"_s), 0);
    auto reset = model->load(u"history"_s, u"recent"_s, true);
    run(std::move(next));
    EXPECT_TRUE(model->loading());
    // Comic 9 from the dropped reply must not show. The rows from before the reset are still
    // there, since a reset for the same account keeps them until its own answer comes.
    EXPECT_EQ(ids(model->items()), QList<qint64>{1});
    run(std::move(reset));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(ids(model->items()), QList<qint64>{5});
    EXPECT_FALSE(model->hasMore());
}

// Two rules meet here. Numbers that describe the account are taken even from a reply whose rows
// are out of date, but nothing at all is taken from a reply that another account asked for.
TEST_F(LibraryModelTest, UnreadCountAndListCountsComeOnlyFromTheAccountThatAsked) {
    const QJsonObject counts{{u"counts"_s, QJsonObject{{u"reading"_s, 4}, {u"planned"_s, 2}}}};
    signIn();

    // A first page of new issues sets the count even after a newer reset;
    // a list reply sets the counts even when stale.
    service->script(u"updates"_s, pageReply({comicJson(1, u"One"_s, 11)}, false, 300, {{u"unread"_s, 7}}));
    service->script(u"lists"_s, pageReply({}, false, 300, counts));
    // Each of the three loads overtakes the one before. The history is awaited first, while the
    // other two replies are held back for 300 ms, so both arrive stale: their rows are dropped and
    // their numbers kept.
    auto updates = model->load(u"updates"_s, u"recent"_s, true);
    auto lists = model->load(u"reading"_s, u"recent"_s, true);
    run(model->load(u"history"_s, u"recent"_s, true));
    run(std::move(updates));
    run(std::move(lists));
    EXPECT_EQ(shell.unreadSet, QList<qint64>{7});
    EXPECT_EQ(model->counts().value(u"reading"_s), 4);
    EXPECT_EQ(model->counts().value(u"dropped"_s), 0);
    EXPECT_NE(ids(model->items()), QList<qint64>{1}); // the history, not the stale page

    // Replies that were on their way when the account changed set nothing.
    shell.unreadSet.clear();
    // An empty object counts as present and sets all four lists to 0, so a late reply that leaked
    // its 40 or 30 would show in the checks below.
    model->applyCounts(QJsonObject{});
    service->script(u"updates"_s, pageReply({comicJson(1, u"One"_s, 11)}, false, 400, {{u"unread"_s, 9}}));
    service->script(u"lists"_s, pageReply({comicJson(77, u"Theirs"_s)}, false, 400,
                                          {{u"counts"_s, QJsonObject{{u"reading"_s, 40}}}}));
    service->script(u"lists"_s, pageReply({}, false, 400, {{u"counts"_s, QJsonObject{{u"planned"_s, 30}}}}));
    // The earlier part of the test has already sent such requests, so the wait compares with these
    // starting numbers: one more for new issues and two more for the lists, from the section and
    // from the counts.
    const qsizetype updatesAsked = sent(u"updates"_s);
    const qsizetype listsAsked = sent(u"lists"_s);
    auto lateUpdates = model->load(u"updates"_s, u"recent"_s, true);
    auto lateList = model->load(u"reading"_s, u"recent"_s, true);
    auto lateCounts = model->loadCounts();
    // All three requests must leave under the first account before it signs out. Otherwise their
    // replies would not belong to the account that is gone, and the test would prove nothing.
    ASSERT_TRUE(waitUntil(
        [&] { return sent(u"updates"_s) == updatesAsked + 1 && sent(u"lists"_s) == listsAsked + 2; },
        "the three requests to go out"));
    run(api->logout());
    signInOther();
    run(std::move(lateUpdates));
    run(std::move(lateList));
    run(std::move(lateCounts));
    EXPECT_TRUE(shell.unreadSet.isEmpty());
    EXPECT_EQ(model->counts().value(u"reading"_s), 0);
    EXPECT_EQ(model->counts().value(u"planned"_s), 0);
    EXPECT_FALSE(ids(model->items()).contains(77));
    // A load whose answer is thrown away must still end the busy state, or the screen would go on
    // loading for the new account.
    EXPECT_FALSE(model->loading());

    // The new account's first load shows none of the previous one's comics
    // while it waits.
    service->script(u"library"_s, pageReply({comicJson(1, u"One"_s)}, false));
    run(model->load(u"history"_s, u"recent"_s, true));
    EXPECT_EQ(ids(model->items()), QList<qint64>{1});
    service->script(u"library"_s, pageReply({comicJson(5, u"Five"_s)}, false, 300));
    auto other = model->load(u"history"_s, u"recent"_s, true);
    run(api->logout());
    signIn();
    auto fresh = model->load(u"history"_s, u"recent"_s, true);
    // Looked at before the new reply is awaited. Unlike a reset within one account, which keeps
    // the old rows meanwhile, comic 1 must be gone by the time this load has started.
    EXPECT_TRUE(model->items().isEmpty());
    // Both tasks are run to their end, because they work on the model that the fixture destroys
    // after the test.
    run(std::move(other));
    run(std::move(fresh));
}

TEST_F(LibraryModelTest, CountsKeepTheFourListsAndNeedAnAccountWithLists) {
    // Absent: nothing changes; present: the four keys, 0 when missing, others ignored.
    model->applyCounts(QJsonObject{{u"reading"_s, 3}, {u"planned"_s, u"5"_s}, {u"other"_s, 9}});
    // A number sent as text ("5") is read as a number, the two lists that were not sent become 0,
    // and the unknown key is dropped.
    const QHash<QString, qint64> expected{
        {u"reading"_s, 3}, {u"planned"_s, 5}, {u"completed"_s, 0}, {u"dropped"_s, 0}};
    EXPECT_EQ(model->counts(), expected);
    model->applyCounts(std::nullopt);
    EXPECT_EQ(model->counts(), expected);

    // A list reply without counts leaves them.
    signIn();
    service->script(u"lists"_s, pageReply({}, false));
    run(model->load(u"planned"_s, u"recent"_s, true));
    EXPECT_EQ(model->counts(), expected);

    // The service's own counts for the account.
    service->clearRequests();
    run(model->loadCounts());
    // There is no separate request for the counts: they come with a reply for the reading list.
    EXPECT_EQ(sent(u"lists"_s), 1);
    EXPECT_EQ(lastParams(u"lists"_s).value(u"status"_s), u"reading"_s);
    EXPECT_EQ(lastParams(u"lists"_s).value(u"sort"_s), u"recent"_s);
    EXPECT_EQ(model->counts().value(u"reading"_s), 3);
    EXPECT_EQ(model->counts().value(u"dropped"_s), 0);
    // A failure keeps them.
    service->script(u"lists"_s, HttpReply::error(500, u"Down"_s));
    run(model->loadCounts());
    EXPECT_EQ(model->counts().value(u"reading"_s), 3);
    // The counts are loaded in the background, so their failure is not told to the user.
    EXPECT_TRUE(shell.toasts.isEmpty());

    // Without the lists flag, or signed out: empty, and nothing is asked.
    struct Case {
        const char* name;
        bool signedIn;
        bool features;
    };
    // Each case takes away one condition. The second turns the lists flag on again before signing
    // out, so that being signed out is the sole reason for its empty result.
    for (const Case& c : {Case{"no lists", true, false}, Case{"signed out", false, true}}) {
        QJsonObject flags = service->flags();
        flags.insert(u"features"_s, c.features);
        service->setFlags(flags);
        if (!c.signedIn)
            run(api->logout());
        run(api->bootstrap(true)); // the flags come with the session
        // Gives the model a count to lose. The empty result below then shows that `loadCounts`
        // cleared it, not that there was nothing to begin with.
        model->applyCounts(QJsonObject{{u"reading"_s, 1}});
        service->clearRequests();
        run(model->loadCounts());
        EXPECT_EQ(sent(u"lists"_s), 0) << c.name;
        EXPECT_TRUE(model->counts().isEmpty()) << c.name;
    }
}

// A failed first page leaves nothing to show, so its message goes to `error()` for the screen and
// no toast appears. A failed later page does the opposite: a toast, no `error()`, and the rows
// stay.
TEST_F(LibraryModelTest, FailuresOfFirstAndLaterPages) {
    signIn();
    // A failed first page empties the list and keeps the message.
    service->script(u"library"_s, pageReply({comicJson(1, u"One"_s)}, true));
    run(model->load(u"bookmarks"_s, u"recent"_s, true));
    service->script(u"library"_s, HttpReply::error(500, u"The shelf fell over"_s));
    run(model->load(u"bookmarks"_s, u"recent"_s, true));
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_EQ(model->error(), u"The shelf fell over"_s);
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(shell.toasts.isEmpty());

    // A later page that fails keeps what is shown, says so, and is asked for again.
    service->script(u"library"_s, pageReply({comicJson(1, u"One"_s)}, true));
    run(model->load(u"bookmarks"_s, u"recent"_s, true));
    EXPECT_FALSE(model->error());
    service->script(u"library"_s, HttpReply::error(503, u"Busy"_s));
    run(model->load(u"bookmarks"_s, u"recent"_s, false));
    EXPECT_EQ(ids(model->items()), QList<qint64>{1});
    ASSERT_EQ(shell.toasts.size(), 1);
    EXPECT_EQ(shell.toasts[0].text, u"Busy"_s);
    EXPECT_TRUE(shell.toasts[0].isError);
    EXPECT_FALSE(model->error());
    // The page number moves on only after a success, so asking again repeats page 2 instead of
    // skipping it.
    EXPECT_EQ(model->page(), 2);
    EXPECT_TRUE(model->hasMore());
    service->clearRequests();
    run(model->load(u"bookmarks"_s, u"recent"_s, false));
    EXPECT_EQ(lastParams(u"library"_s).value(u"page"_s), u"2"_s);

    // Unreachable: the connection message.
    service->fault(u"library"_s, demo::Fault::dropped());
    // A dropped connection brings no message from the service, so the model has to supply its own
    // text.
    run(model->load(u"bookmarks"_s, u"recent"_s, true));
    service->clearFaults();
    EXPECT_EQ(model->error(), u"Connection unavailable. Check your internet and try again."_s);
}

// Rows are matched by issue and page together. Comic 2 shares just the issue (11) and comic 3 just
// the page (4) with the removed row, so both stay, while both rows at issue 11, page 4 go.
TEST_F(LibraryModelTest, RemovingASavedPage) {
    signIn();
    service->script(u"page_bookmarks"_s,
                    pageReply({comicJson(1, u"One"_s, 11, 4), comicJson(2, u"Two"_s, 11, 5),
                               comicJson(1, u"One again"_s, 11, 4), comicJson(3, u"Three"_s, 12, 4)},
                              false));
    run(model->load(u"saved"_s, u"recent"_s, true));
    ASSERT_EQ(model->items().size(), 4);

    // Every row of that issue and page goes, the others keep their order.
    service->clearRequests();
    service->script(u"page_bookmark"_s, HttpReply::json({{u"saved"_s, false}}));
    run(model->removeSavedPage(model->items().first()));
    const demo::Params params = lastParams(u"page_bookmark"_s);
    EXPECT_EQ(params.value(u"chapter_id"_s), u"11"_s);
    EXPECT_EQ(params.value(u"page_no"_s), u"4"_s);
    // Saving and removing use the same action; "0" asks for the removal.
    EXPECT_EQ(params.value(u"save"_s), u"0"_s);
    EXPECT_EQ(ids(model->items()), (QList<qint64>{2, 3}));
    ASSERT_EQ(shell.toasts.size(), 1);
    EXPECT_EQ(shell.toasts[0].text, u"Saved page removed"_s);
    EXPECT_FALSE(shell.toasts[0].isError);

    // A failure keeps the row and says why.
    service->script(u"page_bookmark"_s, HttpReply::error(500, u"Not now"_s));
    run(model->removeSavedPage(model->items().first()));
    EXPECT_EQ(ids(model->items()), (QList<qint64>{2, 3}));
    EXPECT_EQ(shell.toasts.last().text, u"Not now"_s);
    EXPECT_TRUE(shell.toasts.last().isError);

    // Once another section is shown its rows at the same issue and page stay.
    service->script(u"page_bookmark"_s, [] {
        HttpReply r = HttpReply::json({{u"saved"_s, false}});
        r.delayMs = 300;
        return r;
    }());
    // A copy, because the history load below replaces the list this comic comes from.
    const Comic saved = model->items().first();
    auto removal = model->removeSavedPage(saved);
    service->script(u"library"_s, pageReply({comicJson(2, u"Two"_s, 11, 5)}, false));
    // The history arrives while the removal's reply is held back for 300 ms. Its one row has the
    // same issue 11 and page 5 as the removed page, so a removal that did not look at the current
    // section would delete it.
    run(model->load(u"history"_s, u"recent"_s, true));
    run(std::move(removal));
    EXPECT_EQ(ids(model->items()), QList<qint64>{2});
    EXPECT_EQ(shell.toasts.last().text, u"Saved page removed"_s);
}

TEST_F(LibraryModelTest, DownloadsSectionScansTheStoreOffTheGuiThread) {
    const qint64 first = smallIssue(0);
    const qint64 second = smallIssue(1);
    // `smallIssue` returns 0 when the catalog has no issue of that rank.
    ASSERT_GT(second, 0);
    run(model->load(u"downloads"_s, u"recent"_s, true));
    EXPECT_TRUE(model->downloads().isEmpty());
    EXPECT_EQ(model->downloadBytes(), 0);

    downloadNow(first);
    spin(30); // time passes: the saved times are the manifests' modification times
    downloadNow(second);
    service->script(u"library"_s, pageReply({comicJson(1, u"One"_s)}, true));
    signIn();
    // Leaves rows and a further page behind, so the later checks show that the downloads section
    // clears both.
    run(model->load(u"history"_s, u"recent"_s, true));
    ASSERT_FALSE(model->items().isEmpty());

    // The task is started while the pool is held and awaited after it is free again, so it has to
    // outlive the block. The scan needs that pool: awaited inside, it could not end.
    std::optional<QCoro::Task<>> scan;
    {
        // The pool held, so a quick scan cannot end before the load returns.
        test::BusyGlobalPool busy;
        ASSERT_TRUE(busy.started);
        scan = model->load(u"downloads"_s, u"recent"_s, true);
        EXPECT_TRUE(model->loading());
    }
    run(std::move(*scan));
    EXPECT_FALSE(model->loading());
    ASSERT_EQ(model->downloads().size(), 2);
    EXPECT_EQ(model->downloads()[0].id, second); // newest first
    EXPECT_EQ(model->downloads()[1].id, first);
    EXPECT_EQ(model->downloadBytes(), folderSize(downloads->directory()));
    EXPECT_GT(model->downloadBytes(), 0);
    EXPECT_TRUE(model->items().isEmpty());
    // One load of the section: no second page.
    EXPECT_FALSE(model->hasMore());

    // A scan overtaken by a newer load changes nothing.
    auto stale = model->load(u"downloads"_s, u"recent"_s, true);
    // One folder goes while the older scan is still pending. The history load then overtakes that
    // scan, so the model keeps the two items it already had, and the next load of the section
    // finds the one that is left.
    downloads->remove(first);
    run(model->load(u"history"_s, u"recent"_s, true));
    run(std::move(stale));
    EXPECT_EQ(model->downloads().size(), 2);
    run(model->load(u"downloads"_s, u"recent"_s, true));
    ASSERT_EQ(model->downloads().size(), 1);
    EXPECT_EQ(model->downloads()[0].id, second);
}

} // namespace
} // namespace ludora::test
