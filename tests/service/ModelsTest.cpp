// Catalog models and their text lines: parsing of good, odd and malformed
// reply fragments, equality, relative times and HTML to text.
#include "../support/QtPrinters.h"
#include "service/ChapterPages.h"
#include "service/Comic.h"
#include "service/CommentItem.h"
#include "service/Issue.h"
#include "service/ReadingStatuses.h"
#include "service/TextFunctions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Feeds small replies and strings to the catalog models and text helpers and compares what comes
// out. object() turns a JSON literal into the whole reply that a fromJson function takes, while
// value() yields a single fragment of any kind, such as a list. Many tests are tables of cases
// walked by one loop, so a new rule is covered by adding a row. Tests that expect digit grouping
// or month names run on EnglishLocale, because those follow the process-wide default locale.
QJsonObject object(const char* json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
    // give. A literal with a typing mistake is therefore reported here, and the test goes on with
    // an empty object.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

QJsonValue value(const char* json) {
    // The brackets are there because a Qt JSON document has an array or an object at its top, so a
    // bare 7 or null would not parse. A fragment that does not parse leaves an empty array, and
    // at(0) then gives an Undefined value.
    return QJsonDocument::fromJson("[" + QByteArray(json) + "]").array().at(0);
}

// English digit grouping and month names, whatever the machine's locale.
class EnglishLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the default is replaced, since QLocale() is a copy of whatever the default
        // is at that moment.
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Runs even when an assertion ended the test early, and also undoes the German default that
    // VotesText sets halfway. The default is shared by the whole process, so later tests would
    // otherwise see it.
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

} // namespace

TEST(Comic, ParsesEveryFieldAndToleratesKinds) {
    // Numbers arrive as strings, text as numbers and a flag stands where a page number belongs;
    // each is converted to the kind of its field. The list of genres is stricter, as the
    // expectations below show.
    const Comic c = Comic::fromJson(object(R"({
        "id": "42", "title": 7, "cover": "https://x/c.jpg", "cover_small": "https://x/s.jpg",
        "description": "d", "status": "Ongoing", "rating": "4.5", "votes": "12",
        "genres": ["Action", 3, "", "Drama"], "alternative": "alt", "chapter_id": 9.7,
        "page_no": true, "page_count": "20", "issue_label": 12, "read_at": "2024-01-01 10:00:00",
        "new_count": -2, "unread_count": "x", "bookmark_note": "note"})"));
    EXPECT_EQ(c.id, 42);
    EXPECT_EQ(c.title, u"7"_s);
    EXPECT_EQ(c.cover, u"https://x/c.jpg"_s);
    EXPECT_EQ(c.coverSmall, u"https://x/s.jpg"_s);
    EXPECT_EQ(c.description, u"d"_s);
    EXPECT_EQ(c.status, u"Ongoing"_s);
    EXPECT_EQ(c.rating, 4.5);
    EXPECT_EQ(c.votes, 12);
    // Entries that are not strings are left out, not converted: 3 vanishes here although the
    // number 7 is accepted as a title. Empty strings go as well.
    EXPECT_EQ(c.genres, (QStringList{u"Action"_s, u"Drama"_s}));
    EXPECT_EQ(c.alternative, u"alt"_s);
    // A fraction is cut off, not rounded: 9.7 becomes 9.
    EXPECT_EQ(c.chapterId, 9);
    EXPECT_EQ(c.pageNo, 1);
    EXPECT_EQ(c.pageCount, 20);
    EXPECT_EQ(c.issueLabel, u"12"_s);
    EXPECT_EQ(c.readAt, u"2024-01-01 10:00:00"_s);
    EXPECT_EQ(c.newCount, -2);
    // Text that is no number counts as 0, while the negative new_count above passes through
    // unchanged.
    EXPECT_EQ(c.unreadCount, 0);
    EXPECT_EQ(c.bookmarkNote, u"note"_s);
    EXPECT_EQ(c.note, u""_s);

    // Values of a kind that cannot be converted give the field's empty state. A lone string is not
    // taken as a list of one, and a rating inside an array is no rating at all, which is different
    // from a rating of 0.
    const Comic empty = Comic::fromJson(object(R"({"genres": "Action", "title": null, "rating": [4]})"));
    EXPECT_EQ(empty.id, 0);
    EXPECT_TRUE(empty.title.isEmpty());
    EXPECT_TRUE(empty.genres.isEmpty());
    EXPECT_EQ(empty.rating, std::nullopt);
    EXPECT_EQ(empty.votes, std::nullopt);
}

