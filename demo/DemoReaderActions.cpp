// The reader's actions of the demo service: an issue's pages, its dialogue
// text and panels, character tags and comment counts, and reading positions.
#include "demo/DemoRandom.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

const QString kNoIssue = u"This issue doesn’t exist or was removed."_s;

QJsonArray boxJson(const QRect& box) {
    return QJsonArray{box.x(), box.y(), box.width(), box.height()};
}

HttpReply chapter(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const DemoIssue* issue = cat.issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const DemoComic& comic = *cat.comic(issue->comicId);
    // Fresh addresses differ from the earlier ones, as signed addresses of a
    // real picture host would.
    const QString fresh =
        ctx.param(u"refresh"_s) == u"1"_s ? u"?v="_s + DemoService::randomToken(6) : QString();
    QJsonArray pages;
    QJsonArray thumbs;
    for (int n = 1; n <= issue->pageCount; ++n) {
        pages.append(QString(s.mediaUrl(cat.pagePath(*issue, n)) + fresh));
        thumbs.append(s.mediaUrl(DemoCatalog::thumbPath(*issue, n)));
    }
    const DemoIssue* previous = cat.issueOf(issue->comicId, issue->number - 1);
    const DemoIssue* next = cat.issueOf(issue->comicId, issue->number + 1);
    QJsonObject reply{
        {u"id"_s, issue->id},
        {u"comic_id"_s, comic.id},
        {u"comic_title"_s, comic.title},
        {u"cover"_s, s.mediaUrl(DemoCatalog::coverPath(comic.id))},
        {u"title"_s, issue->title},
        {u"number_label"_s, issue->label},
        {u"previous"_s, previous ? previous->id : 0},
        {u"next"_s, next ? next->id : 0},
        {u"next_label"_s, next ? next->label : QString()},
        {u"pages"_s, pages},
        {u"thumbs"_s, thumbs},
        {u"saved_pages"_s, QJsonArray()},
        {u"comment_count"_s, issue->commentCount},
        {u"comments_enabled"_s, issue->commentsEnabled},
    };
    if (comic.rating)
        reply.insert(u"rating"_s, comic.numbersAsText ? QJsonValue(QString::number(*comic.rating, 'f', 2))
                                                      : QJsonValue(*comic.rating));
    return HttpReply::json(reply);
}

HttpReply pageText(ActionContext& ctx) {
    const DemoCatalog& cat = ctx.service.catalog();
    const DemoIssue* issue = cat.issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    if (issue->textStatus != u"ready"_s)
        return HttpReply::json({{u"status"_s, issue->textStatus}});
    QJsonObject pages;
    QJsonObject panels;
    for (int n = 1; n <= issue->pageCount; ++n) {
        const DemoPage page = cat.page(*issue, n);
        QJsonArray bubbles;
        for (const DemoBubble& b : page.bubbles)
            bubbles.append(QJsonObject{
                {u"t"_s, b.raw}, {u"b"_s, boxJson(b.box)}, {u"k"_s, b.sfx ? u"sfx"_s : u"speech"_s}});
        QJsonArray boxes;
        for (const DemoPanel& p : page.panels)
            boxes.append(boxJson(p.box));
        pages.insert(QString::number(n), bubbles);
        panels.insert(QString::number(n), boxes);
    }
    return HttpReply::json({{u"status"_s, u"ready"_s}, {u"pages"_s, pages}, {u"panels"_s, panels}});
}

