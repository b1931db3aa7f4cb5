/*
 * Brings two reply shapes, an object with numeric keys and a plain list, to one list of numbered
 * pairs.
 */
#include "service/KeyedEntries.h"

#include "service/JsonReaders.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ludora {

QList<QPair<qint64, QJsonValue>> keyedEntries(const QJsonValue& value) {
    QList<QPair<qint64, QJsonValue>> out;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            // Different key texts can give the same number: "2" and "+2" both stay, as two pairs.
            if (const auto key = parseStrictInteger(it.key()))
                out.append({*key, it.value()});
        }
    } else if (value.isArray()) {
        const QJsonArray list = value.toArray();
        out.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            out.append({qint64(i), list.at(i)});
    }
    return out;
}

} // namespace ludora
