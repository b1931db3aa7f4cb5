// The demo service's generated catalog and its catalog and reader actions,
// called through the real client.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "demo/DemoCatalogCases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <functional>
#include <limits>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
namespace cases = demo::cases;

namespace {

// Everything the catalog generates, as one text.
QString dump(const demo::DemoCatalog& catalog) {
    // Two catalogs are compared through this text, so a field left out here could differ without
    // any test noticing. A missing rating or vote count is written as -1, which keeps it apart
    // from a real 0.
    QString out;
    for (const demo::DemoComic& c : catalog.comics()) {
        out += QString::number(c.id) + c.title + c.alternative + c.description + c.genres.join(u',') +
               c.status + QString::number(c.rating.value_or(-1)) + QString::number(c.votes.value_or(-1)) +
               c.updated.toString(Qt::ISODate) + u'\n';
        for (const demo::DemoIssue* is : catalog.issuesOf(c.id)) {
            out += QString::number(is->id) + is->label + is->title + QString::number(is->pageCount) +
                   is->released.toString(Qt::ISODate) + is->textStatus;
            // Takes every seventh page, so 1, 8, 15 and so on, because laying out each page of the
            // long issues would make the comparison slow. Page 1 is included whatever the length.
            for (int n = 1; n <= is->pageCount; n += 7) {
                const demo::DemoPage page = catalog.page(*is, n);
                for (const demo::DemoBubble& b : page.bubbles)
                    out += b.raw + QString::number(b.box.x()) + QString::number(b.box.height());
                for (const demo::DemoPanel& p : page.panels)
                    out += p.sky.name() + QString::number(p.box.width());
            }
            out += u'\n';
        }
    }
    return out;
}

// Takes a box as x, y, width and height in thousandths of the page. The far edge may touch the
// border: [900, 0, 100, 1000] passes because 900 + 100 is 1000, while [901, 0, 100, 1000] fails.
bool insideThousandths(const QJsonArray& box) {
    if (box.size() != 4)
        return false;
    // An entry that is not a whole number reads as -1 and fails the range check, so a box of
    // strings or nulls is refused as well.
    const int x = box[0].toInt(-1), y = box[1].toInt(-1), w = box[2].toInt(-1), h = box[3].toInt(-1);
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 1000 && y + h <= 1000;
}

// Sends actions through the real client and gives the tests the service's own catalog to compare
// replies with. Expected ids are looked up there instead of being written into the tests.
class DemoCatalogTest : public DemoFixture {
protected:
    QJsonObject call(const QString& action, const Params& params = {}) {
        return run(api->call(action, params));
    }

    ApiError callError(const QString& action, const Params& params) {
        try {
            call(action, params);
        } catch (const ApiError& e) {
            return e;
        }
        // Only reached when the call went through although an error was expected. The test carries
        // on with a default error, so the comparisons that follow may report failures too.
        ADD_FAILURE() << "no error for " << action.toStdString();
        return {};
    }

    const demo::DemoCatalog& catalog() const { return service->catalog(); }
    // The number is the issue's place in the comic, counted from 1, not its id. The issue has to
    // exist, as the result of the lookup is used without a check.
    QString issueId(int comic, int number) const {
        return QString::number(catalog().issueOf(comic, number)->id);
    }
};

} // namespace

