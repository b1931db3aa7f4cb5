#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ludora {

// One issue with its page addresses, as the "chapter" reply gives it and as
// a downloaded issue's manifest keeps it.
struct ChapterPages {
    qint64 id = 0;
    qint64 comicId = 0;
    QString comicTitle;
    QString cover;
    QString title;
    QString label;
    qint64 previous = 0; // 0 for none
    qint64 next = 0;     // 0 for none
    QString nextLabel;
    QStringList pages;        // page picture addresses in page order
    QStringList thumbs;       // one per page, or empty
    QList<qint64> savedPages; // page numbers the user saved
    qint64 commentCount = -1; // -1 when the reply does not say
    std::optional<bool> commentsEnabled;
    bool downloaded = false;
    QJsonObject raw; // the whole object, for keys no field holds

    static ChapterPages fromJson(const QJsonObject& object);
};

} // namespace ludora
