/*
 * Drives a paged catalog search model against a scripted demo service and checks which replies may
 * change its list, page and flags. Model tests first queue faults or replies on the service, then
 * call load with true for a new search or false for the next page, and compare the ids that end up
 * in the list. The plain TEST cases need no service: they check filter defaults, genre order and
 * the texts the screen derives from filters and counts.
 */
#include "catalog/DiscoverModel.h"
#include "CatalogFixture.h"
#include "catalog/DiscoverScreen.h"

#include <QJsonArray>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// The default sort is the one DiscoverFilters starts with, so query(u"salt"_s) differs from
// default filters in its text alone.
DiscoverFilters query(const QString& q, const QString& sort = u"updated"_s) {
    DiscoverFilters f;
    f.query = q;
    f.sort = sort;
    return f;
}

// Comparing ids checks both which comics are listed and their order, without tying a test to the
// other fields.
QList<qint64> ids(const QList<Comic>& comics) {
    QList<qint64> out;
    for (const Comic& c : comics)
        out.append(c.id);
    return out;
}

QJsonObject comicJson(qint64 id) {
    return QJsonObject{{u"id"_s, id}, {u"title"_s, QString(u"Comic "_s + QString::number(id))}};
}

// The total is 99 whatever the list holds, so tests using this page can judge only the items and
// the has_more flag.
QJsonObject pageJson(const QList<qint64>& list, bool more) {
    QJsonArray items;
    for (qint64 id : list)
        items.append(comicJson(id));
    return QJsonObject{{u"items"_s, items}, {u"has_more"_s, more}, {u"total"_s, 99}};
}

class DiscoverModelTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        bootstrap();
        model = std::make_unique<DiscoverModel>(*api, &shell);
    }
    void TearDown() override {
        // The model was built on the api and the shell, so it goes before the base fixture tears
        // down.
        model.reset();
        CatalogFixture::TearDown();
    }
    std::unique_ptr<DiscoverModel> model;
};

TEST_F(DiscoverModelTest, AnOlderSearchsLateReplyChangesNothing) {
    // The first search answers late; a second one, started meanwhile, wins
    // and the late reply neither replaces its results nor clears loading.
    service->fault(u"catalog"_s, demo::Fault::delayed(400), 1);
    // A QCoro task runs eagerly up to its first suspension, so the search is already under way
    // here and loading() is true before anything awaits it.
    QCoro::Task<> slow = model->load(query(u"lantern"_s), true);
    EXPECT_TRUE(model->loading());
    run(model->load(query(u"salt"_s), true));
    // The same text searched against the same demo catalog gives the same ids, so this list also
    // serves as the expected result at the end of the test.
    const QList<qint64> salt = ids(model->items());
    ASSERT_FALSE(salt.isEmpty());
    EXPECT_FALSE(model->loading());
    run(std::move(slow));
    EXPECT_EQ(ids(model->items()), salt);
    EXPECT_FALSE(model->loading());
    // page() is the next page to ask for. One accepted first page makes it 2; had the late reply
    // counted as well, it would have moved on.
    EXPECT_EQ(model->page(), 2);

    // A new search while page 2 of the old one loads: the new first page
    // replaces the list, and loading lasts until that reply.
    run(model->load(DiscoverFilters{}, true));
    // Without more pages the next-page load below would send nothing, and there would be no old
    // request to overtake.
    ASSERT_TRUE(model->hasMore());
    service->fault(u"catalog"_s, demo::Fault::delayed(400), 1);
    QCoro::Task<> more = model->load(DiscoverFilters{}, false);
    service->fault(u"catalog"_s, demo::Fault::delayed(150), 1);
    QCoro::Task<> fresh = model->load(query(u"salt"_s), true);
    run(std::move(more));
    // The old page's task has ended, but loading() belongs to the newer search and must outlive
    // it.
    EXPECT_TRUE(model->loading());
    EXPECT_EQ(model->items().size(), 24); // still the old first page
    run(std::move(fresh));
    EXPECT_EQ(ids(model->items()), salt);
    EXPECT_FALSE(model->loading());
}