TEST(DemoCatalog, SameOnEveryRunAndShiftedWithTheClock) {
    // A fixed time instead of the real clock, so that the two catalogs can differ only through
    // something other than their input, such as a random seed or an unstable order.
    const QDateTime now(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    const demo::DemoCatalog a(now);
    const demo::DemoCatalog b(now);
    EXPECT_EQ(dump(a), dump(b));

    // Started a day later: the same comics and issues, every time one day on.
    const demo::DemoCatalog later(now.addDays(1));
    ASSERT_EQ(later.comics().size(), a.comics().size());
    // The ids are the same in both catalogs, so each comic can be looked up by its own id in the
    // later one. Times are set relative to the clock, which is why they move by exactly the one
    // day.
    for (const demo::DemoComic& c : a.comics()) {
        EXPECT_EQ(later.comic(c.id)->title, c.title);
        EXPECT_EQ(later.comic(c.id)->issueIds, c.issueIds);
        EXPECT_EQ(later.comic(c.id)->updated, c.updated.addDays(1));
    }
}

TEST(DemoCatalog, Shape) {
    const demo::DemoCatalog catalog;
    EXPECT_GE(catalog.comics().size(), 30);
    // The starting values lie outside the real range, so the first issue replaces both. The exact
    // comparisons after the loop then show that some issue really has 8 pages and some issue the
    // longest length.
    int minPages = 1000, maxPages = 0;
    qint64 lastId = 0;
    QDateTime lastReleased;
    for (const demo::DemoComic& c : catalog.comics()) {
        EXPECT_FALSE(c.title.isEmpty());
        EXPECT_FALSE(c.genres.isEmpty());
        for (const demo::DemoIssue* is : catalog.issuesOf(c.id)) {
            minPages = std::min(minPages, is->pageCount);
            maxPages = std::max(maxPages, is->pageCount);
            // Release times are worked out back from the catalog's clock, and none may lie ahead
            // of it. An issue released exactly now is allowed.
            EXPECT_LE(is->released, catalog.now());
        }
    }
    EXPECT_EQ(minPages, 8);
    EXPECT_EQ(maxPages, cases::kLongStripPages);

    // Issue ids follow release order: a newer issue has a larger id.
    for (qint64 id = 5001; const demo::DemoIssue* is = catalog.issue(id); ++id) {
        EXPECT_GT(is->id, lastId);
        // There is nothing to compare with on the first pass, when the time is still invalid. The
        // walk goes through consecutive ids from 5001 and ends at the first one without an issue.
        // Two issues may share a release time, but a later id may not have an earlier one.
        if (lastReleased.isValid()) {
            EXPECT_GE(is->released, lastReleased);
        }
        lastId = is->id;
        lastReleased = is->released;
    }

    const demo::DemoIssue* strip = catalog.issueOf(cases::kStripComic, cases::kLongStripIssue);
    // Asserted, not just expected, because the lines below use the pointer and a missing issue
    // would crash the whole test program.
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pageCount, cases::kLongStripPages);
    EXPECT_EQ(catalog.pageSize(*strip), QSize(800, 6000));
    EXPECT_EQ(catalog.issuesOf(cases::kManyIssuesComic).size(), cases::kManyIssuesCount);
}

// Every box of every page lies inside its page, every bubble inside its
// panel, and bubbles never overlap.
TEST(DemoCatalog, PageLayoutsStayInsideTheirPages) {
    const demo::DemoCatalog catalog;
    // Boxes are given in thousandths of the page, so one square of 1000 fits every page whatever
    // its size in pixels. QRect counts a shared edge as inside: a box from 900 with width 100
    // still passes.
    const QRect page(0, 0, 1000, 1000);
    int bubbles = 0, sfx = 0, margins = 0;
    for (const demo::DemoComic& c : catalog.comics()) {
        for (const demo::DemoIssue* is : catalog.issuesOf(c.id)) {
            for (int n = 1; n <= is->pageCount; ++n) {
                const demo::DemoPage p = catalog.page(*is, n);
                ASSERT_FALSE(p.panels.isEmpty());
                // Adds 1 for a page with white margins and 0 otherwise. The sum is only needed for
                // the check at the end.
                margins += p.whiteMargins;
                for (const demo::DemoPanel& panel : p.panels) {
                    EXPECT_TRUE(page.contains(panel.box)) << is->id << "/" << n;
                    for (const demo::DemoFigure& f : panel.figures)
                        EXPECT_TRUE(panel.box.contains(f.box)) << is->id << "/" << n;
                }
                // Going by index gives each bubble's later neighbours. Starting at i + 1 compares
                // every pair once, so four bubbles take six comparisons, and no bubble is compared
                // with itself.
                for (qsizetype i = 0; i < p.bubbles.size(); ++i) {
                    const demo::DemoBubble& b = p.bubbles[i];
                    ++bubbles;
                    sfx += b.sfx;
                    EXPECT_FALSE(b.text.isEmpty());
                    // A bubble names its panel by its position in the page's own list, so
                    // reordering the panels without the bubbles would make this check look at the
                    // wrong box.
                    EXPECT_TRUE(p.panels[b.panel].box.contains(b.box)) << is->id << "/" << n;
                    for (qsizetype j = i + 1; j < p.bubbles.size(); ++j)
                        EXPECT_FALSE(b.box.intersects(p.bubbles[j].box)) << is->id << "/" << n;
                }
            }
        }
    }
    // The loops above prove nothing about a kind of content that never occurs. These minimums make
    // sure that bubbles, sound effects and white margins were met often enough.
    EXPECT_GT(bubbles, 1000);
    EXPECT_GT(sfx, 50);
    EXPECT_GT(margins, 100);
}

