/*
 * Turns one JSON reply into two maps keyed by page, tags and comment counts, and lists the tagged
 * names from the first. Both halves walk keyedEntries and let a later entry for a page replace an
 * earlier one. Bad input is dropped or defaulted piece by piece, so one broken element does not
 * cost the rest of the reply.
 */
#include "service/ReaderExtras.h"

#include "service/JsonReaders.h"
#include "service/KeyedEntries.h"

#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Text that is no strict integer, null, an array or an object counts as 0, which fromJson treats
// as no comments.
qint64 countValue(const QJsonValue& v) {
    if (v.isString())
        return parseStrictInteger(v.toString()).value_or(0);
    if (v.isDouble() || v.isBool())
        return jsonValueInt(v, 0);
    return 0;
}

} // namespace

ReaderExtras ReaderExtras::fromJson(const QJsonObject& reply) {
    ReaderExtras out;
    const auto cast = keyedEntries(reply.value("cast"_L1));
    for (const auto& [page, value] : cast) {
        QList<Tag> tags;
        const QJsonArray list = value.toArray();
        for (const auto& element : list) {
            if (!element.isObject())
                continue;
            const QJsonObject o = element.toObject();
            tags.append(Tag{jsonInt(o, "id"), jsonString(o, "name"),
                            Box::fromJson(o.value("box"_L1)).value_or(Box::wholePage())});
        }
        // A page whose elements were all skipped still gets an entry, with an empty list, unlike
        // the comment map below.
        out.cast.insert(page, tags);
    }
    const auto pages = keyedEntries(reply.value("panel_comments"_L1));
    for (const auto& [page, value] : pages) {
        QMap<qint64, qint64> panels;
        const auto counts = keyedEntries(value);
        for (const auto& [panel, count] : counts) {
            const qint64 n = countValue(count);
            // A later key naming the same panel wins, also with nothing to count.
            if (n > 0)
                panels.insert(panel, n);
            else
                panels.remove(panel);
        }
        if (!panels.isEmpty())
            out.comments.insert(page, panels);
        else
            out.comments.remove(page);
    }
    return out;
}

QStringList ReaderExtras::castNames() const {
    QStringList names;
    QSet<QString> seen;
    // QMap iterates by ascending page, so "Ann" on page 1 and "ANN" on page 2 give just "Ann".
    for (const auto& tags : cast) {
        for (const Tag& tag : tags) {
            const QString key = tag.name.toLower();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            names.append(tag.name);
        }
    }
    return names;
}

} // namespace ludora
