// The Discover page: when it searches, its header and footer, the chips,
// the category chip's menu and the category picker.
#include "catalog/DiscoverScreen.h"
#include "../support/AccessibilityProbe.h"
#include "../support/PrefsHeard.h"
#include "CatalogFixture.h"
#include "catalog/DiscoverModel.h"
#include "catalog/ListModeSetting.h"
#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/ComicGrid.h"
#include "components/KeyboardNavigation.h"
#include "components/PageTitle.h"
#include "components/StateView.h"
#include "service/Prefs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// An empty list in a successful reply, so the screen reports that nothing matched rather than that
// loading failed.
demo::HttpReply emptyPage() {
    return demo::HttpReply::json(QJsonObject{{u"items"_s, QJsonArray()}, {u"total"_s, 0}});
}

// Tests mostly change filters on the shell, as the application would, and the screen answers by
// starting a search in its model. The waits therefore watch the model's loading flag.
class DiscoverScreenTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        bootstrap();
    }
    void TearDown() override {
        // The screen was built on the api, the shell and the picture cache, so it is destroyed
        // before the base fixture tears down.
        screen.reset();
        CatalogFixture::TearDown();
    }
    // Not part of SetUp, because showing the screen starts its first search: stored settings,
    // shell.current and scripted replies have to be in place before this call.
    void showScreen() {
        screen = std::make_unique<DiscoverScreen>(*api, &shell, nullptr, images.get());
        screen->resize(1200, 800);
        screen->show();
        settle([this] { return !screen->model()->loading(); });
    }
    // Starts from the shell's current filters, so changes add up over several calls: a sort set
    // earlier still holds when a status is set next. Returns once the search this causes has
    // ended.
    void setFilters(const std::function<void(DiscoverFilters&)>& change) {
        DiscoverFilters f = shell.current;
        change(f);
        shell.setFilters(f);
        settle([this] { return !screen->model()->loading(); });
    }
    // Gives null when no chip has the title, which tests also use to check that a chip is absent.
    Chip* chip(const QList<Chip*>& chips, const QString& title) const {
        for (Chip* c : chips) {
            if (c->title() == title)
                return c;
        }
        return nullptr;
    }
    QStringList titles(const QList<Chip*>& chips) const {
        QStringList out;
        for (Chip* c : chips)
            out.append(c->title());
        return out;
    }
    std::unique_ptr<DiscoverScreen> screen;
};

TEST_F(DiscoverScreenTest, ItSearchesWhenShownFirstAndWhenTheFiltersOrTheRefreshSaySo) {
    showScreen();
    EXPECT_EQ(sent(u"catalog"_s), 1);
    EXPECT_FALSE(screen->grid()->items().isEmpty());

    struct Step {
        const char* name;
        std::function<void()> act;
        qsizetype searches;
    };
    // The steps run in this order on one screen and build on each other, so filters set by one
    // step are still set in the next.
    const Step steps[] = {
        {"the same filters again",
         [this] {
             // The signal alone is no reason to search: the filters equal those the first search
             // used, so nothing is sent.
             shell.current = DiscoverFilters{};
             Q_EMIT shell.filtersChanged();
         },
         0},
        {"another sort", [this] { setFilters([](DiscoverFilters& f) { f.sort = u"rating"_s; }); }, 1},
        {"a status", [this] { setFilters([](DiscoverFilters& f) { f.status = u"Ongoing"_s; }); }, 1},
        {"a minimum", [this] { setFilters([](DiscoverFilters& f) { f.minimum = 4.3; }); }, 1},
        {"hidden and shown again",
         [this] {
             // Only the first showing searches. Coming back to the page keeps its results.
             screen->hide();
             screen->show();
         },
         0},
        {"refresh while it is what the user sees",
         [this] {
             // The same signal is sent in this step and the next; only the uncovered flag differs,
             // and it decides whether the page searches.
             shell.uncovered = true;
             Q_EMIT shell.refreshRequested();
         },
         1},
        {"refresh under another page",
         [this] {
             shell.uncovered = false;
             Q_EMIT shell.refreshRequested();
         },
         0},
    };
    for (const Step& s : steps) {
        service->clearRequests();
        s.act();
        // The refresh steps start a search without waiting for it, so the wait happens here for
        // all steps alike.
        settle([this] { return !screen->model()->loading(); });
        EXPECT_EQ(sent(u"catalog"_s), s.searches) << s.name;
    }
    const QList<demo::Params> last = sentParams(u"catalog"_s);
    EXPECT_TRUE(last.isEmpty());
}