TEST(Comic, RatingAndVotesPresence) {
    struct Case {
        const char* json;
        std::optional<double> rating;
        std::optional<qint64> votes;
    };
    // The two fields treat bad input differently. Votes are absent only when the key is missing or
    // null; a value that cannot be read, or that overflows 64 bits as 1e300 does, is present and
    // 0. A rating that cannot be read, such as "4,5" with its comma, is absent, but a plain 0 is a
    // real rating.
    const Case cases[] = {
        {R"({"votes": null})", std::nullopt, std::nullopt},
        {R"({"votes": "n/a"})", std::nullopt, 0},
        {R"({})", std::nullopt, std::nullopt},
        {R"({"votes": 1e300})", std::nullopt, 0},
        {R"({"rating": "4,5"})", std::nullopt, std::nullopt},
        {R"({"rating": null, "votes": 0})", std::nullopt, 0},
        {R"({"rating": 0})", 0.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const Comic comic = Comic::fromJson(object(c.json));
        EXPECT_EQ(comic.rating, c.rating) << c.json;
        EXPECT_EQ(comic.votes, c.votes) << c.json;
    }
}

TEST(Comic, ParseComicsDropsWhatIsNotAComic) {
    // Nine entries go in and three come out. An entry must be an object whose id, once converted,
    // is above zero: "9" passes as 9 and "1.5" as 1, while 0, -3 and a missing id drop the entry.
    // The order of the rest is kept.
    const QList<Comic> comics = parseComics(value(R"([{"id": 5}, 7, {"id": 0}, {"title": "x"}, {"id": "9"},
                                                      {"id": -3}, null, [1], {"id": "1.5"}])"));
    // ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(comics.size(), 3);
    EXPECT_EQ(comics[0].id, 5);
    EXPECT_EQ(comics[1].id, 9);
    EXPECT_EQ(comics[2].id, 1);
    // Only an array is a list of comics. A single comic that is not in an array, or a key that the
    // reply lacks, gives an empty list and no error.
    EXPECT_TRUE(parseComics(value(R"({"id": 5})")).isEmpty());
    EXPECT_TRUE(parseComics(QJsonValue(QJsonValue::Undefined)).isEmpty());
    EXPECT_TRUE(parseComics(QJsonObject().value("items"_L1)).isEmpty());
}

TEST(Comic, EqualityIsIdIssueAndNote) {
    Comic a(5, u"Sea Story"_s, u"c"_s);
    Comic b(5, u"Other title"_s, u"d"_s);
    b.votes = 10;
    // Title, cover and votes differ here and still do not count. The hashes must agree for the
    // same pair, or a QSet could hold both.
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.chapterId = 3;
    EXPECT_NE(a, b);
    Comic c = a;
    c.note = u"Finished"_s;
    EXPECT_NE(a, c);
    // The first two are equal although their titles differ, so they collapse into one; b has
    // chapter 3 since the change above and stays apart, which makes 2.
    EXPECT_EQ(QSet<Comic>({a, Comic(5, u"x"_s, {}), b}).size(), 2);

    // The short constructor must leave rating and votes absent, not 0, or a comic known only by
    // name would show as rated zero.
    const Comic init(7, u"t"_s, u"c"_s);
    EXPECT_EQ(init.id, 7);
    EXPECT_EQ(init.rating, std::nullopt);
    EXPECT_EQ(init.votes, std::nullopt);
    EXPECT_EQ(init.chapterId, 0);
    EXPECT_TRUE(init.genres.isEmpty() && init.description.isEmpty());
}

TEST(Issue, EqualityUsesEveryField) {
    const Issue a{1, u"1"_s, u"Dawn"_s, false};
    Issue b = a;
    EXPECT_EQ(a, b);
    // Only the read flag differs now. Were equality to look at the id alone, as one might expect,
    // the set below would hold one entry instead of two.
    b.read = true;
    EXPECT_NE(a, b);
    EXPECT_EQ(QSet<Issue>({a, b, a}).size(), 2);
}

TEST_F(EnglishLocale, VotesText) {
    struct Case {
        std::optional<double> rating;
        std::optional<qint64> votes;
        QString expected;
    };
    // Without a rating the votes are not shown either, so 50 votes still give "Not rated". With a
    // rating, absent votes drop the second half of the line, whereas 0 votes are written out. The
    // rating has one decimal, so 4.56 reads 4.6 and 0.04 reads 0.0.
    const Case cases[] = {
        {4.56, 1234, u"4.6 / 5 · 1,234 votes"_s},
        {4.0, std::nullopt, u"4.0 / 5"_s},
        {std::nullopt, 50, u"Not rated"_s},
        {5.0, 0, u"5.0 / 5 · 0 votes"_s},
        {3.24, 1234567, u"3.2 / 5 · 1,234,567 votes"_s},
        {0.04, 999, u"0.0 / 5 · 999 votes"_s},
        {4.25, std::nullopt, u"4.2 / 5"_s}, // an exact tie rounds to even, as "%.1f" does
    };
    for (const Case& c : cases) {
        Comic comic;
        comic.rating = c.rating;
        comic.votes = c.votes;
        EXPECT_EQ(comic.votesText(), c.expected);
    }
    // The largest rating a reply can give is written out in full.
    Comic huge;
    // Written without an exponent this number has 309 digits before the point, so a short fixed
    // buffer would cut it. The test looks at the two ends of the text instead of spelling it out.
    huge.rating = -std::numeric_limits<double>::max();
    EXPECT_TRUE(huge.votesText().startsWith(u"-17976931348623157"_s));
    EXPECT_TRUE(huge.votesText().endsWith(u"368.0 / 5"_s));
    // The decimal point stays "." in a locale that writes ",".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Comic comic;
    comic.rating = 4.5;
    comic.votes = 1234;
    // The two dots mean different things: the one in 4.5 is the fixed decimal point, the one in
    // 1.234 is the German thousands separator, taken from the default locale.
    EXPECT_EQ(comic.votesText(), u"4.5 / 5 · 1.234 votes"_s);
}

TEST(Comic, ProgressText) {
    struct Case {
        qint64 chapterId, pageNo, pageCount;
        QString expected;
    };
    // A chapter id of 0 or below means nothing has been started, and the page numbers are then
    // ignored. A page below 1 is shown as 1, so -5 reads "Page 1". A page count of 0 or below is
    // unknown: the "of" part goes and "page" is in lower case.
    const Case cases[] = {
        {0, 4, 20, u""_s},
        {-1, 4, 20, u""_s},
        {10, 0, 0, u"Issue 3 · page 1"_s},
        {10, 4, 20, u"Issue 3 · Page 4 of 20"_s},
        {10, -5, 20, u"Issue 3 · Page 1 of 20"_s},
        {10, 7, -1, u"Issue 3 · page 7"_s},
    };
    for (const Case& c : cases) {
        Comic comic;
        comic.chapterId = c.chapterId;
        comic.pageNo = c.pageNo;
        comic.pageCount = c.pageCount;
        comic.issueLabel = u"3"_s;
        EXPECT_EQ(comic.progressText(), c.expected) << c.chapterId << " " << c.pageNo << " " << c.pageCount;
    }
}

TEST(ChapterPages, ParsesReply) {
    const QJsonObject reply = object(R"({
        "id": 10, "comic_id": "5", "comic_title": "Sea Story", "cover": "https://x/c.jpg", "title": "Dawn",
        "number_label": 3, "previous": 9, "next": "11", "next_label": "4",
        "pages": ["https://x/1.jpg", "https://x/2.jpg", "https://x/3.jpg"],
        "thumbs": ["t1", 2, null], "saved_pages": [1, "3", "x", 2.5], "comment_count": "7",
        "comments_enabled": 1, "downloaded": true, "rating": 4.2})");
    const ChapterPages c = ChapterPages::fromJson(reply);
    EXPECT_EQ(c.id, 10);
    EXPECT_EQ(c.comicId, 5);
    EXPECT_EQ(c.comicTitle, u"Sea Story"_s);
    EXPECT_EQ(c.cover, u"https://x/c.jpg"_s);
    EXPECT_EQ(c.title, u"Dawn"_s);
    EXPECT_EQ(c.label, u"3"_s);
    EXPECT_EQ(c.previous, 9);
    EXPECT_EQ(c.next, 11);
    EXPECT_EQ(c.nextLabel, u"4"_s);
    EXPECT_EQ(c.pages.size(), 3);
    // Entries that are not strings become empty ones and keep their place, unlike genres. Dropping
    // them would leave one thumb for three pages, and the list would no longer pair with the
    // pages.
    EXPECT_EQ(c.thumbs, (QStringList{u"t1"_s, u""_s, u""_s}));
    // "x" is dropped because it is no number, "3" is converted and 2.5 is cut to 2. The order of
    // the reply stays; nothing is sorted.
    EXPECT_EQ(c.savedPages, (QList<qint64>{1, 3, 2}));
    EXPECT_EQ(c.commentCount, 7);
    EXPECT_EQ(c.commentsEnabled, true);
    EXPECT_TRUE(c.downloaded);
    // The reply is kept whole, so keys such as rating that are not checked above can still be read
    // from it.
    EXPECT_EQ(c.raw, reply);
}