TEST_F(DiscoverModelTest, TheRetryOfAFailedPageDoesNothingOnceANewerSearchBegan) {
    struct Case {
        const char* name;
        bool newerSearch;
        qsizetype pagesAskedByRetry;
    };
    const Case table[] = {{"no newer search", false, 1}, {"a newer search", true, 0}};
    for (const Case& t : table) {
        SCOPED_TRACE(t.name);
        // Each case gets its own model, so the list and page left by the previous case cannot leak
        // in. The retry is cleared too, so finding one later proves that this case's failure
        // offered it.
        model = std::make_unique<DiscoverModel>(*api, &shell);
        shell.retry = nullptr;
        const DiscoverFilters old = query(QString(), u"title"_s);
        run(model->load(old, true));
        const qsizetype shown = model->items().size();
        // The first page is already in, so the single error hits page 2.
        service->fault(u"catalog"_s, demo::Fault::serverError(), 1);
        run(model->load(old, false));
        ASSERT_TRUE(shell.retry);
        EXPECT_EQ(model->items().size(), shown); // kept, with the toast
        // error() stays unset when a next page fails, because the comics already shown remain
        // usable. Only a failed first page sets it.
        EXPECT_FALSE(model->error());
        if (t.newerSearch)
            run(model->load(query(u"salt"_s), true));
        const QList<qint64> before = ids(model->items());
        // Clearing here, after the newer search has run, leaves only what the retry itself sends
        // to be counted.
        service->clearRequests();
        shell.retry();
        // The retry returns nothing to await. Waiting for all transfers makes the count of 0
        // meaningful, since a request still on its way would otherwise be missed.
        ASSERT_TRUE(settleNetwork());
        const QList<demo::Params> asked = sentParams(u"catalog"_s);
        EXPECT_EQ(asked.size(), t.pagesAskedByRetry);
        if (t.newerSearch) {
            EXPECT_EQ(ids(model->items()), before);
        } else if (!asked.isEmpty()) {
            // The retry repeats the failed request: the same page, 2, with the filters of the
            // search it belonged to.
            EXPECT_EQ(asked.first().value(u"page"_s), u"2"_s);
            EXPECT_EQ(asked.first().value(u"sort"_s), u"title"_s);
            EXPECT_GT(model->items().size(), shown);
        }
    }
}

TEST_F(DiscoverModelTest, PagesDropRepeatsAndOneNextPageRunsAtATime) {
    // Each request takes the next scripted reply. Repeats are dropped within a page (1, 2, 3, 2
    // gives 1, 2, 3) and against earlier pages (3, 1 adds nothing; 4, 1 adds only 4).
    service->script(u"catalog"_s, demo::HttpReply::json(pageJson({1, 2, 3, 2}, true)));
    service->script(u"catalog"_s, demo::HttpReply::json(pageJson({3, 1}, true)));
    service->script(u"catalog"_s, demo::HttpReply::json(pageJson({4, 1}, false)));
    run(model->load(DiscoverFilters{}, true));
    EXPECT_EQ(ids(model->items()), (QList<qint64>{1, 2, 3}));
    run(model->load(DiscoverFilters{}, false));
    EXPECT_EQ(ids(model->items()), (QList<qint64>{1, 2, 3})); // nothing new, yet the page advances
    // If the page stood still when a reply brings nothing new, the next load would ask for the
    // same repeats again.
    EXPECT_EQ(model->page(), 3);

    // Two triggers while one is running send one request.
    service->clearRequests();
    QCoro::Task<> first = model->load(DiscoverFilters{}, false);
    // This call finds the first one still running and ends without a request of its own.
    run(model->load(DiscoverFilters{}, false));
    run(std::move(first));
    EXPECT_EQ(sent(u"catalog"_s), 1);
    EXPECT_EQ(ids(model->items()), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_FALSE(model->hasMore());
    run(model->load(DiscoverFilters{}, false));
    EXPECT_EQ(sent(u"catalog"_s), 1); // the end was said
}

TEST_F(DiscoverModelTest, AFailedNewSearchEmptiesTheResultsAndShowsTheError) {
    run(model->load(DiscoverFilters{}, true));
    ASSERT_FALSE(model->items().isEmpty());
    service->fault(u"catalog"_s, demo::Fault::serverError(), 1);
    // Unlike a failed next page, a failed first page drops the old results, since they answer
    // another search, and reports through error() instead of a toast.
    run(model->load(query(u"salt"_s), true));
    EXPECT_TRUE(model->items().isEmpty());
    ASSERT_TRUE(model->error());
    EXPECT_FALSE(model->hasMore());
    EXPECT_TRUE(shell.toasts.isEmpty());
}

TEST_F(DiscoverModelTest, ParametersAreSentAsTypedWhateverTheLocale) {
    // A decimal comma in the user's locale still sends a point; search
    // text with form and markup characters arrives as it was typed.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        QString q;
        double minimum;
        QString sentMinimum;
    };
    // Each text would be altered if it were sent unencoded: "a&page=7" would split into a second
    // page parameter, and a bare + in a form is read as a space. The minimum has one decimal even
    // for whole values, so 0 is sent as "0.0".
    const Case table[] = {
        {u"a&page=7"_s, 0, u"0.0"_s},
        {u"\"quoted\" 'too'"_s, 4.3, u"4.3"_s},
        {u"<b>x</b>&amp;"_s, 3.5, u"3.5"_s},
        {u"50% = half + more"_s, 4.0, u"4.0"_s},
    };
    for (const Case& t : table) {
        service->clearRequests();
        DiscoverFilters f = query(t.q);
        f.minimum = t.minimum;
        run(model->load(f, true));
        const QList<demo::Params> asked = sentParams(u"catalog"_s);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().value(u"q"_s), t.q);
        EXPECT_EQ(asked.first().value(u"min_rating"_s), t.sentMinimum);
        EXPECT_EQ(asked.first().value(u"page"_s), u"1"_s);
        EXPECT_EQ(asked.first().size(), 8); // the six with action and csrf
    }
    QLocale::setDefault(saved);
}