TEST_F(DiscoverScreenTest, OpeningAComicKeepsQueriesOfTwoCharactersAsRecentSearches) {
    struct Case {
        QString query;
        QStringList recent;
    };
    // One character is too short to keep, two are enough. A kept query goes to the front, and
    // "OLDER" replaces "older" because repeats are matched ignoring case, with the newest spelling
    // winning.
    const Case table[] = {
        {u"x"_s, {u"older"_s}},
        {QString(), {u"older"_s}},
        {u"sa"_s, {u"sa"_s, u"older"_s}},
        {u"OLDER"_s, {u"OLDER"_s}},
    };
    for (const Case& t : table) {
        // Every row starts from the same stored list, because opening a comic in the previous row
        // may have changed it.
        QSettings().setValue(u"recent_searches"_s, QStringList{u"older"_s});
        shell.current = DiscoverFilters{};
        shell.current.query = t.query;
        showScreen();
        screen->openComic(Comic(7, u"Seven"_s, QString()));
        EXPECT_EQ(Prefs::recentSearches(), t.recent) << t.query.toStdString();
        EXPECT_EQ(screen->recent(), t.recent) << t.query.toStdString();
        // The comic opens in every row, whether or not its query was kept.
        EXPECT_EQ(shell.comics.last(), 7);
        // Assigning a new screen would build it before the old one is destroyed, so the old one
        // goes first and two never exist together.
        screen.reset();
    }

    // The row hides while a query is active and comes back, newest first,
    // once the search chip cleared it; the other filters stay.
    QSettings().setValue(u"recent_searches"_s, QStringList{u"salt"_s, u"moon"_s});
    // The values are, in order, query, sort, genre, status and minimum.
    shell.current = DiscoverFilters{u"salt"_s, u"rating"_s, u"Drama"_s, u"Ongoing"_s, 4.0};
    showScreen();
    EXPECT_FALSE(screen->recentRow()->isVisibleTo(screen.get()));
    screen->clearSearch();
    EXPECT_EQ(shell.searchText, QString());
    EXPECT_EQ(shell.current, (DiscoverFilters{QString(), u"rating"_s, u"Drama"_s, u"Ongoing"_s, 4.0}));
    EXPECT_TRUE(screen->recentRow()->isVisibleTo(screen.get()));
    // Clearing the search box leaves the stored searches alone; only the row's visibility changed.
    EXPECT_EQ(screen->recent(), (QStringList{u"salt"_s, u"moon"_s}));

    // "Clear" empties the stored list and says so to whoever shows it.
    PrefsHeard prefs;
    QAbstractButton* clear = nullptr;
    for (QAbstractButton* b : screen->recentRow()->findChildren<QAbstractButton*>()) {
        // The button is found by the name that screen readers get, so the test fails if that name
        // is lost.
        if (b->accessibleName() == u"Clear the recent searches"_s)
            clear = b;
    }
    ASSERT_TRUE(clear);
    clear->click();
    EXPECT_TRUE(Prefs::recentSearches().isEmpty());
    EXPECT_TRUE(prefs.heard(u"recent_searches"_s));
}