HttpReply readerExtras(ActionContext& ctx) {
    const DemoCatalog& cat = ctx.service.catalog();
    const DemoIssue* issue = cat.issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const DemoComic& comic = *cat.comic(issue->comicId);
    QJsonObject cast;
    QJsonObject comments;
    for (int n = 1; n <= issue->pageCount; ++n) {
        const DemoPage page = cat.page(*issue, n);
        // Readers tagged some of the named characters drawn on the page.
        DemoRandom rng = DemoRandom::of({6, quint64(issue->id), quint64(n)});
        QJsonArray tags;
        for (const DemoPanel& p : page.panels) {
            for (const DemoFigure& f : p.figures) {
                if (f.character < 0 || !rng.chance(0.6))
                    continue;
                const DemoCharacter& who = comic.cast[f.character];
                tags.append(
                    QJsonObject{{u"id"_s, who.id}, {u"name"_s, who.name}, {u"box"_s, boxJson(f.box)}});
            }
        }
        if (!tags.isEmpty())
            cast.insert(QString::number(n), tags);
        // The generated counts and what was posted in this run.
        QMap<int, int> byPanel = page.panelComments;
        const QMap<int, int> posted = ctx.service.comments().postedCounts(issue->id, n);
        for (auto it = posted.cbegin(); it != posted.cend(); ++it)
            byPanel[it.key()] += it.value();
        if (!byPanel.isEmpty()) {
            QJsonObject counts;
            for (auto it = byPanel.cbegin(); it != byPanel.cend(); ++it)
                counts.insert(QString::number(it.key()), it.value());
            comments.insert(QString::number(n), counts);
        }
    }
    return HttpReply::json({{u"cast"_s, cast}, {u"panel_comments"_s, comments}});
}

HttpReply progress(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to keep your place across devices."_s);
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const qint64 page = replies::idParam(ctx, u"page_no"_s);
    if (page < 1)
        return replies::badRequest(u"That page doesn’t exist."_s);
    s.reading().record(ctx.session.userId, *issue, int(std::min<qint64>(page, issue->pageCount)),
                       QDateTime::currentDateTimeUtc());
    return HttpReply::json({{u"ok"_s, true}});
}

// The first pages of an issue, for a reader about to reach it.
HttpReply chapterPeek(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const DemoIssue* issue = cat.issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const qint64 count = std::clamp<qint64>(ctx.intParam(u"count"_s, 3), 0, issue->pageCount);
    QJsonArray pages;
    for (int n = 1; n <= count; ++n)
        pages.append(s.mediaUrl(cat.pagePath(*issue, n)));
    return HttpReply::json({{u"pages"_s, pages}});
}

HttpReply markRead(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to keep track of what you read."_s);
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const bool read = ctx.param(u"read"_s) != u"0"_s;
    // With upto=1 every earlier issue of the comic counts as read too.
    QList<const DemoIssue*> issues{issue};
    if (ctx.param(u"upto"_s) == u"1"_s) {
        for (int n = 1; n < issue->number; ++n)
            if (const DemoIssue* earlier = s.catalog().issueOf(issue->comicId, n))
                issues.append(earlier);
    }
    for (const DemoIssue* each : std::as_const(issues))
        s.reading().record(ctx.session.userId, *each, read ? each->pageCount : 1,
                           QDateTime::currentDateTimeUtc());
    return HttpReply::json({{u"ok"_s, true}});
}

HttpReply heartbeat(ActionContext&) {
    return HttpReply::json({{u"ok"_s, true}});
}

} // namespace

void registerReaderActions(DemoService& service) {
    service.addAction(u"chapter_peek"_s, chapterPeek);
    service.addAction(u"mark_read"_s, markRead);
    service.addAction(u"heartbeat"_s, heartbeat);
    service.addAction(u"chapter"_s, chapter);
    service.addAction(u"page_text"_s, pageText);
    service.addAction(u"reader_extras"_s, readerExtras);
    service.addAction(u"progress"_s, progress);
}

void seedDemoReading(DemoService& service, int userId) {
    const DemoCatalog& cat = service.catalog();
    const QList<const DemoComic*> latest = cat.latest();
    for (qsizetype i = 0; i < latest.size() && i < 5; ++i)
        service.reading().follow(userId, latest[i]->id);
    // One issue finished, one half read, so new issues show both states.
    if (!latest.isEmpty() && latest[0]->issueIds.size() >= 2) {
        const DemoIssue* done = cat.issue(latest[0]->issueIds[latest[0]->issueIds.size() - 2]);
        service.reading().record(userId, *done, done->pageCount, cat.now().addDays(-2));
    }
    if (latest.size() > 1 && !latest[1]->issueIds.isEmpty()) {
        const DemoIssue* reading = cat.issue(latest[1]->issueIds.last());
        service.reading().record(userId, *reading, std::min(4, reading->pageCount), cat.now().addSecs(-3600));
    }
}

} // namespace ludora::demo