TEST(ChapterPages, ThumbsOnlyWhenTheyPairWithPages) {
    struct Case {
        const char* json;
        int pages;
        int thumbs;
    };
    // Thumbs are kept or dropped as a whole: three pages with two thumbs leave no thumbs, not a
    // list that runs short. A string in place of either list counts as an empty list.
    const Case cases[] = {
        {R"({"pages": ["a","b","c"], "thumbs": ["1","2"]})", 3, 0},
        // The empty page address is dropped first, then the counts compared.
        {R"({"pages": ["a","","c"], "thumbs": ["1","2"]})", 2, 2},
        {R"({"pages": ["a","","c"], "thumbs": ["1","2","3"]})", 2, 0},
        {R"({"pages": ["a"], "thumbs": "1"})", 1, 0},
        {R"({"pages": "a", "thumbs": []})", 0, 0},
    };
    for (const Case& c : cases) {
        const ChapterPages p = ChapterPages::fromJson(object(c.json));
        EXPECT_EQ(p.pages.size(), c.pages) << c.json;
        EXPECT_EQ(p.thumbs.size(), c.thumbs) << c.json;
    }
}

TEST(ChapterPages, Defaults) {
    const ChapterPages none = ChapterPages::fromJson({});
    // -1 stands for a count that was not given, so that it can be told from a chapter with 0
    // comments.
    EXPECT_EQ(none.commentCount, -1);
    EXPECT_EQ(none.commentsEnabled, std::nullopt);
    EXPECT_FALSE(none.downloaded);
    EXPECT_TRUE(none.pages.isEmpty());

    // A null key is present and reads as false, while a missing one above gives nullopt. The
    // comparison is with the held value, so nullopt would not pass for false. The comment count
    // makes no such difference: null gives -1, just as a missing key does.
    EXPECT_EQ(ChapterPages::fromJson(object(R"({"comments_enabled": null})")).commentsEnabled, false);
    EXPECT_EQ(ChapterPages::fromJson(object(R"({"comments_enabled": "true"})")).commentsEnabled, true);
    EXPECT_EQ(ChapterPages::fromJson(object(R"({"comment_count": null})")).commentCount, -1);
}

