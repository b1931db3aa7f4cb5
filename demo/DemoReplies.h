#pragma once

#include "demo/DemoCatalog.h"
#include "demo/DemoService.h"

#include <QJsonArray>
#include <QJsonObject>

// Pieces shared by the catalog and reader actions: how comics look in
// replies, how parameters are read, the error replies and paged lists.
namespace ludora::demo::replies {

// The service's time format, in UTC.
QString timeText(const QDateTime& time);

// A comic summary as lists carry it.
QJsonObject comic(const DemoService& service, const DemoComic& comic);
// The same, with the reading position of the signed-in user when there is one.
QJsonObject comicWithPosition(DemoService& service, const ActionContext& ctx, const DemoComic& comic);
QJsonArray comics(const DemoService& service, const QList<const DemoComic*>& list);

// A strictly positive decimal id, or 0.
qint64 idParam(const ActionContext& ctx, const QString& key);
// "page" from 1; anything else reads as 1.
int pageParam(const ActionContext& ctx);

HttpReply notFound(const QString& message);
HttpReply badRequest(const QString& message);
HttpReply signInNeeded(const QString& message);

// One page of a list: "items", "page", "has_more" and "total".
template <typename T, typename ToJson>
QJsonObject paged(const QList<T>& all, int page, int pageSize, ToJson toJson) {
    QJsonArray items;
    const qsizetype first = qsizetype(page - 1) * pageSize;
    for (qsizetype i = first; i >= 0 && i < all.size() && i < first + pageSize; ++i)
        items.append(toJson(all[i]));
    return QJsonObject{{QStringLiteral("items"), items},
                       {QStringLiteral("page"), page},
                       {QStringLiteral("has_more"), first + pageSize < all.size()},
                       {QStringLiteral("total"), qint64(all.size())}};
}

} // namespace ludora::demo::replies