TEST_F(DiscoverScreenTest, TheTitleCountAndFooterFollowTheSearch) {
    // The markup and the ampersand must reach the title exactly as typed, neither rendered nor
    // escaped.
    shell.current.query = u"<b>x</b> & y"_s;
    service->script(u"catalog"_s, emptyPage());
    showScreen();
    EXPECT_EQ(screen->pageTitle()->title(), u"Results for “<b>x</b> & y”"_s);
    EXPECT_EQ(screen->pageTitle()->note(), QString());
    // The screen keeps one block for all its states, so this pointer stays in use below while the
    // content changes from no matches to a failure.
    StateView* block = screen->stateBlock();
    EXPECT_EQ(block->content().title, u"No matching comics"_s);
    ASSERT_TRUE(block->showsButton()); // a query is a filter
    // The button resets the filters, which starts another search. No reply is scripted for it, so
    // the demo catalog answers.
    block->button()->click();
    EXPECT_EQ(shell.current, DiscoverFilters{});
    settle([this] { return !screen->model()->loading(); });

    // Default filters: nothing to reset.
    service->script(u"catalog"_s, emptyPage());
    // A refresh is ignored while the page is covered, and the scripted empty reply would then stay
    // unused.
    shell.uncovered = true;
    Q_EMIT shell.refreshRequested();
    settle([this] { return !screen->model()->loading(); });
    EXPECT_EQ(block->content().title, u"No matching comics"_s);
    EXPECT_FALSE(block->showsButton());

    // A failed first page offers "Try again", which searches once more.
    service->script(u"catalog"_s, demo::HttpReply::error(503, u"Catalog asleep"_s));
    Q_EMIT shell.refreshRequested();
    settle([this] { return !screen->model()->loading(); });
    EXPECT_EQ(block->content().title, u"Couldn’t load comics"_s);
    // The service's own message becomes the text under the title.
    EXPECT_EQ(block->content().text, u"Catalog asleep"_s);
    service->clearRequests();
    block->button()->click();
    settle([this] { return !screen->model()->loading(); });
    EXPECT_EQ(sent(u"catalog"_s), 1);
    EXPECT_FALSE(block->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->pageTitle()->title(), u"Discover"_s);
    // The number depends on the demo catalog, so only the ending is checked.
    EXPECT_TRUE(screen->pageTitle()->note().endsWith(u" comics"_s));
}