// The keys the client's readers take from each reply are there, with their kinds.
TEST_F(DemoCatalogTest, RepliesCarryTheKeysTheScreensRead) {
    const QJsonObject homeReply = call(u"home"_s);
    // The sizes are exact, so the demo catalog must stay large enough to fill these rows
    // completely.
    EXPECT_EQ(homeReply.value("featured"_L1).toArray().size(), 6);
    const QJsonObject week = homeReply.value("popular"_L1).toObject().value("week"_L1).toObject();
    EXPECT_EQ(week.value("items"_L1).toArray().size(), 12);
    EXPECT_FALSE(week.value("origin"_L1).toString().isEmpty());
    EXPECT_EQ(homeReply.value("latest"_L1).toArray().size(), 12);

    const QJsonObject comic = homeReply.value("latest"_L1).toArray().first().toObject();
    // Asks only whether the key is there. Reading a missing key would give an undefined value that
    // converts to an empty string, and the gap would go unnoticed.
    for (const auto key : {"id"_L1, "title"_L1, "cover"_L1, "cover_small"_L1, "description"_L1, "status"_L1,
                           "genres"_L1, "alternative"_L1})
        EXPECT_TRUE(comic.contains(key)) << key.data();
    // Picture addresses come complete with the service's own base address, so the client can fetch
    // them as they stand.
    EXPECT_TRUE(comic.value("cover"_L1).toString().startsWith(service->baseUrl().toString() + u"/media/"_s));

    const QJsonObject genres = call(u"genres"_s);
    EXPECT_TRUE(genres.value("genres"_L1).toArray().contains(u"Fantasy"_s));

    const QString id = QString::number(cases::kStripComic);
    const QJsonObject detail = call(u"detail"_s, {{u"id"_s, id}});
    EXPECT_EQ(detail.value("comic"_L1).toObject().value("id"_L1).toInt(), cases::kStripComic);
    EXPECT_EQ(detail.value("chapter_count"_L1).toInt(), 4);
    EXPECT_EQ(detail.value("first_chapter"_L1).toInteger(), catalog().issueOf(cases::kStripComic, 1)->id);
    EXPECT_TRUE(detail.value("read_ids"_L1).isArray());
    EXPECT_TRUE(detail.value("saved"_L1).isBool());
    EXPECT_FALSE(detail.contains("progress"_L1)); // nobody signed in

    // The second issue of four is used because it has a neighbour on both sides. The neighbours
    // are given as ids, and the next one also with its label.
    const QJsonObject chapter = call(u"chapter"_s, {{u"chapter_id"_s, issueId(cases::kStripComic, 2)}});
    EXPECT_EQ(chapter.value("comic_id"_L1).toInt(), cases::kStripComic);
    EXPECT_EQ(chapter.value("previous"_L1).toInteger(), catalog().issueOf(cases::kStripComic, 1)->id);
    EXPECT_EQ(chapter.value("next"_L1).toInteger(), catalog().issueOf(cases::kStripComic, 3)->id);
    EXPECT_EQ(chapter.value("next_label"_L1).toString(), u"3"_s);
    const QJsonArray pages = chapter.value("pages"_L1).toArray();
    EXPECT_EQ(pages.size(), 18);
    // There has to be one thumbnail for each page, as the two lists belong together by position.
    EXPECT_EQ(chapter.value("thumbs"_L1).toArray().size(), pages.size());
    EXPECT_TRUE(pages.first().toString().endsWith(u"/1.jpg"_s));
    for (const auto key : {"id"_L1, "comic_title"_L1, "cover"_L1, "title"_L1, "number_label"_L1,
                           "saved_pages"_L1, "comment_count"_L1, "comments_enabled"_L1, "rating"_L1})
        EXPECT_TRUE(chapter.contains(key)) << key.data();

    // Fresh addresses differ from the earlier ones and name the same pictures.
    const QJsonObject refreshed =
        call(u"chapter"_s, {{u"chapter_id"_s, issueId(cases::kStripComic, 2)}, {u"refresh"_s, u"1"_s}});
    // A refreshed address is the earlier one with a query added: the path still ends in /1.jpg,
    // and the text after the question mark is what makes it differ. A client can therefore
    // recognise the same picture by dropping the query.
    const QString fresh = refreshed.value("pages"_L1).toArray().first().toString();
    EXPECT_NE(fresh, pages.first().toString());
    EXPECT_TRUE(fresh.startsWith(pages.first().toString() + u'?'));

    const QJsonObject extras = call(u"reader_extras"_s, {{u"chapter_id"_s, issueId(1, 1)}});
    EXPECT_TRUE(extras.value("cast"_L1).isObject());
    EXPECT_TRUE(extras.value("panel_comments"_L1).isObject());
    // Going through a JSON object this way gives its values, so each round gets the list of tags
    // stored under one key, and the key itself is not needed.
    for (const QJsonValue& tags : extras.value("cast"_L1).toObject()) {
        for (const QJsonValue& tag : tags.toArray()) {
            EXPECT_GT(tag.toObject().value("id"_L1).toInteger(), 0);
            EXPECT_FALSE(tag.toObject().value("name"_L1).toString().isEmpty());
            EXPECT_TRUE(insideThousandths(tag.toObject().value("box"_L1).toArray()));
        }
    }
}

