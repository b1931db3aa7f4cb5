// The models read every catalog and reader reply of the demo service as the
// catalog behind it describes them.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoCatalogCases.h"
#include "service/ChapterPages.h"
#include "service/Comic.h"
#include "service/Issue.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/PageText.h"
#include "service/ReaderExtras.h"
#include "service/TextFunctions.h"

#include <QJsonArray>
#include <QSet>
#include <QSettings>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Each test asks the demo service for replies through the API, parses them with the app's own
// models and compares the result with the DemoCatalog held by that same service. The catalog is
// therefore the expected value throughout, and the tests carry almost no literal data of their
// own. One test walks the comic lists and the detail reply, one goes through issues down to
// bubbles, panels, tags and comment counts, and the last follows a rating into the local history.
class ModelsDemoReplies : public DemoFixture {
protected:
    QJsonObject call(const QString& action, const Params& params = {}) {
        return run(api->call(action, params));
    }
    // The id travels as decimal text, like the page number in the catalog test.
    QJsonObject callWithId(const QString& action, const QString& key, qint64 id) {
        Params params;
        params.insert(key, QString::number(id));
        return call(action, params);
    }
    const demo::DemoCatalog& catalog() const { return service->catalog(); }

    // The ASSERT inside ends only this helper on failure, so the calling test carries on with its
    // next comic.
    static void expectSameComic(const Comic& got, const demo::DemoComic& c) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(got.title, c.title);
        EXPECT_EQ(got.alternative, c.alternative);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.genres, c.genres);
        EXPECT_FALSE(got.cover.isEmpty());
        EXPECT_FALSE(got.coverSmall.isEmpty());
        // A rated comic with no vote count must read as 0 votes, while an unrated one must leave
        // both values unset. Unset is not the same as zero here, because votesText() has to say so
        // in words.
        if (c.rating) {
            ASSERT_TRUE(got.rating.has_value());
            // Rounding to two decimals moves a value by at most half a hundredth: 4.267 sent as
            // "4.27" is off by 0.003 and passes.
            EXPECT_NEAR(*got.rating, *c.rating, 0.005); // as text it carries two decimals
            EXPECT_EQ(got.votes, c.votes.value_or(0));
        } else {
            EXPECT_EQ(got.rating, std::nullopt);
            EXPECT_EQ(got.votes, std::nullopt);
            EXPECT_EQ(got.votesText(), u"Not rated"_s);
        }
        EXPECT_EQ(got.description, c.description);
        // The model keeps the description exactly as the catalog has it, markup included; removing
        // tags and entities is left to plainText().
        const QString description = plainText(got.description);
        EXPECT_FALSE(description.contains(u"&amp;"_s));
        EXPECT_FALSE(description.contains(u"<p>"_s));
    }
};

} // namespace

TEST_F(ModelsDemoReplies, CatalogPagesHomeAndDetail) {
    QSet<qint64> seen;
    bool textNumbers = false;
    // The upper bound ends the loop even if has_more never turns false.
    for (int page = 1; page < 200; ++page) {
        Params params;
        params.insert(u"page"_s, QString::number(page));
        const QJsonObject reply = call(u"catalog"_s, params);
        const QList<Comic> comics = parseComics(reply.value("items"_L1));
        // The back catalog's reprints are listed with the comics.
        for (const Comic& c : comics) {
            const demo::DemoComic* d = catalog().comic(c.id);
            if (!d)
                continue;
            expectSameComic(c, *d);
            // Only a rated comic counts, since an unrated one has no rating to be read from text.
            textNumbers = textNumbers || (d->numbersAsText && d->rating);
            seen.insert(c.id);
        }
        if (!jsonBool(reply, "has_more"))
            break;
    }
    // Only ids known to the catalog enter the set, and an id listed on two pages counts once, so
    // equal sizes mean that no comic was left out of the paged list.
    EXPECT_EQ(seen.size(), catalog().comics().size());
    EXPECT_TRUE(textNumbers); // the catalog holds comics whose numbers come as text

    const QJsonObject home = call(u"home"_s);
    const QList<Comic> latest = parseComics(home.value("latest"_L1));
    EXPECT_FALSE(latest.isEmpty());
    // A missing "popular" becomes an empty object, so "week" is then missing too and the ASSERT
    // below reports it.
    const auto week = jsonDict(jsonDict(home, "popular").value_or(QJsonObject()), "week");
    ASSERT_TRUE(week);
    EXPECT_FALSE(parseComics(week->value("items"_L1)).isEmpty());

    const demo::DemoComic& first = catalog().comics().first();
    const auto comic = jsonDict(callWithId(u"detail"_s, u"id"_s, first.id), "comic");
    ASSERT_TRUE(comic);
    const Comic parsed = Comic::fromJson(*comic);
    EXPECT_EQ(parsed.id, first.id);
    expectSameComic(parsed, first);
}