TEST_F(DiscoverScreenTest, TabReadsTheFiltersBeforeTheGridAndSkipsAnEmptyOne) {
    installKeyboardNavigation(); // as the main window does
    shell.current.query = u"moon"_s;
    showScreen();
    // Key events move the focus only in an active window, so the test waits for activation before
    // pressing anything.
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    ASSERT_FALSE(screen->grid()->items().isEmpty());
    // New chips (a changed filter) join the end of the window's chain.
    screen->filterChips().first()->click();
    settle([this] { return !screen->model()->loading(); });
    ASSERT_FALSE(screen->grid()->items().isEmpty());

    // Finds the chip that stands for its row in the Tab order: the one that is on, otherwise the
    // first. An empty row gives null, as value(0) does on an empty list.
    const auto chosen = [](const QList<Chip*>& chips) -> QWidget* {
        for (Chip* c : chips) {
            if (c->isOn())
                return c;
        }
        return chips.value(0);
    };
    // Tabs from the sort row until focus returns there and lists each stop once, with the start
    // first. The limit of 200 presses ends the loop if focus never comes back to the start.
    const auto cycle = [this, &chosen] {
        QWidget* start = chosen(screen->sortChips());
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> seen{start};
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start)
                break;
            seen.append(QApplication::focusWidget());
        }
        return seen;
    };
    // Each chip row is one stop (its chosen chip), as a group of radio
    // buttons: the sort row, the filter row, then the grid.
    QList<QWidget*> seen = cycle();
    // The next check reads the first three stops, so a shorter round has to stop the test here.
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.mid(0, 3),
              QList<QWidget*>({chosen(screen->sortChips()), chosen(screen->filterChips()), screen->grid()}));
    const qsizetype grid = seen.indexOf(screen->grid());
    // Then round (the page is the window here) to the title and search rows.
    const int sortRow = screen->sortChips().first()->mapTo(screen.get(), QPoint()).y();
    for (qsizetype i = grid + 1; i < seen.size(); ++i) {
        EXPECT_TRUE(screen->grid()->header()->isAncestorOf(seen.at(i)));
        EXPECT_LT(seen.at(i)->mapTo(screen.get(), QPoint()).y(), sortRow) << "above the filters";
    }
    // The grid is the one scroll area that may take focus. Any other in the round would be a
    // needless stop around a row of chips.
    for (QWidget* stop : seen)
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop) && stop != screen->grid())
            << "a chip row is no stop";

    // The arrows walk a row; Tab leaves it and Backtab comes back where the
    // arrows left it.
    QWidget* sortStop = chosen(screen->sortChips());
    sortStop->setFocus(Qt::TabFocusReason);
    const qsizetype at = screen->sortChips().indexOf(static_cast<Chip*>(sortStop));
    QTest::keyClick(sortStop, Qt::Key_Right);
    // Gives null if the chosen chip were the last of its row, so this step relies on a chip
    // following it.
    QWidget* moved = screen->sortChips().value(at + 1);
    EXPECT_EQ(QApplication::focusWidget(), moved);
    QTest::keyClick(moved, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chosen(screen->filterChips()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), moved);
    QTest::keyClick(moved, Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), screen->sortChips().last());

    screen->grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->grid(), Qt::Key_Backtab);
    EXPECT_TRUE(screen->grid()->header()->isAncestorOf(QApplication::focusWidget())) << "and back";

    // Queued before the filters change, because the search started by that change takes the reply.
    service->script(u"catalog"_s, emptyPage());
    setFilters([](DiscoverFilters& f) { f.query = u"nothing at all"_s; });
    ASSERT_TRUE(screen->grid()->items().isEmpty());
    // The round is walked again from the start, since the empty result changes which widgets
    // accept focus.
    seen = cycle();
    EXPECT_FALSE(seen.contains(screen->grid())) << "an empty grid is no stop";
    EXPECT_TRUE(seen.contains(screen->stateBlock()->button())) << "its block's button is";
}

TEST_F(DiscoverScreenTest, ChipsChangeOneFilterEach) {
    showScreen();
    // Looks the chip up afresh on each use, because a changed filter can change which chips the
    // row holds.
    const auto filterChip = [this](const QString& title) { return chip(screen->filterChips(), title); };
    ASSERT_TRUE(filterChip(u"Ongoing"_s));
    filterChip(u"Ongoing"_s)->click();
    EXPECT_EQ(shell.current.status, u"Ongoing"_s);
    // Status chips exclude one another: choosing "Completed" replaces "Ongoing", and clicking the
    // lit chip again clears the status.
    filterChip(u"Completed"_s)->click();
    EXPECT_EQ(shell.current.status, u"Completed"_s);
    EXPECT_TRUE(filterChip(u"Completed"_s)->isOn());
    EXPECT_FALSE(filterChip(u"Ongoing"_s)->isOn());
    filterChip(u"Completed"_s)->click();
    EXPECT_EQ(shell.current.status, QString());

    // Rating chips light by value; a minimum that is none of them lights none.
    QStringList ratingTitles;
    for (double choice : DiscoverScreen::ratingChoices())
        ratingTitles.append(DiscoverScreen::ratingTitle(choice));
    // Only an exact value lights a chip: 4 lights "★ 4.0+", 0 lights "Any rating", while 4.2 lies
    // between the choices and lights none.
    const std::pair<double, const char*> minimums[] = {{4, "★ 4.0+"}, {0, "Any rating"}, {4.2, nullptr}};
    for (const auto& [minimum, lit] : minimums) {
        setFilters([minimum](DiscoverFilters& f) { f.minimum = minimum; });
        QStringList on;
        for (Chip* c : screen->filterChips()) {
            // The row also holds status and category chips, so only those with a rating title are
            // counted.
            if (c->isOn() && ratingTitles.contains(c->title()))
                on.append(c->title());
        }
        EXPECT_EQ(on, lit ? QStringList{QString::fromUtf8(lit)} : QStringList()) << minimum;
    }

    // "Reset filters" stands at the end only while a filter is set.
    setFilters([](DiscoverFilters& f) { f = DiscoverFilters{}; });
    EXPECT_FALSE(filterChip(u"Reset filters"_s));
    setFilters([](DiscoverFilters& f) { f.query = u"moon"_s; });
    ASSERT_TRUE(filterChip(u"Reset filters"_s));
    EXPECT_EQ(titles(screen->filterChips()).last(), u"Reset filters"_s);
    filterChip(u"Reset filters"_s)->click();
    EXPECT_EQ(shell.current, DiscoverFilters{});

    // The sort chips: one on, the chosen one.
    chip(screen->sortChips(), u"Title A–Z"_s)->click();
    EXPECT_EQ(shell.current.sort, u"title"_s);
    EXPECT_TRUE(chip(screen->sortChips(), u"Title A–Z"_s)->isOn());
    EXPECT_EQ(screen->pageTitle()->title(), u"Title A–Z"_s);
}

