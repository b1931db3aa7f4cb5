// The demo service's comment actions answer as the screens read them.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoCatalogCases.h"
#include "service/CommentItem.h"
#include "service/JsonReaders.h"
#include "service/ReaderExtras.h"
#include "service/TextFunctions.h"

#include <QJsonArray>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Exercises reading, posting, counting and reporting of comments, parsing replies with the same
// readers the app's model types offer. Inputs are picked by searching the catalogue for a comic or
// issue with the needed properties, so the tests name no fixed comic except the broken one.
// Reading works without an account while posting and reporting do not, which is why signIn() often
// comes in the middle of a test, after the 401 check.
class DemoCommentActions : public DemoFixture {
protected:
    QJsonObject call(const QString& action, const Params& params = {}) {
        return run(api->call(action, params));
    }
    // For calls that must be refused. An unexpected success is recorded as a failure naming the
    // action, and the default ApiError returned then lets the caller's comparisons still run.
    ApiError failure(const QString& action, const Params& params) {
        try {
            call(action, params);
        } catch (const ApiError& e) {
            return e;
        }
        ADD_FAILURE() << action.toStdString() << " succeeded";
        return {};
    }
    QList<CommentItem> items(const QJsonObject& reply) {
        QList<CommentItem> out;
        for (const QJsonObject& o : jsonDictArray(reply, "items"))
            out.append(CommentItem::fromJson(o));
        return out;
    }
    // Finds the first comic with over 20 comments and at least three issues. At 8 comments a page,
    // 21 comments already fill three pages, so page 1 always has a successor. The broken comic is
    // skipped because it takes no new comments. The reference points into the service's catalogue.
    const demo::DemoComic& talkative() const {
        for (const demo::DemoComic& c : service->catalog().comics())
            if (c.discussion > 20 && c.issueIds.size() >= 3 && c.id != demo::cases::kBrokenComic)
                return c;
        throw std::runtime_error("no such comic");
    }
    // Builds the parameters for page n. guest is the issue a reader without an account has
    // reached; with the default 0 the first page holds comments that count as ahead.
    Params page(const demo::DemoComic& c, int n, qint64 guest = 0) {
        return {{u"id"_s, QString::number(c.id)},
                {u"page"_s, QString::number(n)},
                {u"guest_chapter"_s, QString::number(guest)}};
    }
    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }
};

TEST_F(DemoCommentActions, SmallPagesWithASpoilerAndAnAheadComment) {
    const demo::DemoComic& c = talkative();
    const QJsonObject first = call(u"comments"_s, page(c, 1));
    const QList<CommentItem> one = items(first);
    ASSERT_EQ(one.size(), 8);
    // The default passed to jsonBool is the wrong answer on purpose: a missing field reads as
    // false here and fails the check. Where false is expected below, the default is true.
    EXPECT_TRUE(jsonBool(first, "has_more", false));
    EXPECT_TRUE(jsonBool(first, "enabled", false));
    EXPECT_TRUE(std::any_of(one.cbegin(), one.cend(), [](const CommentItem& i) { return i.spoiler; }));
    EXPECT_TRUE(std::any_of(one.cbegin(), one.cend(), [](const CommentItem& i) { return i.ahead; }));
    // These are the fields a comment row is read from, and created has to be in a form
    // serverDate() can parse.
    for (const CommentItem& i : one) {
        EXPECT_GT(i.id, 0);
        EXPECT_FALSE(i.name.isEmpty());
        EXPECT_FALSE(i.issueLabel.isEmpty());
        EXPECT_TRUE(serverDate(i.created).isValid()) << i.created.toStdString();
    }
    // No id of page 2 may occur on page 1, which would happen if the pages overlapped.
    const QList<CommentItem> two = items(call(u"comments"_s, page(c, 2)));
    for (const CommentItem& i : two)
        EXPECT_TRUE(
            std::none_of(one.cbegin(), one.cend(), [&](const CommentItem& o) { return o.id == i.id; }));

    // Nothing is ahead for a reader at the newest issue.
    const QList<CommentItem> caughtUp = items(call(u"comments"_s, page(c, 1, c.issueIds.last())));
    EXPECT_TRUE(
        std::none_of(caughtUp.cbegin(), caughtUp.cend(), [](const CommentItem& i) { return i.ahead; }));

    // The last page says so.
    const int last = (c.discussion + 7) / 8;
    // The page count is rounded up: 24 comments give 31 / 8 = 3 pages, 25 give 32 / 8 = 4.
    EXPECT_FALSE(jsonBool(call(u"comments"_s, page(c, last)), "has_more", true));
    // The broken comic takes no new comments.
    const QJsonObject closed = call(u"comments"_s, {{u"id"_s, QString::number(demo::cases::kBrokenComic)}});
    EXPECT_FALSE(jsonBool(closed, "enabled", true));
}

