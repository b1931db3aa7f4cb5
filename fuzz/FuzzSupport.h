#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

namespace ludora::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input read as a reply: a JSON object, else the object {"v": value}
// for any other JSON value, so lists and scalars reach the parsers too.
inline QJsonObject replyObject(const QByteArray& input) {
    const QJsonDocument doc = QJsonDocument::fromJson(input);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return QJsonObject{{QStringLiteral("items"), doc.array()}};
    return {};
}

} // namespace ludora::fuzz