TEST_F(DemoCatalogTest, PageTextMatchesTheLayoutAndItsStatus) {
    const demo::DemoIssue* issue = catalog().issueOf(1, 1);
    const QJsonObject text = call(u"page_text"_s, {{u"chapter_id"_s, QString::number(issue->id)}});
    EXPECT_EQ(text.value("status"_L1).toString(), u"ready"_s);
    const QJsonObject pages = text.value("pages"_L1).toObject();
    const QJsonObject panels = text.value("panels"_L1).toObject();
    // Pages are keyed by their number as text, from "1" up to the page count. With as many keys as
    // pages, a page without any bubbles still has its own, empty entry.
    EXPECT_EQ(pages.size(), issue->pageCount);
    for (int n = 1; n <= issue->pageCount; ++n) {
        const demo::DemoPage layout = catalog().page(*issue, n);
        const QJsonArray bubbles = pages.value(QString::number(n)).toArray();
        // Stops the test when the counts differ, because the loop below uses the same index for
        // the reply and for the layout.
        ASSERT_EQ(bubbles.size(), layout.bubbles.size()) << n;
        for (qsizetype i = 0; i < bubbles.size(); ++i) {
            const QJsonObject b = bubbles[i].toObject();
            const QRect box = layout.bubbles[i].box;
            // The reply carries the raw form of the text, not the plain one that the layout keeps
            // beside it.
            EXPECT_EQ(b.value("t"_L1).toString(), layout.bubbles[i].raw);
            // The list has parentheses around it because the macro would otherwise split its
            // arguments at the commas inside the braces.
            EXPECT_EQ(b.value("b"_L1).toArray(), (QJsonArray{box.x(), box.y(), box.width(), box.height()}));
            // Both sides are truth values, so this fails for a sound effect without the mark as
            // well as for ordinary speech that has it.
            EXPECT_EQ(b.value("k"_L1).toString() == u"sfx"_s, layout.bubbles[i].sfx);
            EXPECT_TRUE(insideThousandths(b.value("b"_L1).toArray()));
        }
        const QJsonArray boxes = panels.value(QString::number(n)).toArray();
        EXPECT_EQ(boxes.size(), layout.panels.size());
        for (const QJsonValue& box : boxes)
            EXPECT_TRUE(insideThousandths(box.toArray()));
    }

    // Without any text the status comes alone, and the pages key is left out instead of being sent
    // empty. A reader has to look at the status first.
    const QJsonObject none = call(u"page_text"_s, {{u"chapter_id"_s, issueId(cases::kNoTextComic, 1)}});
    EXPECT_EQ(none.value("status"_L1).toString(), u"none"_s);
    EXPECT_FALSE(none.contains("pages"_L1));
    // Issues are numbered from 1 without gaps, so the number of issues is also the number of the
    // newest one.
    const qsizetype newest = catalog().issuesOf(cases::kQueuedTextComic).size();
    const QJsonObject queued =
        call(u"page_text"_s,
             {{u"chapter_id"_s, issueId(cases::kQueuedTextComic, int(newest))}, {u"queue"_s, u"1"_s}});
    EXPECT_EQ(queued.value("status"_L1).toString(), u"queued"_s);
}

