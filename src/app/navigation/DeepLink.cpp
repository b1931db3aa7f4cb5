/*
 * Reads a link's query into a reader or comic target, without looking at its scheme, host or path.
 * A positive chapter wins over an id: chapter=5&page=3&id=9 opens chapter 5 at page 3.
 */
#include "app/navigation/DeepLink.h"

#include "service/JsonReaders.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace ludora {

qint64 DeepLink::queryInt(const QUrlQuery& query, const QString& name) {
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
        // The first item with the name decides, even if unreadable: chapter=x&chapter=5 gives 0,
        // the same as no chapter.
        if (key == name)
            return parseStrictInteger(value).value_or(0);
    }
    return 0;
}

std::optional<DeepLink> DeepLink::parse(const QString& text) {
    const QUrl url(text);
    if (!url.isValid() || !url.hasQuery())
        return std::nullopt;
    const QUrlQuery query(url);
    const qint64 chapter = queryInt(query, u"chapter"_s);
    if (chapter > 0) {
        const qint64 page = queryInt(query, u"page"_s);
        return DeepLink{Kind::reader, chapter, page >= 2 ? page : 1, 0};
    }
    const qint64 id = queryInt(query, u"id"_s);
    if (id > 0)
        return DeepLink{Kind::comic, 0, 1, id};
    return std::nullopt;
}

} // namespace ludora