TEST_F(DemoCommentActions, PostingRules) {
    const demo::DemoComic& c = talkative();
    // A valid comment that the cases below copy and change in one value, so a refusal can only be
    // due to that value.
    const Params comment{
        {u"id"_s, QString::number(c.id)}, {u"body"_s, u"Lovely pages"_s}, {u"spoiler"_s, u"0"_s}};
    // The comment itself is valid, so the 401 is due to the missing account alone.
    EXPECT_EQ(failure(u"comment"_s, comment).status, 401);
    signIn();
    struct Case {
        QString body;
        int status;
        QString message;
    };
    // " ab " is four characters as sent but two after trimming, just under the minimum of 3. The
    // second body is one character over the maximum of 2000.
    const Case refused[] = {
        {u" ab "_s, 400, u"Write at least 3 characters."_s},
        {QString(2001, u'y'), 400, u"Comments can be at most 2000 characters."_s},
    };
    for (const Case& r : refused) {
        Params p = comment;
        p.insert(u"body"_s, r.body);
        const ApiError e = failure(u"comment"_s, p);
        EXPECT_EQ(e.status, r.status);
        EXPECT_EQ(e.message, r.message);
    }
    Params closed = comment;
    closed.insert(u"id"_s, QString::number(demo::cases::kBrokenComic));
    // A closed discussion answers 403, unlike the 400 for a bad body.
    EXPECT_EQ(failure(u"comment"_s, closed).status, 403);

    // A link waits for a moderator and is not shown.
    Params link = comment;
    link.insert(u"body"_s, u"Read it on http://example.org"_s);
    EXPECT_TRUE(jsonString(call(u"comment"_s, link), "message").contains(u"moderation"_s));
    // New comments go to the top, as the next step shows, so a published link would be the first
    // item.
    EXPECT_NE(items(call(u"comments"_s, page(c, 1))).first().body, u"Read it on http://example.org"_s);

    // Taken: first in the discussion, with no message (the app has its own).
    const QJsonObject taken = call(u"comment"_s, comment);
    EXPECT_FALSE(taken.contains(u"message"_s));
    const CommentItem top = items(call(u"comments"_s, page(c, 1))).first();
    EXPECT_EQ(top.body, u"Lovely pages"_s);
    EXPECT_EQ(top.name, u"Demo Reader"_s);
}

