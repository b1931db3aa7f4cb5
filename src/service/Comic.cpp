/*
 * Reads comic summaries from JSON and words two display lines from them, one for the rating and
 * one for the reading position. parseComics runs each object of a list through Comic::fromJson and
 * filters on the id it read; fromJson itself rejects nothing. The text methods work from the
 * stored fields alone and cover absent values themselves.
 */
#include "service/Comic.h"

#include "service/JsonReaders.h"

#include <QJsonArray>
#include <QLocale>
#include <charconv>

using namespace Qt::StringLiterals;

namespace ludora {

Comic::Comic(qint64 id, QString title, QString cover)
    : id(id), title(std::move(title)), cover(std::move(cover)) {}

Comic Comic::fromJson(const QJsonObject& o) {
    Comic c;
    c.id = jsonInt(o, "id");
    c.title = jsonString(o, "title");
    c.cover = jsonString(o, "cover");
    c.coverSmall = jsonString(o, "cover_small");
    c.description = jsonString(o, "description");
    c.status = jsonString(o, "status");
    c.rating = jsonDouble(o, "rating");
    // Present but unreadable gives 0 votes; missing or null gives none.
    const auto votes = o.constFind("votes"_L1);
    if (votes != o.constEnd() && !votes->isNull())
        c.votes = jsonInt(o, "votes", 0);
    c.genres = jsonStringArray(o, "genres");
    c.alternative = jsonString(o, "alternative");
    c.chapterId = jsonInt(o, "chapter_id");
    c.pageNo = jsonInt(o, "page_no");
    c.pageCount = jsonInt(o, "page_count");
    c.issueLabel = jsonString(o, "issue_label");
    c.readAt = jsonString(o, "read_at");
    c.newCount = jsonInt(o, "new_count");
    c.unreadCount = jsonInt(o, "unread_count");
    c.bookmarkNote = jsonString(o, "bookmark_note");
    return c;
}

QString Comic::votesText() const {
    // The rating decides alone: votes without a rating still give "Not rated".
    if (!rating)
        return u"Not rated"_s;
    // As printf's "%.1f" in the C locale: an exact tie such as 4.25 rounds to
    // even ("4.2"), where Qt's own formatting would round it up.
    // Room for the largest double written out in full.
    char digits[400];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, *rating, std::chars_format::fixed, 1);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    QString text = (error == std::errc() ? QString::fromLatin1(digits, end - digits) : QString()) + u" / 5"_s;
    // A rating of 4.25 with 12 votes gives "4.2 / 5 · 12 votes"; without a vote count the text
    // ends after the 5. Only the count follows the user's locale.
    if (votes)
        text += u" · "_s + QLocale().toString(*votes) + u" votes"_s;
    return text;
}

QString Comic::progressText() const {
    if (chapterId < 1)
        return {};
    // Page numbers start at 1 here, so an absent or zero page reads as page 1.
    const qint64 page = std::max<qint64>(pageNo, 1);
    // With no known page count the "of" part is left out: page 4 gives "page 4" rather than "Page
    // 4 of 0".
    if (pageCount < 1)
        return u"Issue "_s + issueLabel + u" · page "_s + QString::number(page);
    return u"Issue "_s + issueLabel + u" · Page "_s + QString::number(page) + u" of "_s +
           QString::number(pageCount);
}

QList<Comic> parseComics(const QJsonValue& value) {
    QList<Comic> out;
    if (!value.isArray())
        return out;
    const QJsonArray list = value.toArray();
    out.reserve(list.size());
    for (const auto& v : list) {
        if (!v.isObject())
            continue;
        Comic c = Comic::fromJson(v.toObject());
        // The id is tested before the move, which may leave c's strings empty.
        if (c.id > 0)
            out.append(std::move(c));
    }
    return out;
}

} // namespace ludora
