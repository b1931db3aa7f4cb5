#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ludora {

// A comic summary as lists, cards, history and routes carry it.
struct Comic {
    qint64 id = 0;
    QString title;
    QString cover;
    QString coverSmall;
    QString description;
    QString status;
    std::optional<double> rating; // average on a scale of 5
    std::optional<qint64> votes;
    QStringList genres;
    QString alternative;
    qint64 chapterId = 0; // the issue this list item refers to; 0 for none
    qint64 pageNo = 0;
    qint64 pageCount = 0; // 0 when the reply does not say
    QString issueLabel;
    QString readAt;
    qint64 newCount = 0;
    qint64 unreadCount = 0;
    QString bookmarkNote;
    QString note; // a display line a screen sets on its own copy; never from a reply

    Comic() = default;
    Comic(qint64 id, QString title, QString cover);

    static Comic fromJson(const QJsonObject& object);

    // "4.5 / 5 · 1,234 votes", or "Not rated".
    QString votesText() const;
    // "Issue 3 · Page 4 of 20", or "" without a position.
    QString progressText() const;

    // The same comic at two reading positions is two entries; titles and
    // counts do not count.
    friend bool operator==(const Comic& a, const Comic& b) {
        return a.id == b.id && a.chapterId == b.chapterId && a.note == b.note;
    }
};

inline size_t qHash(const Comic& comic, size_t seed = 0) {
    return qHashMulti(seed, comic.id, comic.chapterId);
}

// The comics of a list value (a reply's "items" as a rule); elements that are
// not objects or whose id is not positive are dropped.
QList<Comic> parseComics(const QJsonValue& value);

} // namespace ludora