TEST(CommentItem, ParsesAndFormatsItsTimeLine) {
    // A fixed time in UTC keeps the result independent of the clock and the machine's zone.
    // created_at names no zone and is read as UTC too, hence 11:55 is five minutes before.
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    const CommentItem c = CommentItem::fromJson(object(R"({"id": "3", "name": "Mira", "body": "Nice",
        "spoiler": 1, "ahead": "true", "issue": {"label": 12}, "created_at": "2024-05-01 11:55:00"})"));
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.name, u"Mira"_s);
    EXPECT_EQ(c.body, u"Nice"_s);
    EXPECT_TRUE(c.spoiler);
    EXPECT_TRUE(c.ahead);
    EXPECT_EQ(c.issueLabel, u"12"_s);
    // The label stands between a first strong isolate and its closing mark, so a right-to-left
    // label cannot reorder the words around it.
    EXPECT_EQ(c.timeAgo(now), u"5 min. ago · Issue \u206812\u2069"_s);

    // The label is read from an object, so a plain string there gives none and the line loses its
    // issue part. A time that cannot be read is shown as it was written.
    const CommentItem bare = CommentItem::fromJson(object(R"({"issue": "12", "created_at": "soon"})"));
    EXPECT_EQ(bare.issueLabel, u""_s);
    EXPECT_EQ(bare.timeAgo(now), u"soon"_s);
    EXPECT_FALSE(bare.spoiler);

    // The same comment with its values in other kinds: 3 for "3", true for 1, "12" for 12.
    // Equality and hash work on the parsed fields, so the difference is gone by then.
    const CommentItem same = CommentItem::fromJson(object(R"({"id": 3, "name": "Mira", "body": "Nice",
        "spoiler": true, "ahead": true, "issue": {"label": "12"}, "created_at": "2024-05-01 11:55:00"})"));
    EXPECT_EQ(c, same);
    EXPECT_EQ(qHash(c), qHash(same));
    EXPECT_NE(c, bare);
}