TEST(DiscoverFiltersTest, ActiveWhenAnyFieldLeavesItsDefault) {
    struct Case {
        const char* name;
        std::function<void(DiscoverFilters&)> change;
        bool active;
    };
    // Activity is judged by comparing values, not by remembering a change: setting the sort to
    // "updated", its default, leaves the filters inactive.
    const Case table[] = {
        {"defaults", [](DiscoverFilters&) {}, false},
        {"query", [](DiscoverFilters& f) { f.query = u"x"_s; }, true},
        {"genre", [](DiscoverFilters& f) { f.genre = u"Drama"_s; }, true},
        {"status", [](DiscoverFilters& f) { f.status = u"Ongoing"_s; }, true},
        {"minimum", [](DiscoverFilters& f) { f.minimum = 3.5; }, true},
        {"sort", [](DiscoverFilters& f) { f.sort = u"rating"_s; }, true},
        {"sort back", [](DiscoverFilters& f) { f.sort = u"updated"_s; }, false},
    };
    for (const Case& t : table) {
        DiscoverFilters f;
        t.change(f);
        EXPECT_EQ(f.isActive(), t.active) << t.name;
    }
}

TEST(DiscoverGenresTest, SortedIgnoringCaseWithNumbersByValueAndStable) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        QStringList in;
        QStringList out;
    };
    // Compared as plain text, "Vol 10" would come before "Vol 9", because 1 sorts before 9. The
    // three spellings of "action" count as equal and therefore keep their input order.
    const Case table[] = {
        {{u"drama"_s, u"Action"_s, u"Comedy"_s}, {u"Action"_s, u"Comedy"_s, u"drama"_s}},
        {{u"Vol 10"_s, u"Vol 9"_s, u"Vol 1"_s}, {u"Vol 1"_s, u"Vol 9"_s, u"Vol 10"_s}},
        {{u"action"_s, u"Action"_s, u"ACTION"_s}, {u"action"_s, u"Action"_s, u"ACTION"_s}},
        {{}, {}},
    };
    for (const Case& t : table)
        EXPECT_EQ(DiscoverModel::sortedGenres(t.in), t.out) << t.in.join(u", "_s).toStdString();
    QLocale::setDefault(saved);
}

TEST(DiscoverTextsTest, TitleSubtitleAndRatingChips) {
    // A query takes the title before anything else and is quoted literally, markup included. After
    // it comes the genre, then the name of the sort, and an unknown sort falls back to "Discover".
    EXPECT_EQ(DiscoverScreen::title(query(u"<b>x</b>"_s)), u"Results for “<b>x</b>”"_s);
    DiscoverFilters genre;
    genre.genre = u"Horror"_s;
    genre.sort = u"rating"_s;
    EXPECT_EQ(DiscoverScreen::title(genre), u"Horror"_s);
    EXPECT_EQ(DiscoverScreen::title(query({}, u"rating"_s)), u"Highest rated"_s);
    EXPECT_EQ(DiscoverScreen::title(query({}, u"bogus"_s)), u"Discover"_s);

    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        qint64 total;
        qsizetype count;
        bool loading;
        bool offline;
        QString text;
    };
    // A total of 0 falls back to the number of comics shown, so 0 with 3 shown reads "3 comics".
    // "Searching" appears only while nothing is shown: 24 comics with loading set still give the
    // count. The comma in 2,436 comes from the locale set above.
    const Case table[] = {
        {0, 0, true, false, u"Searching the catalog…"_s},
        {0, 0, false, false, QString()},
        {0, 3, false, false, u"3 comics"_s},
        {1, 1, false, false, u"1 comic"_s},
        {2436, 24, true, true, u"2,436 comics · saved copy (offline)"_s},
    };
    for (const Case& t : table)
        EXPECT_EQ(DiscoverScreen::subtitle(t.total, t.count, t.loading, t.offline), t.text) << t.total;
    QLocale::setDefault(saved);

    EXPECT_EQ(DiscoverScreen::ratingTitle(0), u"Any rating"_s);
    EXPECT_EQ(DiscoverScreen::ratingTitle(4), u"★ 4.0+"_s);
    EXPECT_EQ(DiscoverScreen::ratingTitle(4.3), u"★ 4.3+"_s);
}

} // namespace
} // namespace ludora::test