TEST_F(ModelsDemoReplies, IssuesPagesTextAndExtras) {
    // These totals are checked at the end, because the comparisons inside the loops would also
    // pass if there were nothing to compare.
    int checkedText = 0, sfx = 0, tags = 0, commented = 0;
    const int comics[] = {catalog().comics().first().id, demo::cases::kStripComic};
    for (int comicId : comics) {
        const demo::DemoComic* comic = catalog().comic(comicId);
        ASSERT_TRUE(comic);
        const QList<QJsonObject> items = jsonDictArray(callWithId(u"chapters"_s, u"id"_s, comicId), "items");
        ASSERT_FALSE(items.isEmpty());
        for (const QJsonObject& item : items) {
            const Issue row{jsonInt(item, "id"), jsonString(item, "number_label"), jsonString(item, "title"),
                            jsonBool(item, "read")};
            const demo::DemoIssue* issue = catalog().issue(row.id);
            ASSERT_TRUE(issue) << row.id;
            EXPECT_EQ(row.label, issue->label);
            EXPECT_FALSE(row.read);
        }
        // This loop takes its ids from the catalog and not from the rows just parsed, so each
        // issue of the comic is opened whatever the list reply held.
        for (qint64 id : comic->issueIds) {
            const demo::DemoIssue* issue = catalog().issue(id);
            SCOPED_TRACE(id);
            const ChapterPages pages = ChapterPages::fromJson(callWithId(u"chapter"_s, u"chapter_id"_s, id));
            EXPECT_EQ(pages.id, id);
            EXPECT_EQ(pages.comicId, comicId);
            EXPECT_EQ(pages.comicTitle, comic->title);
            EXPECT_EQ(pages.label, issue->label);
            EXPECT_EQ(pages.pages.size(), issue->pageCount);
            EXPECT_EQ(pages.thumbs.size(), issue->pageCount);
            EXPECT_EQ(pages.commentCount, issue->commentCount);
            EXPECT_EQ(pages.commentsEnabled, issue->commentsEnabled);
            EXPECT_FALSE(pages.downloaded);
            if (comic->rating) {
                // The rating is read from the raw reply kept in the model; the -1 makes a missing
                // one fail the comparison.
                EXPECT_NEAR(jsonDouble(pages.raw, "rating").value_or(-1), *comic->rating, 0.005);
            }

            const PageText text = PageText::fromJson(callWithId(u"page_text"_s, u"chapter_id"_s, id));
            EXPECT_EQ(text.status, issue->textStatus);
            if (issue->textStatus == u"ready") {
                ++checkedText;
                EXPECT_EQ(text.pages.size(), issue->pageCount);
                // Pages are keyed from 1, so the last key equals pageCount. A missing key yields
                // an empty list, which the size check below then compares with the catalog.
                for (int n = 1; n <= issue->pageCount; ++n) {
                    const demo::DemoPage page = catalog().page(*issue, n);
                    const QList<Bubble> bubbles = text.pages.value(n);
                    // This has to stop the test on a mismatch, because the loop below uses one
                    // index for both lists.
                    ASSERT_EQ(bubbles.size(), page.bubbles.size()) << "page " << n;
                    for (qsizetype i = 0; i < bubbles.size(); ++i) {
                        const demo::DemoBubble& want = page.bubbles[i];
                        EXPECT_EQ(bubbles[i].text, want.text);
                        EXPECT_EQ(bubbles[i].sfx, want.sfx);
                        sfx += bubbles[i].sfx;
                        ASSERT_TRUE(bubbles[i].box);
                        // The catalog stores boxes in thousandths of the page as position and
                        // size, while the model holds edges as fractions. With y 100 and height
                        // 150, the bottom edge is (100 + 150) / 1000 = 0.25.
                        EXPECT_DOUBLE_EQ(bubbles[i].box->l, want.box.x() / 1000.0);
                        EXPECT_DOUBLE_EQ(bubbles[i].box->b, (want.box.y() + want.box.height()) / 1000.0);
                    }
                    EXPECT_EQ(text.panels.value(n).size(), page.panels.size());
                }
                EXPECT_TRUE(text.hasBubbles());
                EXPECT_TRUE(text.hasPanels());
            } else {
                EXPECT_FALSE(text.hasBubbles());
            }

            const ReaderExtras extras =
                ReaderExtras::fromJson(callWithId(u"reader_extras"_s, u"chapter_id"_s, id));
            QSet<QString> castNames;
            for (const demo::DemoCharacter& who : comic->cast)
                castNames.insert(who.name);
            // Tags are checked against the comic's cast by name, and their left and right edges
            // must stay within the page's 0 to 1 range.
            for (const auto& list : extras.cast) {
                for (const ReaderExtras::Tag& tag : list) {
                    ++tags;
                    EXPECT_TRUE(castNames.contains(tag.name)) << tag.name.toStdString();
                    EXPECT_GE(tag.box.l, 0);
                    EXPECT_LE(tag.box.r, 1);
                }
            }
            for (int n = 1; n <= issue->pageCount; ++n) {
                // The expected map leaves out panels without comments: counts {1: 0, 2: 3} become
                // {2: 3}. A page with no comments at all must match the empty map that value(n)
                // gives for an absent page.
                QMap<qint64, qint64> want;
                const demo::DemoPage page = catalog().page(*issue, n);
                for (auto it = page.panelComments.cbegin(); it != page.panelComments.cend(); ++it) {
                    if (it.value() > 0)
                        want.insert(it.key(), it.value());
                }
                EXPECT_EQ(extras.comments.value(n), want) << "page " << n;
                commented += !want.isEmpty();
            }
            // Not every cast member has to be tagged in an issue, so this is an upper limit.
            EXPECT_LE(extras.castNames().size(), castNames.size());
        }
    }
    EXPECT_GT(checkedText, 0);
    EXPECT_GT(sfx, 0);
    EXPECT_GT(tags, 0);
    EXPECT_GT(commented, 0);
}

