// The reader's actions of the demo service: an issue's pages, its dialogue
// text and panels, character tags and comment counts, reading positions,
// the recap of the issue before, and what readers send back (tags, page
// reports, panel orders). Saved pages are the library's (DemoLibraryActions).
#include "demo/DemoRandom.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

const QString kNoIssue = u"This issue doesn’t exist or was removed."_s;

QJsonArray boxJson(const QRect& box) {
    return QJsonArray{box.x(), box.y(), box.width(), box.height()};
}

// A page number of the issue, or 0.
int pageOf(const ActionContext& ctx, const DemoIssue& issue) {
    // The range is checked while the number is still a qint64: narrowed first, 4294967297 would
    // wrap to 1 and pass. 0 can mean "no such page" because pages count from 1.
    const qint64 page = replies::idParam(ctx, u"page_no"_s);
    return page >= 1 && page <= issue.pageCount ? int(page) : 0;
}

const QString kNoPage = u"That page doesn’t exist."_s;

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
        // Pages and thumbnails are appended in step, so index 0 of both arrays is page 1. Only the
        // page addresses carry the refresh suffix.
        pages.append(QString(s.mediaUrl(cat.pagePath(*issue, n)) + fresh));
        thumbs.append(s.mediaUrl(DemoCatalog::thumbPath(*issue, n)));
    }
    // A guest gets an empty array, not a missing key. An account's saved pages come newest first,
    // as savedPages sorts them, not in page order.
    QJsonArray saved;
    if (ctx.user()) {
        for (const SavedPage& p : s.reading().savedPages(ctx.session.userId)) {
            if (p.chapterId == issue->id)
                saved.append(p.page);
        }
    }
    // Neighbours are found by issue number, not by id. A null lookup is sent as id 0, and for the
    // next issue also as an empty label.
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
        {u"saved_pages"_s, saved},
        {u"comment_count"_s, issue->commentCount},
        {u"comments_enabled"_s, issue->commentsEnabled},
    };
    // An unrated comic has no rating key at all. With numbersAsText 4.5 goes out as the string
    // "4.50", otherwise as a number.
    if (comic.rating)
        reply.insert(u"rating"_s, comic.numbersAsText ? QJsonValue(QString::number(*comic.rating, 'f', 2))
                                                      : QJsonValue(*comic.rating));
    return HttpReply::json(reply);
}

// Both objects are keyed by the page number as text, from "1" up, so one key finds a page's
// bubbles and its panel boxes. A page without bubbles still gets an empty array.
HttpReply pageText(ActionContext& ctx) {
    const DemoCatalog& cat = ctx.service.catalog();
    const DemoIssue* issue = cat.issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    // For a status other than "ready" the reply holds that status alone: pages and panels are
    // absent, not empty.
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

// Merges what the catalog generates with what readers added in this run. Unlike in pageText, a
// page with nothing to show is left out of the object.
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
                // The character is an index into the comic's cast, negative for an unnamed figure.
                // That test comes first, so unnamed figures use up no random number; swapping the
                // two would change which characters are tagged. The seed holds the issue id and
                // page number, so repeated requests tag the same ones, about 60% of the named
                // figures.
                if (f.character < 0 || !rng.chance(0.6))
                    continue;
                const DemoCharacter& who = comic.cast[f.character];
                tags.append(
                    QJsonObject{{u"id"_s, who.id}, {u"name"_s, who.name}, {u"box"_s, boxJson(f.box)}});
            }
        }
        // And what readers tagged since.
        for (const DemoReaderState::Tag& t : ctx.service.readerState().tags(issue->id)) {
            if (t.page == n)
                tags.append(QJsonObject{{u"id"_s, t.id}, {u"name"_s, t.name}, {u"box"_s, boxJson(t.box)}});
        }
        if (!tags.isEmpty())
            cast.insert(QString::number(n), tags);
        // The generated counts and what was posted in this run.
        QMap<int, int> byPanel = page.panelComments;
        const QMap<int, int> posted = ctx.service.comments().postedCounts(issue->id, n);
        // Posted counts go on top of a copy of the generated ones: 2 generated and 1 posted on a
        // panel give 3. A panel without a generated count starts at 0, the value QMap's operator[]
        // inserts.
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

