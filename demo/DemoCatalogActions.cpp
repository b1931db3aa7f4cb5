// The catalog actions of the demo service: front page, a comic's details
// and its issue list, and the new issues of followed comics.
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

// Issues in one reply of the chapters action. A comic with 75 issues takes three replies, of 30,
// 30 and 15.
constexpr int kChaptersPageSize = 30;
constexpr int kUpdatesPageSize = 20;
// Kept in seconds, 1,209,600 of them, because updates() hands it to addSecs().
constexpr qint64 kNewIssueWindow = qint64(14) * 86400; // an issue counts as new for two weeks

HttpReply home(ActionContext& ctx) {
    DemoService& s = ctx.service;
    QJsonArray featured;
    for (const DemoComic* c : s.catalog().featured())
        featured.append(replies::comicWithPosition(s, ctx, *c));
    // The popular list sits one level deeper than the other two, under "week", so that it can
    // carry its own origin line.
    const QJsonObject week{{u"items"_s, replies::comics(s, s.catalog().popular())},
                           {u"origin"_s, u"Most read this week"_s}};
    return HttpReply::json({{u"featured"_s, featured},
                            {u"popular"_s, QJsonObject{{u"week"_s, week}}},
                            {u"latest"_s, replies::comics(s, s.catalog().latest())}});
}

HttpReply detail(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoComic* c = s.catalog().comic(replies::idParam(ctx, u"id"_s));
    if (!c)
        return replies::notFound(u"This comic doesn’t exist or was removed."_s);
    // 0 stands for a guest from here on. The reading calls get it as a user id, and the progress
    // block below is left out for it.
    const int user = ctx.user() ? ctx.session.userId : 0;
    QJsonArray readIds;
    for (qint64 id : s.reading().readIds(s.catalog(), user, c->id))
        readIds.append(id);
    // "first_chapter" is 0 when the comic has no issues, so 0 there means there is nothing to
    // open. "saved" is the same for every reader, signed in or not.
    QJsonObject reply{
        {u"comic"_s, replies::comic(s, *c)},
        {u"saved"_s, false},
        {u"read_ids"_s, readIds},
        {u"first_chapter"_s, c->issueIds.isEmpty() ? 0 : c->issueIds.first()},
        {u"chapter_count"_s, qint64(c->issueIds.size())},
    };
    if (user) {
        // "progress" is added only when a position exists. Its absence tells the client that the
        // reader hasn't started the comic.
        if (const auto pos = s.reading().latestIn(s.catalog(), user, c->id)) {
            const DemoIssue* issue = s.catalog().issue(pos->chapterId);
            reply.insert(u"progress"_s, QJsonObject{{u"chapter_id"_s, pos->chapterId},
                                                    {u"page_no"_s, pos->page},
                                                    {u"issue_label"_s, issue ? issue->label : QString()},
                                                    {u"updated_at"_s, replies::timeText(pos->at)}});
        }
    }
    return HttpReply::json(reply);
}

HttpReply chapters(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoComic* c = s.catalog().comic(replies::idParam(ctx, u"id"_s));
    if (!c)
        return replies::notFound(u"This comic doesn’t exist or was removed."_s);
    const QString q = ctx.param(u"q"_s).trimmed();
    QList<const DemoIssue*> list;
    for (const DemoIssue* issue : s.catalog().issuesOf(c->id)) {
        // An empty search keeps every issue. Otherwise a match anywhere in the label or title is
        // enough: "12" finds "12", "12.5" and "112".
        if (q.isEmpty() || issue->label.contains(q, Qt::CaseInsensitive) ||
            issue->title.contains(q, Qt::CaseInsensitive))
            list.append(issue);
    }
    // Reversing has to come after filtering and before paging, so that page 1 of a descending list
    // starts at the far end of the whole list and not of one page.
    if (ctx.param(u"order"_s) == u"desc"_s)
        std::reverse(list.begin(), list.end());
    const int user = ctx.user() ? ctx.session.userId : 0;
    return HttpReply::json(
        replies::paged(list, replies::pageParam(ctx), kChaptersPageSize, [&s, user](const DemoIssue* issue) {
            // The test for user 0 comes first, so a guest gets false for each issue without the
            // reading store being asked.
            return QJsonObject{{u"id"_s, issue->id},
                               {u"number_label"_s, issue->label},
                               {u"title"_s, issue->title},
                               {u"read"_s, user != 0 && s.reading().isRead(user, *issue)}};
        }));
}

// New issues of the comics the user follows or reads, newest first.
HttpReply updates(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to see new issues of your comics."_s);
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const int user = ctx.session.userId;
    // Counted back from the catalog's own clock, which release times are also based on, and not
    // from the current time. An issue released exactly at this moment still counts as new.
    const QDateTime since = cat.now().addSecs(-kNewIssueWindow);

    struct Entry {
        const DemoComic* comic;
        const DemoIssue* newest;
        int fresh;
        int unread;
    };
    QList<Entry> entries;
    int unreadTotal = 0;
    for (int comicId : s.reading().followed(cat, user)) {
        const DemoComic* c = cat.comic(comicId);
        if (!c)
            continue;
        Entry e{c, nullptr, 0, 0};
        for (const DemoIssue* issue : cat.issuesOf(comicId)) {
            if (issue->released < since)
                continue;
            // Each later match replaces the one before, so the last new issue in the order of
            // issuesOf() is the one that stays.
            e.newest = issue;
            ++e.fresh;
            if (!s.reading().isRead(user, *issue))
                ++e.unread;
        }
        // Comics without a new issue are dropped here. The sort and the reply below read through
        // newest without a check and depend on this.
        if (e.newest) {
            entries.append(e);
            unreadTotal += e.unread;
        }
    }
    // The order is by the id of the newest issue, largest first; release times aren't compared.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.newest->id > b.newest->id; });
    QJsonObject reply =
        replies::paged(entries, replies::pageParam(ctx), kUpdatesPageSize, [&s](const Entry& e) {
            QJsonObject o = replies::comic(s, *e.comic);
            o.insert(u"chapter_id"_s, e.newest->id);
            o.insert(u"issue_label"_s, e.newest->label);
            o.insert(u"page_count"_s, e.newest->pageCount);
            o.insert(u"new_count"_s, e.fresh);
            o.insert(u"unread_count"_s, e.unread);
            return o;
        });
    // Summed over all entries before paging, so the total is the same on every page of the reply.
    reply.insert(u"unread"_s, unreadTotal);
    return HttpReply::json(reply);
}

} // namespace

// The handlers above are local to this source file. This wrapper makes the detail reply callable
// from other sources.
HttpReply catalogDetail(ActionContext& ctx) {
    return detail(ctx);
}

void registerCatalogActions(DemoService& service) {
    service.addAction(u"home"_s, home);
    service.addAction(u"detail"_s, detail);
    service.addAction(u"chapters"_s, chapters);
    service.addAction(u"updates"_s, updates);
}

} // namespace ludora::demo
