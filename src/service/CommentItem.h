#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

namespace ludora {

// One comment, fixed once read.
struct CommentItem {
    qint64 id = 0;
    QString name; // the author's name
    QString body;
    bool spoiler = false;
    bool ahead = false; // about an issue the reader has not reached yet
    QString issueLabel;
    QString created; // the service's time stamp

    static CommentItem fromJson(const QJsonObject& object);

    // "5 min. ago · Issue 3".
    QString timeAgo() const;
    QString timeAgo(const QDateTime& now) const;

    friend bool operator==(const CommentItem&, const CommentItem&) = default;
};

inline size_t qHash(const CommentItem& c, size_t seed = 0) {
    return qHashMulti(seed, c.id, c.name, c.body, c.spoiler, c.ahead, c.issueLabel, c.created);
}

} // namespace ludora