// Screen readers hear the sort and filter chips as toggles: checked while
// on, the change told as it happens, the chip pressed still the one there.
TEST_F(DiscoverScreenTest, ChoiceChipsReportAndAnnounceTheirCheckedState) {
    showScreen();
    // Asks for the state anew on each call, so the same helper works before and after a click.
    const auto state = [](Chip* c) { return test::accessibleOf(c)->state(); };
    Chip* byTitle = chip(screen->sortChips(), u"Title A–Z"_s);
    Chip* ongoing = chip(screen->filterChips(), u"Ongoing"_s);
    ASSERT_TRUE(byTitle && ongoing);
    for (Chip* c : {byTitle, ongoing}) {
        EXPECT_TRUE(state(c).checkable) << c->title().toStdString();
        EXPECT_FALSE(state(c).checked) << c->title().toStdString();
    }
    Chip* current = nullptr;
    for (Chip* c : screen->sortChips()) {
        if (c->isOn())
            current = c;
    }
    ASSERT_TRUE(current);
    EXPECT_TRUE(state(current).checked);

    // Has to exist before the click, as the changes are announced while the click is handled.
    test::AccessibilityProbe probe;
    byTitle->click();
    // Compares pointers, not titles: a rebuilt chip with the same text would leave a screen reader
    // on a widget that is gone.
    ASSERT_EQ(chip(screen->sortChips(), u"Title A–Z"_s), byTitle) << "the pressed chip was replaced";
    EXPECT_TRUE(state(byTitle).checked);
    EXPECT_FALSE(state(current).checked);
    // Used both for the chip going on and for the one going off, because a state change event in
    // Qt marks which states changed and not their new values.
    const auto checked = [](const QAccessible::State& s) { return bool(s.checked); };
    EXPECT_TRUE(probe.stateChanged(byTitle, checked));
    EXPECT_TRUE(probe.stateChanged(current, checked));

    // The first filter set brings "Reset filters"; the chip pressed stays.
    ongoing->click();
    ASSERT_EQ(chip(screen->filterChips(), u"Ongoing"_s), ongoing) << "the pressed chip was replaced";
    EXPECT_TRUE(state(ongoing).checked);
    EXPECT_TRUE(probe.stateChanged(ongoing, checked));
    // An action chip is a plain button.
    Chip* reset = chip(screen->filterChips(), u"Reset filters"_s);
    ASSERT_TRUE(reset);
    EXPECT_FALSE(state(reset).checkable);
}