// Three panels of the issue before, with a line spoken in each.
HttpReply recap(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const DemoIssue* issue = cat.issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const DemoIssue* previous = cat.issueOf(issue->comicId, issue->number - 1);
    // Having no issue before is a normal answer, not an error: ok without a recap key.
    if (!previous)
        return HttpReply::json({{u"ok"_s, true}});
    QJsonArray panels;
    QJsonArray lines;
    const int count = previous->pageCount;
    // Samples the issue at three tenths, at six tenths and at its last page: 24 pages give 7, 14
    // and 24. In a short issue the integer division can reach 0 (3 * 3 / 10), which max lifts to
    // page 1.
    for (const int n : {std::max(1, count * 3 / 10), std::max(1, count * 6 / 10), count}) {
        const DemoPage page = cat.page(*previous, n);
        if (page.panels.isEmpty())
            continue;
        // The panel with the most to say.
        int best = 0;
        // Starting at -1 lets panel 0 win even when nobody speaks. The strict comparison below
        // keeps the earliest panel on a tie: speech counts of 1, 2, 2 choose index 1.
        int most = -1;
        for (int pi = 0; pi < page.panels.size(); ++pi) {
            const auto said = std::count_if(page.bubbles.cbegin(), page.bubbles.cend(),
                                            [pi](const DemoBubble& b) { return b.panel == pi && !b.sfx; });
            if (said > most) {
                most = int(said);
                best = pi;
            }
        }
        panels.append(QJsonObject{{u"image"_s, s.mediaUrl(cat.pagePath(*previous, n))},
                                  {u"box"_s, boxJson(page.panels[best].box)}});
        // Takes the first spoken bubble of the chosen panel. A silent panel adds no line, so lines
        // can be shorter than panels.
        for (const DemoBubble& b : page.bubbles) {
            if (b.panel == best && !b.sfx) {
                lines.append(b.raw);
                break;
            }
        }
    }
    return HttpReply::json(
        {{u"recap"_s,
          QJsonObject{{u"issue"_s, previous->label}, {u"panels"_s, panels}, {u"lines"_s, lines}}}});
}

// "[x,y,w,h]" in thousandths, inside the page.
std::optional<QRect> boxParam(const QString& text) {
    // At most five digits per number keeps toInt and the sums below far from overflow: the largest
    // sum is 99999 + 99999. Text with spaces or decimals doesn't match.
    static const QRegularExpression form(u"^\\[(-?\\d{1,5}),(-?\\d{1,5}),(-?\\d{1,5}),(-?\\d{1,5})\\]$"_s);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int x = m.captured(1).toInt(), y = m.captured(2).toInt();
    const int w = m.captured(3).toInt(), h = m.captured(4).toInt();
    // The far edges count too: [800,0,300,50] is refused because 800 + 300 passes 1000, while
    // [700,0,300,50] just fits. A width or height of 0 is accepted.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > 1000 || y + h > 1000)
        return std::nullopt;
    return QRect(x, y, w, h);
}

// Checks issue, page, name and box in turn before it touches the reader state, so a refused
// request stores no tag and uses up no new character id. The stored tag then shows up in
// readerExtras.
HttpReply characterTag(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const int page = pageOf(ctx, *issue);
    if (page == 0)
        return replies::badRequest(kNoPage);
    const QString name = ctx.param(u"name"_s).trimmed();
    if (name.size() < 2 || name.size() > 60)
        return replies::badRequest(u"Give the character a name of 2 to 60 letters."_s);
    const std::optional<QRect> box = boxParam(ctx.param(u"box"_s));
    if (!box)
        return replies::badRequest(u"That place isn’t on the page."_s);
    // 0 stands for "not in the cast". A cast member's name in whatever case gets that character's
    // id, so the tag joins the generated ones; other names get an id from newCharacterId, the same
    // one each time.
    qint64 id = 0;
    for (const DemoCharacter& who : s.catalog().comic(issue->comicId)->cast) {
        if (who.name.compare(name, Qt::CaseInsensitive) == 0)
            id = who.id;
    }
    if (id == 0)
        id = s.readerState().newCharacterId(name);
    s.readerState().addTag(issue->id, {id, name, page, *box, ctx.session.userId});
    return HttpReply::json({{u"message"_s, QString(u"Thanks! Other readers now see "_s + name +
                                                   u" on page "_s + QString::number(page) + u"."_s)}});
}

HttpReply pageReport(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const int page = pageOf(ctx, *issue);
    if (page == 0)
        return replies::badRequest(kNoPage);
    const QString reason = ctx.param(u"reason"_s);
    static const QStringList reasons{u"broken"_s, u"wrong"_s, u"missing"_s, u"quality"_s};
    if (!reasons.contains(reason))
        return replies::badRequest(u"Choose what’s wrong with the page."_s);
    s.readerState().addReport({issue->id, page, reason, ctx.session.userId});
    return HttpReply::json({{u"message"_s, QString(u"Thanks, page "_s + QString::number(page) +
                                                   u" was reported. We’ll look at it soon."_s)}});
}