TEST_F(DemoCatalogTest, ListsArePagedToTheirEnd) {
    // The whole catalog with its back catalog, 24 at a time, each comic once.
    QSet<qint64> seen;
    int page = 1;
    qint64 total = -1;
    // The step to the next page also runs after the last one, so page ends one past the final
    // page. That makes page + 3 below certain to lie beyond the end.
    for (bool more = true; more; ++page) {
        const QJsonObject reply =
            call(u"catalog"_s, {{u"page"_s, QString::number(page)}, {u"sort"_s, u"title"_s}});
        total = reply.value("total"_L1).toInteger();
        for (const QJsonValue& c : reply.value("items"_L1).toArray()) {
            const qint64 id = c.toObject().value("id"_L1).toInteger();
            EXPECT_FALSE(seen.contains(id)) << id;
            seen.insert(id);
        }
        more = reply.value("has_more"_L1).toBool();
        // Ends the test should has_more never turn false, which would otherwise keep the loop
        // running for good.
        ASSERT_LT(page, 200);
    }
    // As repeats are refused above, an equal count means that the pages together hold exactly what
    // the total promises.
    EXPECT_EQ(seen.size(), total);
    EXPECT_GT(total, 2000);
    for (const demo::DemoComic& c : catalog().comics())
        EXPECT_TRUE(seen.contains(c.id)) << c.id;
    // A page past the end is an empty list and not an error, so a client that asks once too often
    // simply stops.
    const QJsonObject past = call(u"catalog"_s, {{u"page"_s, QString::number(page + 3)}});
    EXPECT_TRUE(past.value("items"_L1).toArray().isEmpty());
    EXPECT_FALSE(past.value("has_more"_L1).toBool());

    // 75 issues in pages of 30, in both orders.
    const QString comic = QString::number(cases::kManyIssuesComic);
    // One list for each order, filled in the same loop through the pointers in the pairs below.
    // The three pages hold 30, 30 and 15 issues.
    QList<qint64> asc, desc;
    for (int p = 1; p <= 3; ++p) {
        for (const auto& [order, list] : {std::pair{u"asc"_s, &asc}, {u"desc"_s, &desc}}) {
            const QJsonObject reply =
                call(u"chapters"_s,
                     {{u"id"_s, comic}, {u"page"_s, QString::number(p)}, {u"q"_s, {}}, {u"order"_s, order}});
            EXPECT_EQ(reply.value("total"_L1).toInt(), cases::kManyIssuesCount);
            // True for pages 1 and 2, false for page 3. The total above stays the full 75 on each
            // page, not the number of items in the reply.
            EXPECT_EQ(reply.value("has_more"_L1).toBool(), p < 3);
            for (const QJsonValue& item : reply.value("items"_L1).toArray())
                list->append(item.toObject().value("id"_L1).toInteger());
        }
    }
    EXPECT_EQ(asc.size(), cases::kManyIssuesCount);
    // The descending list turned round must equal the ascending one. An issue lost or repeated at
    // a page border in either order would break this.
    std::reverse(desc.begin(), desc.end());
    EXPECT_EQ(asc, desc);
    EXPECT_EQ(asc.first(), catalog().issueOf(cases::kManyIssuesComic, 1)->id);
}