TEST_F(DiscoverScreenTest, TheCategoryChipsMenuOffersThePageOnlyWithAGenre) {
    showScreen();
    const auto texts = [this] {
        // categoryMenu() builds a menu that the caller owns, so the pointer deletes it once the
        // texts are read.
        std::unique_ptr<QMenu> menu(screen->categoryMenu());
        QStringList out;
        for (QAction* a : menu->actions())
            out.append(a->text());
        return out;
    };
    EXPECT_EQ(texts(), (QStringList{u"Choose a category…"_s, u"All categories with counts…"_s}));
    setFilters([](DiscoverFilters& f) { f.genre = u"Rock & Roll"_s; });
    EXPECT_EQ(screen->categoryChip()->title(), u"Rock & Roll"_s);
    // Qt takes a single & in an action's text as the mark of a shortcut letter, so the menu
    // doubles it. The chip title above and the genre passed to the shell keep the single one.
    EXPECT_EQ(texts(), (QStringList{u"Choose a category…"_s, u"All categories with counts…"_s,
                                    u"Open the Rock && Roll page"_s, u"Any category"_s}));

    std::unique_ptr<QMenu> menu(screen->categoryMenu());
    // The positions follow the order just checked: 1 is all categories, 2 the genre's page, 3 any
    // category.
    menu->actions()[2]->trigger();
    EXPECT_EQ(shell.categories, QStringList{u"Rock & Roll"_s});
    menu->actions()[1]->trigger();
    EXPECT_TRUE(shell.categoriesShown);
    menu->actions()[3]->trigger();
    EXPECT_EQ(shell.current.genre, QString());
}

TEST_F(DiscoverScreenTest, ThePickerFetchesTheGenresOnceAndFiltersThem) {
    showScreen();
    demo::HttpReply genres =
        demo::HttpReply::json(QJsonObject{{u"genres"_s, QJsonArray{u"romance"_s, u"Manga"_s, u"Action"_s}}});
    // The delay keeps the first fetch running long enough for the second opening to meet it.
    genres.delayMs = 200;
    service->script(u"genres"_s, genres);
    QCoro::Task<> first = screen->openGenres();
    run(screen->openGenres()); // while the first fetch runs: nothing
    EXPECT_FALSE(screen->picker());
    run(std::move(first));
    EXPECT_EQ(sent(u"genres"_s), 1);
    ASSERT_TRUE(screen->picker());
    // The service sent romance, Manga, Action; the order ignores case, so the lower-case name
    // lands last only by its letter.
    EXPECT_EQ(screen->genres(), (QStringList{u"Action"_s, u"Manga"_s, u"romance"_s}));
    GenrePicker* picker = screen->picker();
    EXPECT_EQ(picker->list()->count(), 4); // "All categories" first
    EXPECT_EQ(picker->list()->item(0)->text(), u"All categories"_s);

    // Typing hides "All categories"; Return takes the one match.
    picker->field()->setText(u"MAN"_s);
    EXPECT_EQ(picker->list()->count(), 2); // Manga, romance
    // With two matches there is no clear choice, so submitting changes nothing.
    picker->submit();
    EXPECT_EQ(shell.current.genre, QString());
    // Only Manga contains "ang", and a single match is taken on submit.
    picker->field()->setText(u"ang"_s);
    ASSERT_EQ(picker->list()->count(), 1);
    picker->submit();
    EXPECT_EQ(shell.current.genre, u"Manga"_s);
    settle([this] { return !screen->model()->loading(); });

    // A second opening shows the list at once, the filter cleared.
    run(screen->openGenres());
    // Still one request in total: the second opening reuses the genres already fetched.
    EXPECT_EQ(sent(u"genres"_s), 1);
    ASSERT_TRUE(screen->picker());
    EXPECT_TRUE(screen->picker()->field()->text().isEmpty());
    screen->picker()->field()->setText(u"zzz"_s);
    EXPECT_EQ(screen->picker()->list()->count(), 0);
    screen->picker()->close();
}