// The new order must name every panel of the page once.
HttpReply panelFix(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    const int page = pageOf(ctx, *issue);
    if (page == 0)
        return replies::badRequest(kNoPage);
    const qsizetype panels = s.catalog().page(*issue, page).panels.size();
    QList<int> order;
    QSet<int> seen;
    for (const QString& part : ctx.param(u"order"_s).split(u',')) {
        bool ok = false;
        const int n = part.toInt(&ok);
        // Range, no repeats and the size check after the loop together prove that each panel is
        // named once. With 3 panels "3,1,2" passes, "1,1,2" stops here at the second 1, and "1,2"
        // fails the size check.
        if (!ok || n < 1 || n > panels || seen.contains(n))
            return replies::badRequest(u"That order doesn’t match the page’s panels."_s);
        seen.insert(n);
        order.append(n);
    }
    if (order.size() != panels)
        return replies::badRequest(u"That order doesn’t match the page’s panels."_s);
    s.readerState().addPanelFix({issue->id, page, order, ctx.session.userId});
    return HttpReply::json({{u"message"_s, QString(u"Thanks! An editor will check the new order of page "_s +
                                                   QString::number(page) + u"."_s)}});
}

HttpReply progress(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to keep your place across devices."_s);
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(kNoIssue);
    // Not pageOf, because a page past the end is accepted here and pulled back to the last one: 30
    // of 24 is stored as 24, and the issue counts as read. The minimum is taken as qint64, before
    // the cast to int.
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
    // A count of 10 for an 8-page issue gives 8, and a negative one gives 0, which means an empty
    // list and not an error.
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
        // Numbers without an issue are skipped. The read flag covers the earlier issues as well,
        // so upto=1 with read=0 takes them all back to page 1.
        for (int n = 1; n < issue->number; ++n)
            if (const DemoIssue* earlier = s.catalog().issueOf(issue->comicId, n))
                issues.append(earlier);
    }
    // Being read is not a flag but a position: the last page makes isRead true, and page 1 puts
    // the reader back at the start. record replaces the earlier position, so the page reached
    // before is not kept, and an issue marked unread still has a position.
    for (const DemoIssue* each : std::as_const(issues))
        s.reading().record(ctx.session.userId, *each, read ? each->pageCount : 1,
                           QDateTime::currentDateTimeUtc());
    return HttpReply::json({{u"ok"_s, true}});
}

HttpReply heartbeat(ActionContext&) {
    return HttpReply::json({{u"ok"_s, true}});
}

} // namespace

// The strings are the action names that clients send, so renaming one breaks its callers, while
// the functions can be renamed freely.
void registerReaderActions(DemoService& service) {
    service.addAction(u"chapter_peek"_s, chapterPeek);
    service.addAction(u"mark_read"_s, markRead);
    service.addAction(u"heartbeat"_s, heartbeat);
    service.addAction(u"chapter"_s, chapter);
    service.addAction(u"page_text"_s, pageText);
    service.addAction(u"reader_extras"_s, readerExtras);
    service.addAction(u"progress"_s, progress);
    service.addAction(u"recap"_s, recap);
    service.addAction(u"character_tag"_s, characterTag);
    service.addAction(u"page_report"_s, pageReport);
    service.addAction(u"panel_fix"_s, panelFix);
}

// Gives an account a starting history of follows and positions. Times count back from the
// catalog's now(), not from the system clock that progress and markRead use.
void seedDemoReading(DemoService& service, int userId) {
    const DemoCatalog& cat = service.catalog();
    const QList<const DemoComic*> latest = cat.latest();
    for (qsizetype i = 0; i < latest.size() && i < 5; ++i)
        service.reading().follow(userId, latest[i]->id);
    // One issue finished, one half read, so new issues show both states.
    if (!latest.isEmpty() && latest[0]->issueIds.size() >= 2) {
        // Takes the last but one id, hence the check for two. The comic's last issue gets no
        // position here, so it stays unread.
        const DemoIssue* done = cat.issue(latest[0]->issueIds[latest[0]->issueIds.size() - 2]);
        service.reading().record(userId, *done, done->pageCount, cat.now().addDays(-2));
    }
    if (latest.size() > 1 && !latest[1]->issueIds.isEmpty()) {
        const DemoIssue* reading = cat.issue(latest[1]->issueIds.last());
        service.reading().record(userId, *reading, std::min(4, reading->pageCount), cat.now().addSecs(-3600));
    }
}

} // namespace ludora::demo