TEST_F(DemoCommentActions, PagesAndPanelsCountWhatTheyList) {
    signIn();
    // A page of an issue with comments on a panel.
    const demo::DemoCatalog& cat = service->catalog();
    // Stays null until a match is found and also steers the loops: the inner break leaves only the
    // panel loop, !issue ends the page loop, and the two checks further down end the others.
    const demo::DemoIssue* issue = nullptr;
    int pageNo = 0;
    int panel = 0;
    for (const demo::DemoComic& c : cat.comics()) {
        for (qint64 id : c.issueIds) {
            const demo::DemoIssue& is = *cat.issue(id);
            for (int n = 1; n <= is.pageCount && !issue; ++n) {
                const demo::DemoPage p = cat.page(is, n);
                for (auto it = p.panelComments.cbegin(); it != p.panelComments.cend(); ++it) {
                    // Keys above 0 are panel numbers. The issue must also accept comments, since
                    // the test posts to it.
                    if (it.key() > 0 && is.commentsEnabled) {
                        issue = &is;
                        pageNo = n;
                        panel = it.key();
                        break;
                    }
                }
            }
            if (issue)
                break;
        }
        if (issue)
            break;
    }
    ASSERT_TRUE(issue);
    const Params where{{u"chapter_id"_s, QString::number(issue->id)},
                       {u"page_no"_s, QString::number(pageNo)},
                       {u"panel_no"_s, QString::number(panel)}};
    // Taken as the starting point, so the test does not depend on how many comments the catalogue
    // has on that panel.
    const int listed = int(items(call(u"panel_comments"_s, where)).size());
    const Params extrasOf{{u"chapter_id"_s, QString::number(issue->id)}};
    ReaderExtras extras = ReaderExtras::fromJson(call(u"reader_extras"_s, extrasOf));
    // Counts are kept by page and then by panel, and value() gives 0 for a missing entry. The
    // badge in the reader and the opened list have to agree.
    EXPECT_EQ(extras.comments.value(pageNo).value(panel), listed);

    // A post on that panel is listed there and counted.
    Params post{{u"id"_s, QString::number(issue->comicId)},
                {u"body"_s, u"Look at that sky"_s},
                {u"spoiler"_s, u"0"_s},
                {u"chapter_id"_s, QString::number(issue->id)},
                {u"page_no"_s, QString::number(pageNo)},
                {u"panel_no"_s, QString::number(panel)}};
    call(u"comment"_s, post);
    const QList<CommentItem> after = items(call(u"panel_comments"_s, where));
    // Stops on a wrong size, which also guards the first() below against an empty list.
    ASSERT_EQ(after.size(), listed + 1);
    EXPECT_EQ(after.first().body, u"Look at that sky"_s);
    // Fetched again because extras holds the counts as they were before the post.
    extras = ReaderExtras::fromJson(call(u"reader_extras"_s, extrasOf));
    EXPECT_EQ(extras.comments.value(pageNo).value(panel), listed + 1);
    // The whole page's list is another list.
    Params wholePage = where;
    // An empty panel_no asks for the comments on the page as a whole, where a post on one panel
    // must not appear.
    wholePage.insert(u"panel_no"_s, QString());
    for (const CommentItem& i : items(call(u"panel_comments"_s, wholePage)))
        EXPECT_NE(i.body, u"Look at that sky"_s);
}

TEST_F(DemoCommentActions, ReportsAreCountedOncePerAccount) {
    const demo::DemoComic& c = talkative();
    const qint64 id = items(call(u"comments"_s, page(c, 1))).first().id;
    const Params report{{u"comment_id"_s, QString::number(id)}, {u"reason"_s, u"Unmarked spoiler"_s}};
    EXPECT_EQ(failure(u"report"_s, report).status, 401);
    signIn();
    EXPECT_EQ(jsonString(call(u"report"_s, report), "message"), u"Thanks — a moderator will review it."_s);
    // A repeated report is not an error. It gets its own message, and the count below stays at 1.
    EXPECT_EQ(jsonString(call(u"report"_s, report), "message"), u"You already reported this comment."_s);
    EXPECT_EQ(service->comments().reportCount(id), 1);
    EXPECT_EQ(service->comments().lastReason(id), u"Unmarked spoiler"_s);

    Params tooLong = report;
    // This comment was already reported by the account, yet the answer is 400, so the length of
    // the reason is checked before the repeat.
    tooLong.insert(u"reason"_s, QString(501, u'r'));
    EXPECT_EQ(failure(u"report"_s, tooLong).status, 400);
    Params missing = report;
    // The id is beyond 32 bits but fits a qint64, so it is a well-formed number that no comment
    // has.
    missing.insert(u"comment_id"_s, u"99999999999"_s);
    EXPECT_EQ(failure(u"report"_s, missing).status, 404);
}

} // namespace