TEST_F(DiscoverScreenTest, AFailedGenreFetchOffersItAgainInAToast) {
    showScreen();
    // Only one error is scripted, so the retry below gets the demo service's normal answer.
    service->script(u"genres"_s, demo::HttpReply::error(500, u"No genres today"_s));
    run(screen->openGenres());
    EXPECT_FALSE(screen->picker());
    EXPECT_EQ(shell.toasts, QStringList{u"No genres today"_s});
    ASSERT_TRUE(shell.retry);
    shell.retry();
    // The retry gives nothing to await, so the picker's appearance marks its end.
    settle([this] { return screen->picker() != nullptr; });
    ASSERT_TRUE(screen->picker());
    // More than one entry means at least one genre besides "All categories".
    EXPECT_GT(screen->picker()->list()->count(), 1);
    screen->picker()->close();
}

TEST_F(DiscoverScreenTest, TheGridOrListChoiceIsSharedAndStored) {
    showScreen();
    EXPECT_FALSE(screen->grid()->isListMode());
    PrefsHeard prefs;
    // Set on the shared setting rather than on the grid: the screen has to follow at once, and the
    // choice has to be stored and announced.
    ListModeSetting::shared().setValue(true);
    EXPECT_TRUE(screen->grid()->isListMode());
    EXPECT_TRUE(QSettings().value(u"library_list"_s).toBool());
    EXPECT_TRUE(prefs.heard(u"library_list"_s));
    // Also returns the shared and stored values to the grid mode that the first check of this test
    // relies on.
    ListModeSetting::shared().setValue(false);
    EXPECT_FALSE(screen->grid()->isListMode());
}

TEST_F(DiscoverScreenTest, TheGridFollowsNewSearchesAndAppendedPages) {
    showScreen();
    const auto ids = [](const QList<Comic>& comics) {
        QList<qint64> out;
        for (const Comic& c : comics)
            out.append(c.id);
        return out;
    };
    run(screen->model()->load(DiscoverFilters{}, false));
    run(screen->model()->load(DiscoverFilters{}, false));
    // The first search leaves page 2 as the next one, and two further loads bring it to 4.
    ASSERT_EQ(screen->model()->page(), 4);
    EXPECT_EQ(ids(screen->grid()->items()), ids(screen->model()->items()));
    setFilters([](DiscoverFilters& f) { f.sort = u"title"_s; });
    // A new search starts over, so the grid has to replace its three pages with the new first page
    // instead of appending to them.
    EXPECT_EQ(screen->model()->page(), 2);
    EXPECT_EQ(ids(screen->grid()->items()), ids(screen->model()->items()));
}

TEST_F(DiscoverScreenTest, RecentSearchChipsShowWhole) {
    QSettings().setValue(u"recent_searches"_s, QStringList{u"salt"_s, u"moon"_s});
    showScreen();
    QWidget* row = screen->recentRow();
    ASSERT_TRUE(row->isVisibleTo(screen.get()));
    // Geometry is only final once pending layout events have been handled.
    drainEvents();
    const QList<Chip*> chips = row->findChildren<Chip*>();
    ASSERT_FALSE(chips.isEmpty());
    for (Chip* c : chips) {
        if (!c->isVisibleTo(row))
            continue;
        // A chip may sit in a nested widget, so its rectangle is moved into the row's coordinates
        // before checking that it fits.
        const QRect inRow(c->mapTo(row, QPoint(0, 0)), c->size());
        EXPECT_TRUE(row->rect().contains(inRow)) << c->title().toStdString();
        // A chip squeezed to fit would pass the check above, so its height is also held against
        // the height it asks for.
        EXPECT_GE(c->height(), c->sizeHint().height()) << c->title().toStdString();
        EXPECT_GE(row->height(), c->sizeHint().height());
    }
}

} // namespace
} // namespace ludora::test
