// The comment actions of the demo service: a comic's discussion page by
// page, the comments on one page or panel, posting and reporting.
#include "demo/DemoComments.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

const QString kNoComic = u"This comic doesn’t exist or was removed."_s;
const QString kNoIssue = u"This issue doesn’t exist or was removed."_s;

// Counts user-perceived characters, so an accented letter built from two code points is one. The
// finder gives -1 at the end of the text, which stops the loop; an empty text gives 0.
qsizetype characters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

bool commentsEnabled(const DemoCatalog& catalog, const DemoComic& comic) {
    // A single issue with comments turned off closes the whole comic, including its general
    // discussion. A comic without issues counts as open.
    for (qint64 id : comic.issueIds) {
        if (const DemoIssue* issue = catalog.issue(id); issue && !issue->commentsEnabled)
            return false;
    }
    return true;
}

// The furthest issue this reader has reached in a comic: their positions when
// signed in, the guest's open issue, and at least the first.
int reachedNumber(const ActionContext& ctx, const DemoComic& comic) {
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    // Starts at 1, and each source below can only raise it. A reader with no history has therefore
    // reached the first issue.
    int reached = 1;
    if (ctx.user()) {
        if (const auto pos = s.reading().latestIn(cat, ctx.session.userId, comic.id)) {
            if (const DemoIssue* issue = cat.issue(pos->chapterId))
                reached = std::max(reached, issue->number);
        }
        // The latest position may lie in an early issue that is being reread. Going through the
        // issues already read keeps the furthest one: a position in issue 2 with issue 7 read
        // gives 7.
        for (qint64 id : s.reading().readIds(cat, ctx.session.userId, comic.id)) {
            if (const DemoIssue* issue = cat.issue(id))
                reached = std::max(reached, issue->number);
        }
    }
    // The parameter counts for signed-in readers as well. An issue of another comic is ignored, as
    // its number says nothing about this one.
    if (const DemoIssue* guest = cat.issue(replies::idParam(ctx, u"guest_chapter"_s));
        guest && guest->comicId == comic.id)
        reached = std::max(reached, guest->number);
    return reached;
}

QJsonObject commentJson(const DemoCatalog& catalog, const DemoComment& c, int reached) {
    // "ahead" starts as false and is changed only for a comment tied to an issue. The body is sent
    // either way; the flag leaves it to the client to cover it.
    QJsonObject o{{u"id"_s, c.id},     {u"name"_s, c.name},
                  {u"body"_s, c.body}, {u"spoiler"_s, c.spoiler},
                  {u"ahead"_s, false}, {u"created_at"_s, replies::timeText(c.created)}};
    if (const DemoIssue* issue = c.issueId ? catalog.issue(c.issueId) : nullptr) {
        o.insert(u"issue"_s, QJsonObject{{u"id"_s, issue->id}, {u"label"_s, issue->label}});
        // With issue 4 reached, a comment on issue 5 is ahead and one on issue 4 isn't.
        o.insert(u"ahead"_s, issue->number > reached);
    }
    // Page 0 means the comment isn't tied to a page, and both keys are then left out.
    if (c.page > 0) {
        o.insert(u"page_no"_s, c.page);
        o.insert(u"panel_no"_s, c.panel);
    }
    return o;
}

HttpReply comments(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoComic* comic = s.catalog().comic(replies::idParam(ctx, u"id"_s));
    if (!comic)
        return replies::notFound(kNoComic);
    // Worked out once, before paging, since it goes through the reading history and is the same
    // for each comment in the reply.
    const int reached = reachedNumber(ctx, *comic);
    const QList<DemoComment> all = s.comments().series(s.catalog(), comic->id);
    QJsonObject reply =
        replies::paged(all, replies::pageParam(ctx), DemoComments::kPageSize,
                       [&](const DemoComment& c) { return commentJson(s.catalog(), c, reached); });
    reply.insert(u"enabled"_s, commentsEnabled(s.catalog(), *comic));
    return HttpReply::json(reply);
}

HttpReply panelComments(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const qint64 page = replies::idParam(ctx, u"page_no"_s);
    // The range is checked while the number is still 64 bits wide. A huge value is refused here
    // instead of wrapping into a valid page in the cast below.
    if (page < 1 || page > issue->pageCount)
        return replies::badRequest(u"That page doesn’t exist."_s);
    // The cap is also applied before the cast, so a large panel number can't overflow an int.
    const int panel = int(std::min<qint64>(replies::idParam(ctx, u"panel_no"_s), 99));
    QJsonArray items;
    // The issue's own number is passed as the one reached: someone looking at its pages shouldn't
    // have comments on it marked as ahead.
    for (const DemoComment& c : s.comments().part(s.catalog(), *issue, int(page), panel))
        items.append(commentJson(s.catalog(), c, issue->number));
    return HttpReply::json({{u"items"_s, items}});
}