TEST_F(DemoCatalogTest, FiltersNarrowTheCatalog) {
    struct Case {
        Params params;
        std::function<bool(const QJsonObject&)> holds;
    };
    // Each row pairs one filter with a condition that every result must meet. An unrated comic has
    // a rating that reads as 0, so it would fail the minimum of 4.3 if the filter let it through.
    const Case table[] = {
        {{{u"status"_s, u"Completed"_s}},
         [](const QJsonObject& c) { return c.value("status"_L1) == u"Completed"_s; }},
        {{{u"genre"_s, u"Fantasy"_s}},
         [](const QJsonObject& c) { return c.value("genres"_L1).toArray().contains(u"Fantasy"_s); }},
        {{{u"min_rating"_s, u"4.3"_s}},
         [](const QJsonObject& c) { return c.value("rating"_L1).toDouble() >= 4.3; }},
        {{{u"q"_s, u"salt"_s}},
         [](const QJsonObject& c) { return c.value("title"_L1) == u"Salt & Lantern"_s; }},
    };
    for (const Case& t : table) {
        const QJsonArray items = call(u"catalog"_s, t.params).value("items"_L1).toArray();
        // An empty result would meet any condition, so the filter has to find something first. A
        // row has just one parameter, so its first key is enough to name it in a failure.
        EXPECT_FALSE(items.isEmpty()) << t.params.firstKey().toStdString();
        for (const QJsonValue& c : items)
            EXPECT_TRUE(t.holds(c.toObject())) << t.params.firstKey().toStdString();
    }

    // Highest rated first; the unrated comics never pass a minimum.
    const QJsonArray rated = call(u"catalog"_s, {{u"sort"_s, u"rating"_s}, {u"min_rating"_s, u"0.0"_s}})
                                 .value("items"_L1)
                                 .toArray();
    // Comparing neighbours is enough to prove the whole order. It starts at 1 because the first
    // item has none before it, and equal ratings may stand side by side.
    for (qsizetype i = 1; i < rated.size(); ++i)
        EXPECT_GE(rated[i - 1].toObject().value("rating"_L1).toVariant().toDouble(),
                  rated[i].toObject().value("rating"_L1).toVariant().toDouble());
}

TEST_F(DemoCatalogTest, UnknownOrMalformedIdsAreNotFound) {
    const std::pair<QString, QString> table[] = {
        {u"detail"_s, u"id"_s},
        {u"chapters"_s, u"id"_s},
        {u"chapter"_s, u"chapter_id"_s},
        {u"page_text"_s, u"chapter_id"_s},
        {u"reader_extras"_s, u"chapter_id"_s},
    };
    for (const auto& [action, key] : table) {
        // Covers an id that is well formed but unused, numbers no id can have, text that is not a
        // number, and an empty value. All of them get the same answer, so a malformed id is not
        // told apart from an unknown one.
        for (const QString& value : {u"999999"_s, u"0"_s, u"-3"_s, u"abc"_s, u""_s}) {
            const ApiError e = callError(action, {{key, value}});
            EXPECT_EQ(e.status, 404) << action.toStdString() << " " << value.toStdString();
            EXPECT_EQ(e.code, u"NOT_FOUND"_s);
            EXPECT_FALSE(e.message.isEmpty());
        }
    }
}

