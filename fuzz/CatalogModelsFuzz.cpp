// Reply objects of the catalog: comics, issue pages, comments, and the text
// functions over every text they carry.
#include "FuzzSupport.h"
#include "service/ChapterPages.h"
#include "service/Comic.h"
#include "service/CommentItem.h"
#include "service/TextFunctions.h"

#include <QDateTime>
#include <QTimeZone>

using namespace ludora;

// Each input is used twice, as a JSON reply and as raw text. Results are thrown away: only a crash
// or a trap counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    const QJsonObject reply = fuzz::replyObject(input);
    // A fixed clock, so that an input which failed once takes the same path when it is run again.
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

    const QList<Comic> comics = parseComics(reply.value(QLatin1StringView("items")));
    for (const Comic& c : comics) {
        (void)c.votesText();
        (void)c.progressText();
        (void)issueTitleIsInformative(c.title, c.issueLabel, c.alternative);
        (void)plainText(c.description);
        (void)relativeTime(c.readAt, now);
    }
    // The same object read as one comic, so its own top-level keys reach the parser too.
    const Comic single = Comic::fromJson(reply);
    (void)single.votesText();
    (void)single.progressText();

    // Thumbnails are either absent or one per page: 3 pages with 2 thumbnails trap.
    const ChapterPages pages = ChapterPages::fromJson(reply);
    if (!pages.thumbs.isEmpty() && pages.thumbs.size() != pages.pages.size())
        __builtin_trap();

    const CommentItem comment = CommentItem::fromJson(reply);
    (void)comment.timeAgo(now);

    // The raw bytes as text too, for the regular expressions.
    const QString text = QString::fromUtf8(input);
    (void)plainText(text);
    (void)relativeTime(text, now);
    // Ten characters split into 3, 3 and 4. Below three characters the first two parts are empty
    // and the last holds everything.
    const qsizetype third = text.size() / 3;
    (void)issueTitleIsInformative(text.left(third), text.mid(third, third), text.mid(2 * third));
    return 0;
}
