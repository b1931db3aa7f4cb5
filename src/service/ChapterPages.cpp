/*
 * Builds one issue from a JSON object, field by field, and keeps the object itself beside the
 * fields. Values that depend on each other or may be absent get their own checks.
 */
#include "service/ChapterPages.h"

#include "service/JsonReaders.h"

using namespace Qt::StringLiterals;

namespace ludora {

ChapterPages ChapterPages::fromJson(const QJsonObject& o) {
    ChapterPages c;
    c.id = jsonInt(o, "id");
    c.comicId = jsonInt(o, "comic_id");
    c.comicTitle = jsonString(o, "comic_title");
    c.cover = jsonString(o, "cover");
    c.title = jsonString(o, "title");
    c.label = jsonString(o, "number_label");
    c.previous = jsonInt(o, "previous");
    c.next = jsonInt(o, "next");
    c.nextLabel = jsonString(o, "next_label");
    c.pages = jsonStringArray(o, "pages");
    // Thumbnails keep their positions, so they only count when they pair
    // up with the pages one to one.
    const QJsonArray thumbs = jsonArray(o, "thumbs");
    // On a count mismatch the list stays empty, since a thumbnail could otherwise stand for the
    // wrong page.
    if (thumbs.size() == c.pages.size()) {
        c.thumbs.reserve(thumbs.size());
        // An element that is not a string becomes an empty entry; skipping it would shift every
        // later thumbnail by one page.
        for (const auto& v : thumbs)
            c.thumbs.append(v.isString() ? v.toString() : QString());
    }
    c.savedPages = jsonIntArray(o, "saved_pages");
    c.commentCount = jsonInt(o, "comment_count", -1);
    // Without the key the optional stays unset, which differs from a reply that says false.
    if (o.contains("comments_enabled"_L1))
        c.commentsEnabled = jsonBool(o, "comments_enabled", false);
    c.downloaded = jsonBool(o, "downloaded", false);
    c.raw = o;
    return c;
}

} // namespace ludora