TEST(ReadingStatuses, FixedTableAndExactLookup) {
    const auto& table = readingStatuses();
    ASSERT_EQ(table.size(), 4);
    // The comparison covers the order of the table as well as its content.
    const QStringList statuses{table[0].status, table[1].status, table[2].status, table[3].status};
    EXPECT_EQ(statuses, (QStringList{u"reading"_s, u"planned"_s, u"completed"_s, u"dropped"_s}));
    EXPECT_EQ(readingStatusLabel(u"planned"), u"Want to read"_s);
    EXPECT_EQ(readingStatusLabel(u"dropped"), u"Dropped"_s);
    // The lookup is case-sensitive, and a status that is not in the table gives an empty label.
    EXPECT_EQ(readingStatusLabel(u"Reading"), u""_s);
    EXPECT_EQ(readingStatusLabel(u""), u""_s);
}

TEST_F(EnglishLocale, RelativeTime) {
    const QDateTime now(QDate(2024, 5, 31), QTime(12, 0), QTimeZone::utc());
    // Writes the time without a zone, so these rows also rely on relativeTime reading such text as
    // UTC.
    const auto ago = [&](qint64 seconds) { return now.addSecs(-seconds).toString(u"yyyy-MM-dd HH:mm:ss"_s); };
    struct Case {
        QString text;
        QString expected;
    };
    // The first rows sit on both sides of each limit, and units are cut, not rounded: 2592000 -
    // 8640 seconds are 29.9 days and read "29 d ago". At 30 full days the line changes to a date,
    // and 30 days before May 31 is May 1. With an offset, 11:00+02:00 is 09:00 UTC, three hours
    // before noon. Impossible dates and hours are not rolled over but returned as written, as is a
    // date without a time.
    const Case cases[] = {
        {ago(0), u"just now"_s},
        {ago(59), u"just now"_s},
        {ago(60), u"1 min. ago"_s},
        {ago(3599), u"59 min. ago"_s},
        {ago(3600), u"1 h ago"_s},
        {ago(86399), u"23 h ago"_s},
        {ago(86400), u"1 d ago"_s},
        {ago(2592000 - 8640), u"29 d ago"_s},
        {ago(2592000), u"May 1, 2024"_s},
        {ago(-3600), u"just now"_s}, // the future
        {u"2024-05-31T11:00:00"_s, u"1 h ago"_s},
        {u"2024-05-31T11:00:00Z"_s, u"1 h ago"_s},
        {u"2024-05-31 11:00:00.250"_s, u"1 h ago"_s},
        // A time that names its zone is read in it.
        {u"2024-05-31T11:00:00+02:00"_s, u"3 h ago"_s},
        {u"2024-05-31T11:00:00-0030"_s, u"30 min. ago"_s},
        {u"2024-05-31T11:00:00+01"_s, u"2 h ago"_s},
        {u"2024-05-31T11:00:00 junk"_s, u"1 h ago"_s},
        {u"yesterday"_s, u"yesterday"_s},
        {u""_s, u""_s},
        {u"2024-02-30 10:00:00"_s, u"2024-02-30 10:00:00"_s},
        {u"2024-05-31 25:00:00"_s, u"2024-05-31 25:00:00"_s},
        {u"2024-05-31"_s, u"2024-05-31"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeTime(c.text, now), c.expected) << c.text.toStdString();
}

TEST(TextFunctions, PlainText) {
    struct Case {
        QString html;
        QString expected;
    };
    // Every level of escaping is undone: "&amp;amp;lt;" goes through "&amp;lt;" and "&lt;" to "<",
    // which stays because it opens no tag. Runs of blanks and tabs shrink to one blank, but a line
    // break survives inside the text. Blanks at the ends are trimmed, those from "&nbsp;"
    // included.
    const Case cases[] = {
        {u"<p>Tom &amp; Jerry</p>"_s, u"Tom & Jerry"_s},
        {u"a\t \tb"_s, u"a b"_s},
        {u"&lt;b&gt;bold&lt;/b&gt; text"_s, u"bold text"_s}, // escaped tags go in the second pass
        {u"&amp;amp;lt;"_s, u"<"_s},
        {u"&quot;q&quot; &#39;a&apos;"_s, u"\"q\" 'a'"_s},
        {u"&nbsp;&nbsp;x&nbsp;"_s, u"x"_s},
        {u"line one<br>\nline two"_s, u"line one \nline two"_s},
        {u"\n  text \n"_s, u"text"_s},
        {u"<!-- note -->shown<img src=\"file:///etc/passwd\">"_s, u"shown"_s},
        {u"a < b > c"_s, u"a < b > c"_s}, // prose, not a tag
        {u"1<2 and 3>2"_s, u"1<2 and 3>2"_s},
        {u"unclosed <b"_s, u"unclosed <b"_s},
        {u""_s, u""_s},
        {u"<b></b>"_s, u""_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainText(c.html), c.expected) << c.html.toStdString();
}

TEST(TextFunctions, BidiIsolated) {
    struct Case {
        QString text;
        QString expected;
    };
    // Whatever the text holds, the result must open and close exactly one outer isolate. Overrides
    // and embeddings are removed, a closing mark without an opening one is dropped, and an isolate
    // left open gets its own closing mark before ours. In the sixth row the last mark of the input
    // is the stray one and the last mark of the result is ours. Empty text gets no marks.
    const Case cases[] = {
        {u"Night Market"_s, u"\u2068Night Market\u2069"_s},
        {u"\u202Eevil"_s, u"\u2068evil\u2069"_s},                   // an override
        {u"\u202Bab\u202C\u202Acd\u202D"_s, u"\u2068abcd\u2069"_s}, // embeddings
        {u"x\u2069\u202Eevil"_s, u"\u2068xevil\u2069"_s},           // closes ours early
        {u"\u2067evil"_s, u"\u2068\u2067evil\u2069\u2069"_s},       // left open
        {u"\u2066a\u2069b\u2069"_s, u"\u2068\u2066a\u2069b\u2069"_s},
        {u"שלום \u200F!"_s, u"\u2068שלום \u200F!\u2069"_s}, // right to left as it is, marks kept
        {u""_s, u""_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bidiIsolated(c.text), c.expected) << c.text.toStdString();
}

// A screen reader gets our sentences without the isolation marks; the
// other direction marks and the text itself stay.
TEST(TextFunctions, AccessibleTextDropsTheIsolationMarks) {
    struct Case {
        QString text;
        QString expected;
    };
    // The first row takes its input from bidiIsolated, so the two functions are tested as a pair.
    // Tags stay as they are, since turning HTML into text is the work of plainText.
    const Case cases[] = {
        {u"Finish "_s + bidiIsolated(u"Static Bloom") + u" by"_s, u"Finish Static Bloom by"_s},
        {u"\u2066a\u2069 \u2067b\u2069"_s, u"a b"_s},
        {u"שלום \u200F!"_s, u"שלום \u200F!"_s},
        {u"<b>as written</b>"_s, u"<b>as written</b>"_s},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accessibleText(c.text), c.expected) << c.text.toStdString();
}

TEST(TextFunctions, ShortenedTextCutsAtAGraphemeBoundary) {
    const QString e = u"e\u0301"_s;                 // e and a combining acute: one grapheme
    const QString flag = u"\U0001F1EB\U0001F1F7"_s; // two regional indicators, four units
    struct Case {
        QString text;
        qsizetype max;
        QString expected;
    };
    // The limit counts UTF-16 units and includes the ellipsis. In the fourth row it leaves 3 units
    // for "ab", "e" and the accent, which are 4, so the cut moves back to "ab". The emoji row has
    // room for 2 units, which would end inside the pair, so only "a" stays. With a limit of 0 not
    // even the ellipsis fits.
    const Case cases[] = {
        {u"short"_s, 5, u"short"_s},
        {u"abcdef"_s, 4, u"abc\u2026"_s},
        {u"abc  def"_s, 6, u"abc\u2026"_s},        // no blank before the ellipsis
        {u"ab"_s + e + u"x"_s, 4, u"ab\u2026"_s},  // the accent stays with its letter
        {u"a"_s + flag + u"b"_s, 4, u"a\u2026"_s}, // neither half of a flag
        {u"a\U0001F600bc"_s, 3, u"a\u2026"_s},     // nor of a surrogate pair
        {u"abc"_s, 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortenedText(c.text, c.max), c.expected) << c.text.toStdString() << " / " << c.max;
    const QString long_ = QString(u"x"_s).repeated(100'000);
    // An exact match, not an upper bound: plain letters give no reason to cut earlier, so the text
    // has to fill the limit, ellipsis included.
    EXPECT_EQ(shortenedText(long_, kMaxMessageChars).size(), kMaxMessageChars);
}

TEST(TextFunctions, IssueTitleIsInformative) {
    struct Case {
        QString title, label, comic;
        bool expected;
    };
    // A title is informative when something is left after the comic's name, the label and words
    // such as "Chapter" or "Issue" are taken out, in any letter case. "Sea Story 12" leaves
    // nothing; "Chapter 12: The Storm" leaves "The Storm". In "Vol. 2 No. 007" the label 7 matches
    // 007 despite the zeros, but the 2 remains. A label of 0 is an exception: "Chapter 0" counts
    // as informative.
    const Case cases[] = {
        {u"Chapter 12"_s, u"12"_s, u"Sea Story"_s, false},
        {u"Sea Story 12"_s, u"12"_s, u"Sea Story"_s, false},
        {u"Chapter 12: The Storm"_s, u"12"_s, u"Sea Story"_s, true},
        {u"Vol. 2 No. 007"_s, u"7"_s, u""_s, true},
        {u""_s, u"1"_s, u"x"_s, false},
        {u" \t "_s, u"1"_s, u"x"_s, false},
        {u"Chapter 0"_s, u"0"_s, u"x"_s, true},
        {u"Issue #007."_s, u"007"_s, u""_s, false},
        {u"SEA STORY — Issue 3"_s, u"3"_s, u"Sea Story"_s, false},
        {u"Chapter 1.5"_s, u"1.5"_s, u""_s, false},
        {u"Chapter 115"_s, u"1.5"_s, u""_s, true}, // the label is text, not a pattern
        {u"Issue 123"_s, u"12"_s, u""_s, true},
        {u"Глава 3: Буря"_s, u"3"_s, u""_s, true},
        {u"Volume 4"_s, u"4"_s, u"x"_s, false},
        {u"Novel 4"_s, u"4"_s, u"x"_s, true},             // "no" only as a word
        {u"Issue 12 and 12"_s, u"12"_s, u""_s, true},     // "and" is left
        {u"Issue 12, 012"_s, u"12"_s, u""_s, false},      // every place, with its zeros
        {u"Issue A12"_s, u"12"_s, u""_s, true},           // not inside a word
        {u"Issue 12a"_s, u"12"_s, u""_s, true},           // nor at its start
        {u"Issue 1_2"_s, u"2"_s, u""_s, true},            // "_" joins a word
        {u"Issue \U0001D400 12"_s, u"12"_s, u""_s, true}, // a letter beyond the BMP stays
        {u"Issue \U0001D40012"_s, u"12"_s, u""_s, true},  // and joins the number to it
        {u"Issue \U0001F60012"_s, u"12"_s, u""_s, false}, // a symbol does not
        {u"Part 3-3"_s, u"3"_s, u""_s, true},             // "part" is left
        {u"#3-3"_s, u"3"_s, u""_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(issueTitleIsInformative(c.title, c.label, c.comic), c.expected) << c.title.toStdString();
}
