#include "demo/DemoReplies.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ludora::demo::replies {

QString timeText(const QDateTime& time) {
    return time.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QJsonObject comic(const DemoService& service, const DemoComic& c) {
    QJsonObject o{
        {u"id"_s, c.id},
        {u"title"_s, c.title},
        {u"cover"_s, service.mediaUrl(DemoCatalog::coverPath(c.id))},
        {u"cover_small"_s, service.mediaUrl(DemoCatalog::smallCoverPath(c.id))},
        {u"description"_s, c.description},
        {u"status"_s, c.status},
        {u"genres"_s, QJsonArray::fromStringList(c.genres)},
        {u"alternative"_s, c.alternative},
    };
    if (c.rating) {
        if (c.numbersAsText) {
            o.insert(u"rating"_s, QString::number(*c.rating, 'f', 2));
            o.insert(u"votes"_s, QString::number(c.votes.value_or(0)));
        } else {
            o.insert(u"rating"_s, *c.rating);
            o.insert(u"votes"_s, c.votes.value_or(0));
        }
    }
    return o;
}

QJsonObject comicWithPosition(DemoService& service, const ActionContext& ctx, const DemoComic& c) {
    QJsonObject o = comic(service, c);
    if (!ctx.user())
        return o;
    const auto pos = service.reading().latestIn(service.catalog(), ctx.session.userId, c.id);
    if (!pos)
        return o;
    const DemoIssue* issue = service.catalog().issue(pos->chapterId);
    o.insert(u"chapter_id"_s, pos->chapterId);
    o.insert(u"page_no"_s, pos->page);
    o.insert(u"page_count"_s, issue ? issue->pageCount : 0);
    o.insert(u"issue_label"_s, issue ? issue->label : QString());
    o.insert(u"read_at"_s, timeText(pos->at));
    return o;
}

QJsonArray comics(const DemoService& service, const QList<const DemoComic*>& list) {
    QJsonArray out;
    for (const DemoComic* c : list)
        out.append(comic(service, *c));
    return out;
}

qint64 idParam(const ActionContext& ctx, const QString& key) {
    static const QRegularExpression digits(u"^[0-9]{1,15}$"_s);
    const QString text = ctx.param(key);
    return digits.match(text).hasMatch() ? text.toLongLong() : 0;
}

int pageParam(const ActionContext& ctx) {
    const qint64 id = idParam(ctx, u"page"_s);
    return id >= 1 && id <= 100000 ? int(id) : 1;
}

HttpReply notFound(const QString& message) {
    return HttpReply::error(404, message, u"NOT_FOUND"_s);
}

HttpReply badRequest(const QString& message) {
    return HttpReply::error(400, message, u"BAD_REQUEST"_s);
}

HttpReply signInNeeded(const QString& message) {
    return HttpReply::error(401, message, u"LOGIN_REQUIRED"_s);
}

} // namespace ludora::demo::replies