HttpReply comment(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in to join the discussion."_s);
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const DemoComic* comic = cat.comic(replies::idParam(ctx, u"id"_s));
    if (!comic)
        return replies::notFound(kNoComic);
    const qint64 chapterId = replies::idParam(ctx, u"chapter_id"_s);
    const DemoIssue* issue = chapterId ? cat.issue(chapterId) : nullptr;
    // Id 0 means a comment on the comic as a whole. Any other id has to be an issue of this comic;
    // a wrong one is refused, not turned into a general comment.
    if (chapterId && (!issue || issue->comicId != comic->id))
        return replies::notFound(kNoIssue);
    if (!commentsEnabled(cat, *comic))
        return HttpReply::error(403, u"New comments are turned off for this comic."_s, u"COMMENTS_CLOSED"_s);
    const QString body = ctx.param(u"body"_s).trimmed();
    // Measured after trimming, so spaces at the ends don't help to reach the minimum or count
    // towards the maximum.
    const qsizetype length = characters(body);
    if (length < 3)
        return replies::badRequest(u"Write at least 3 characters."_s);
    if (length > DemoComments::kMaxCharacters)
        return replies::badRequest(u"Comments can be at most 2000 characters."_s);

    DemoComment c;
    c.comicId = comic->id;
    c.issueId = issue ? issue->id : 0;
    if (issue) {
        // A page out of range is moved to the nearest end here, while panelComments() refuses it:
        // page 30 of a 24-page issue is stored as 24. Page 0 stays 0 and means the issue as a
        // whole.
        c.page = int(std::clamp<qint64>(replies::idParam(ctx, u"page_no"_s), 0, issue->pageCount));
        // A panel only has meaning on a page, so it is dropped when there is none.
        c.panel = c.page > 0 ? int(std::min<qint64>(replies::idParam(ctx, u"panel_no"_s), 99)) : 0;
    }
    c.name = user->name;
    c.body = body;
    c.spoiler = ctx.param(u"spoiler"_s) == u"1"_s;
    c.created = QDateTime::currentDateTimeUtc();
    c.userId = user->id;
    // Links wait for a moderator, as on the real service.
    const bool held =
        body.contains(u"http"_s, Qt::CaseInsensitive) || body.contains(u"www."_s, Qt::CaseInsensitive);
    // A held comment is stored too, but the reply then carries only a message and no comment, so
    // the client has nothing to add to its list.
    const DemoComment& kept = s.comments().add(c, held);
    if (held)
        return HttpReply::json(
            {{u"ok"_s, true}, {u"message"_s, u"Thanks! Comments with links wait for moderation."_s}});
    // The comment's own issue counts as reached, so the writer never gets it back marked as ahead.
    // For a general comment the value isn't used.
    return HttpReply::json(
        {{u"ok"_s, true}, {u"comment"_s, commentJson(cat, kept, issue ? issue->number : 1)}});
}

HttpReply report(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in to report comments."_s);
    DemoService& s = ctx.service;
    const qint64 id = replies::idParam(ctx, u"comment_id"_s);
    if (!s.comments().find(s.catalog(), id))
        return replies::notFound(u"That comment isn’t there any more."_s);
    const QString reason = ctx.param(u"reason"_s).trimmed();
    if (reason.isEmpty())
        return replies::badRequest(u"Say what’s wrong with the comment."_s);
    if (characters(reason) > DemoComments::kMaxReportCharacters)
        return replies::badRequest(u"Keep the report under 500 characters."_s);
    // A false result means this account had reported the comment before. The answer is still ok,
    // with another message, so repeating a report isn't an error to the client.
    if (!s.comments().report(id, user->id, reason))
        return HttpReply::json({{u"ok"_s, true}, {u"message"_s, u"You already reported this comment."_s}});
    return HttpReply::json({{u"ok"_s, true}, {u"message"_s, u"Thanks — a moderator will review it."_s}});
}

} // namespace

// Ties the action names to the handlers above. "comments" reads a discussion and "comment" adds to
// it.
void registerCommentActions(DemoService& service) {
    service.addAction(u"comments"_s, comments);
    service.addAction(u"panel_comments"_s, panelComments);
    service.addAction(u"comment"_s, comment);
    service.addAction(u"report"_s, report);
}

} // namespace ludora::demo