TEST_F(ModelsDemoReplies, ReadingAnIssueKeepsItsRating) {
    // Clearing first keeps stored values from an earlier run out of the result, even if that run
    // stopped at an ASSERT before its own clear at the end.
    QSettings().clear();
    const demo::DemoComic* rated = nullptr;
    for (const demo::DemoComic& c : catalog().comics()) {
        // The comic needs a rating sent as text, the form that could get lost on the way to the
        // history, and at least one issue to open.
        if (c.rating && c.numbersAsText && !c.issueIds.isEmpty()) {
            rated = &c;
            break;
        }
    }
    ASSERT_TRUE(rated);
    const qint64 id = rated->issueIds.first();
    const ChapterPages pages = ChapterPages::fromJson(callWithId(u"chapter"_s, u"chapter_id"_s, id));
    // Passing the page count as the current page means the last page was reached: for 20 pages,
    // progress is 20. The check on readIssues() below relies on this.
    LocalHistory::recordProgress(pages, pages.pages.size(), *api);
    const auto entry = LocalHistory::entry(rated->id, *api);
    ASSERT_TRUE(entry);
    // The history is given only the chapter's pages, so the rating must come through from that
    // reply.
    EXPECT_NEAR(entry->rating.value_or(-1), *rated->rating, 0.005);
    EXPECT_TRUE(LocalHistory::readIssues(rated->id, *api).contains(id));
    QSettings().clear();
}
