/*
 * Reads one comment from JSON and words its age line, with the issue added when the comment names
 * one.
 */
#include "service/CommentItem.h"

#include "service/JsonReaders.h"
#include "service/TextFunctions.h"

using namespace Qt::StringLiterals;

namespace ludora {

CommentItem CommentItem::fromJson(const QJsonObject& o) {
    CommentItem c;
    c.id = jsonInt(o, "id");
    c.name = jsonString(o, "name");
    c.body = jsonString(o, "body");
    c.spoiler = jsonBool(o, "spoiler");
    c.ahead = jsonBool(o, "ahead");
    // A comment with no issue object keeps an empty label, which timeAgo() leaves out.
    if (const auto issue = jsonDict(o, "issue"))
        c.issueLabel = jsonString(*issue, "label");
    c.created = jsonString(o, "created_at");
    return c;
}

QString CommentItem::timeAgo() const {
    return timeAgo(QDateTime::currentDateTimeUtc());
}

QString CommentItem::timeAgo(const QDateTime& now) const {
    QString text = relativeTime(created, now);
    // Isolation keeps a right-to-left label from reordering the text around it.
    if (!issueLabel.isEmpty())
        text += u" · Issue "_s + bidiIsolated(issueLabel);
    return text;
}

} // namespace ludora