// Positions are kept per account and show up in details, issue lists and
// new issues.
TEST_F(DemoCatalogTest, ProgressIsKeptPerAccount) {
    const demo::DemoIssue* issue = catalog().issueOf(2, 1);
    // The same parameters are sent twice, first with nobody signed in and then with an account.
    // The 401 can therefore only come from the missing sign-in.
    const Params at3{{u"chapter_id"_s, QString::number(issue->id)}, {u"page_no"_s, u"3"_s}};
    EXPECT_EQ(callError(u"progress"_s, at3).status, 401);

    // Registering also signs the new account in: the position below is accepted without a separate
    // login.
    run(api->registerAccount(u"Reader"_s, u"reader@example.org"_s, u"secret-words"_s));
    call(u"progress"_s, at3);
    QJsonObject detail = call(u"detail"_s, {{u"id"_s, u"2"_s}});
    const QJsonObject progress = detail.value("progress"_L1).toObject();
    EXPECT_EQ(progress.value("chapter_id"_L1).toInteger(), issue->id);
    EXPECT_EQ(progress.value("page_no"_L1).toInt(), 3);
    EXPECT_EQ(progress.value("issue_label"_L1).toString(), u"1"_s);
    // Nineteen characters are the length of a date and time down to the second, as in 2024-05-01
    // 10:00:00, with no fraction or zone after it.
    EXPECT_EQ(progress.value("updated_at"_L1).toString().size(), 19);
    // Page 3 is not the last page, so the position is kept but the issue does not count as read
    // yet.
    EXPECT_TRUE(detail.value("read_ids"_L1).toArray().isEmpty());

    // The last page marks the issue read; a page past the end counts as the last.
    call(u"progress"_s, {{u"chapter_id"_s, QString::number(issue->id)}, {u"page_no"_s, u"999"_s}});
    detail = call(u"detail"_s, {{u"id"_s, u"2"_s}});
    EXPECT_EQ(detail.value("read_ids"_L1).toArray(), QJsonArray{issue->id});
    // The 999 that was sent is stored as the issue's real last page, so a saved position always
    // points at a page that exists.
    EXPECT_EQ(detail.value("progress"_L1).toObject().value("page_no"_L1).toInt(), issue->pageCount);
    const QJsonObject issues = call(u"chapters"_s, {{u"id"_s, u"2"_s}, {u"page"_s, u"1"_s}});
    // Issue 1 is the only one read so far. Finding the mark on the first item also shows that the
    // list starts with the oldest issue when no order is given.
    EXPECT_TRUE(issues.value("items"_L1).toArray().first().toObject().value("read"_L1).toBool());
    // The two ends are treated differently: a page past the end is brought back to the last one,
    // but page 0 is refused with 400.
    EXPECT_EQ(
        callError(u"progress"_s, {{u"chapter_id"_s, QString::number(issue->id)}, {u"page_no"_s, u"0"_s}})
            .status,
        400);

    // Another account sees nothing of it.
    run(api->logout());
    // The demo account comes with some activity of its own, so this part relies on it having no
    // position in comic 2 from the start.
    run(api->login(service->demoEmail(), service->demoPassword()));
    detail = call(u"detail"_s, {{u"id"_s, u"2"_s}});
    EXPECT_FALSE(detail.contains("progress"_L1));
    EXPECT_TRUE(detail.value("read_ids"_L1).toArray().isEmpty());
}

TEST_F(DemoCatalogTest, NewIssuesOfFollowedComics) {
    EXPECT_EQ(callError(u"updates"_s, {{u"page"_s, u"1"_s}}).status, 401);
    run(api->login(service->demoEmail(), service->demoPassword()));
    QJsonObject reply = call(u"updates"_s, {{u"page"_s, u"1"_s}});
    const QJsonArray items = reply.value("items"_L1).toArray();
    ASSERT_FALSE(items.isEmpty());
    int unread = 0;
    // Starts at the largest possible value so that the first id always passes. From then on each
    // id must be smaller than the one before, which means newer first, because ids follow release
    // order.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue& v : items) {
        const QJsonObject c = v.toObject();
        const qint64 chapterId = c.value("chapter_id"_L1).toInteger();
        EXPECT_LT(chapterId, previous); // newest first
        previous = chapterId;
        EXPECT_EQ(catalog().issue(chapterId)->label, c.value("issue_label"_L1).toString());
        EXPECT_GE(c.value("new_count"_L1).toInt(), 1);
        // The unread issues are a part of the new ones, so their number may drop to 0 while the
        // comic stays in the list.
        EXPECT_LE(c.value("unread_count"_L1).toInt(), c.value("new_count"_L1).toInt());
        unread += c.value("unread_count"_L1).toInt();
    }
    // The total in the reply is compared with the sum over its items, which works as long as the
    // followed comics fit on one page.
    EXPECT_EQ(reply.value("unread"_L1).toInt(), unread);
    EXPECT_GT(unread, 0);

    // Reading the newest issue to its end leaves one fewer unread.
    const demo::DemoIssue* newest =
        catalog().issue(items.first().toObject().value("chapter_id"_L1).toInteger());
    // Sending the last page as the position is what marks an issue as read. The page count comes
    // from the catalog because the reply does not need to carry it.
    call(u"progress"_s, {{u"chapter_id"_s, QString::number(newest->id)},
                         {u"page_no"_s, QString::number(newest->pageCount)}});
    reply = call(u"updates"_s, {{u"page"_s, u"1"_s}});
    // The total drops by exactly one, so the newest issue of the first comic must have been unread
    // before, and reading it must not mark the older ones as read.
    EXPECT_EQ(reply.value("unread"_L1).toInt(), unread - 1);
}
