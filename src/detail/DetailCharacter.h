#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

namespace ludora {

// A character of a comic with the issues readers tagged them in, as the
// character sheet shows it. Every load is a new value with a new id, so a
// sheet already open gives way to one for the new load.
struct DetailCharacter {
    // One issue the character is tagged in.
    struct Appearance {
        qsizetype id = 0; // position in the reply
        qint64 chapter = 0;
        qint64 page = 1; // at least 1
        QString label;
        friend bool operator==(const Appearance&, const Appearance&) = default;
    };

    QUuid id;
    QString name;
    QList<Appearance> issues;

    static DetailCharacter parse(const QJsonObject& reply);
};

} // namespace ludora
