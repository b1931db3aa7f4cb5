#pragma once

#include "service/Box.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ludora {

// Characters tagged on each page and comment counts by page and panel, from
// the "reader_extras" reply.
struct ReaderExtras {
    struct Tag {
        qint64 id = 0;
        QString name;
        Box box; // the whole page when the reply gives no usable box
    };

    QMap<qint64, QList<Tag>> cast;
    // page -> panel -> count; only counts above 0, only pages with one.
    QMap<qint64, QMap<qint64, qint64>> comments;

    static ReaderExtras fromJson(const QJsonObject& reply);

    // Distinct names (ignoring case), each as first written.
    QStringList castNames() const;
};

} // namespace ludora
