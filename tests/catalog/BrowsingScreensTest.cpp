// The categories sheet and the category, collection and dialogue-search
// pages: what they show, where their controls lead, and their reloads.
#include "CatalogFixture.h"
#include "catalog/CategoriesSheet.h"
#include "catalog/CategoryModel.h"
#include "catalog/CategoryScreen.h"
#include "catalog/CollectionModel.h"
#include "catalog/CollectionScreen.h"
#include "catalog/DiscoverScreen.h"
#include "catalog/ListModeSetting.h"
#include "catalog/ListModeSwitch.h"
#include "catalog/QuoteList.h"
#include "catalog/QuotesModel.h"
#include "catalog/QuotesScreen.h"
#include "catalog/SearchFieldBox.h"
#include "components/ButtonStyles.h"
#include "components/ComicGrid.h"
#include "components/PageTitle.h"
#include "components/Shelf.h"
#include "components/StateView.h"
#include "components/TextLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// Gives each comic just an id and a title made from it: {1, 2} becomes "Comic 1" and "Comic 2".
// That is enough for a shelf to have something to show.
QJsonArray namedComics(std::initializer_list<qint64> ids) {
    QJsonArray out;
    for (qint64 id : ids)
        out.append(QJsonObject{{u"id"_s, id}, {u"title"_s, QString(u"Comic "_s + QString::number(id))}});
    return out;
}

// Common ground for the page tests: a bootstrapped api and a fixed default locale. The base SetUp
// runs first and the base TearDown last, so the steps added here happen while everything the base
// fixture built still exists.
class BrowsingScreensTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        bootstrap();
        // The expected texts contain grouped numbers such as "1,234". A default-constructed
        // QLocale takes this default, so without it those checks would depend on the settings of
        // the machine running them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        // The default locale belongs to the whole process, so it is put back for tests that run
        // later in the same program.
        QLocale::setDefault(QLocale::system());
        CatalogFixture::TearDown();
    }
};

// --- the categories sheet ---------------------------------------------------------

demo::HttpReply categoriesReply(const QJsonArray& categories) {
    return demo::HttpReply::json(QJsonObject{{u"categories"_s, categories}});
}

// Seven entries go in and three come out. A numeric string counts as a number ("12" gives 12) and
// a numeric name becomes text (1984 gives "1984"). An entry is dropped when its name is empty, an
// object or absent, or when it is not an object at all. An unreadable count such as "many" does
// not drop the entry but reads as 0, and markup in a name is kept as typed.
TEST_F(BrowsingScreensTest, TheSheetReadsNamesAsTextOrNumbersAndCountsAsNumbers) {
    const QJsonObject reply{
        {u"categories"_s,
         QJsonArray{QJsonObject{{u"name"_s, u"Manga"_s}, {u"count"_s, u"12"_s}},
                    QJsonObject{{u"name"_s, 1984}, {u"count"_s, 3}},
                    QJsonObject{{u"name"_s, QString()}, {u"count"_s, 9}},
                    QJsonObject{{u"name"_s, QJsonObject()}}, QJsonObject{{u"count"_s, 4}}, u"Loose"_s,
                    QJsonObject{{u"name"_s, u"<b>Bold</b>"_s}, {u"count"_s, u"many"_s}}}}};
    EXPECT_EQ(CategoriesModel::parse(reply),
              (QList<CategoryEntry>{{u"Manga"_s, 12}, {u"1984"_s, 3}, {u"<b>Bold</b>"_s, 0}}));
    // A reply without the list is an empty list, not an error.
    EXPECT_TRUE(CategoriesModel::parse(QJsonObject()).isEmpty());
}

TEST_F(BrowsingScreensTest, TheSheetsFilterIgnoresCaseAndOuterBlanks) {
    const QList<CategoryEntry> entries{{u"Manga"_s, 1}, {u"Romance"_s, 2}, {u"Horror"_s, 3}};
    // One lower-case name per entry, in the same order as the entries, because filtered() takes
    // both lists and matches against the folded one.
    QStringList folded;
    for (const CategoryEntry& e : entries)
        folded.append(QLocale().toLower(e.name));
    struct Case {
        QString filter;
        QStringList names;
    };
    // The match is anywhere in the name: " \tman " is trimmed to "man", which is found in "Manga"
    // and also inside "Romance". A filter of blanks trims to nothing and so keeps the whole list.
    const Case table[] = {
        {u" \tman "_s, {u"Manga"_s, u"Romance"_s}},
        {u"MAN"_s, {u"Manga"_s, u"Romance"_s}},
        {u"  "_s, {u"Manga"_s, u"Romance"_s, u"Horror"_s}},
        {u"zz"_s, {}},
    };
    for (const Case& t : table) {
        QStringList names;
        for (const CategoryEntry& e : CategoriesModel::filtered(entries, folded, t.filter))
            names.append(e.name);
        EXPECT_EQ(names, t.names) << t.filter.toStdString();
    }
    EXPECT_EQ(CategoryTileModel::helpText({u"Drama"_s, 1234}), u"Drama · 1,234 comics"_s);
}

TEST_F(BrowsingScreensTest, TheSheetShowsItsStatesAndReturnBrowsesTheOneMatch) {
    QJsonArray forty;
    // Three names start with "Manga" (0 to 2) and the other 37 with "Genre" (3 to 39), so one word
    // can match three entries, and "manga 2" exactly one.
    for (int i = 0; i < 40; ++i)
        forty.append(QJsonObject{
            {u"name"_s, QString((i < 3 ? u"Manga "_s : u"Genre "_s) + QString::number(i))}, {u"count"_s, i}});
    // The replies are used in the order they are scripted: the first load gets the error and the
    // retry gets the forty categories.
    service->script(u"categories"_s, demo::HttpReply::error(500, u"Shelves are moving"_s));
    service->script(u"categories"_s, categoriesReply(forty));
    CategoriesSheet sheet(*api, &shell);
    QSignalSpy closes(&sheet, &CategoriesSheet::closeRequested);
    // The sheet is already loading when its constructor returns, before it is shown, so both
    // replies must be scripted before it is built.
    EXPECT_TRUE(sheet.loading());
    EXPECT_EQ(sheet.stateBlock()->content().title, u"Loading categories"_s);
    sheet.show();
    settle([&] { return !sheet.loading(); });
    EXPECT_EQ(sheet.stateBlock()->content().title, u"Couldn’t load the categories"_s);
    EXPECT_EQ(sheet.stateBlock()->content().text, u"Shelves are moving"_s);
    // With no list there is nothing to count, so the note falls back to a general line.
    EXPECT_EQ(sheet.noteLabel()->text(), u"Browse the catalog by category"_s);
    // The block's button starts the load again. The loading title is checked with no wait in
    // between, so the block must change during the click itself.
    sheet.stateBlock()->button()->click();
    EXPECT_EQ(sheet.stateBlock()->content().title, u"Loading categories"_s);
    settle([&] { return !sheet.loading(); });
    EXPECT_TRUE(sheet.tiles()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.tiles()->model()->rowCount(), 40);

    // The note counts every category, not only those shown.
    sheet.filterBox()->setText(u"manga"_s);
    EXPECT_EQ(sheet.tiles()->model()->rowCount(), 3);
    EXPECT_EQ(sheet.noteLabel()->text(), u"40 categories · click one to browse it in Discover"_s);
    sheet.submitFilter(); // three matches: nothing
    EXPECT_EQ(closes.count(), 0);
    sheet.filterBox()->setText(u"nothing like it"_s);
    EXPECT_FALSE(sheet.tiles()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.stateBlock()->content().title, u"No category matches"_s);
    EXPECT_EQ(sheet.stateBlock()->content().text, u"Try another word."_s);
    // Return acts on exactly one match: neither three matches nor none may close the sheet.
    sheet.submitFilter();
    EXPECT_EQ(closes.count(), 0);
    ASSERT_TRUE(sheet.filterBox()->clearButton()->isVisibleTo(&sheet));
    sheet.filterBox()->clearButton()->click();
    EXPECT_EQ(sheet.tiles()->model()->rowCount(), 40);

    // These filters are filled in so that the comparison at the end can tell a fresh set from a
    // changed copy of the current one.
    shell.current = DiscoverFilters{u"old"_s, u"rating"_s, u"Drama"_s, u"Ongoing"_s, 4.0};
    // The blanks are trimmed and case is ignored, so this matches "Manga 2" alone. The genre
    // handed on is the entry's own name with its capital, not the text that was typed.
    sheet.filterBox()->setText(u" manga 2 "_s);
    sheet.submitFilter();
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(shell.showCategoriesSet, QList<bool>{false});
    ASSERT_EQ(shell.opened.size(), 1);
    // Only the genre is set. The old search text, sort order, status and rating must not carry
    // over, or the category would open already narrowed.
    DiscoverFilters expected;
    expected.genre = u"Manga 2"_s;
    EXPECT_EQ(shell.opened.first(), expected);
}

TEST_F(BrowsingScreensTest, ATilesPageOpensOnTheCurrentTabAndAnEmptyListSaysSo) {
    // The only entry has no name, so parsing drops it. The sheet therefore gets a successful reply
    // with nothing to show, which has a title of its own, apart from the one for a filter that
    // matches nothing.
    service->script(u"categories"_s, categoriesReply({QJsonObject{{u"count"_s, 3}}}));
    CategoriesSheet sheet(*api, &shell);
    QSignalSpy closes(&sheet, &CategoriesSheet::closeRequested);
    sheet.show();
    settle([&] { return !sheet.loading(); });
    EXPECT_EQ(sheet.stateBlock()->content().title, u"No categories yet"_s);
    // This goes through the shell's openCategory, whereas Return in the filter goes through
    // openDiscover. The name need not be in the loaded list: here the list is empty.
    sheet.openCategoryPage(u"Horror"_s);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(shell.categories, QStringList{u"Horror"_s});
    EXPECT_TRUE(shell.opened.isEmpty()); // no tab switch
    EXPECT_TRUE(shell.showCategoriesSet.isEmpty());
}

// --- the category page ------------------------------------------------------------

class CategoryScreenTest : public BrowsingScreensTest {
protected:
    // Returns the page once its first load has ended, whether it succeeded or failed. Replies must
    // be scripted before the call. The page works with the fixture's picture cache, so it has to
    // be destroyed before TearDown resets that cache; a local variable in the test does this.
    std::unique_ptr<CategoryScreen> show(const QString& name) {
        auto screen = std::make_unique<CategoryScreen>(*api, &shell, name, nullptr, images.get());
        screen->resize(1200, 800);
        screen->show();
        settle([&] { return !screen->model()->loading(); });
        return screen;
    }
    // Lists the headings of the shelves on view, in page order.
    QStringList shownShelves(const CategoryScreen& screen) const {
        QStringList out;
        for (Shelf* s : screen.shelves()) {
            // The check is on the shelf's parent, because that is what the page hides.
            // isVisibleTo() asks about visibility relative to the page, so the answer does not
            // depend on the page itself being on screen.
            if (s->parentWidget()->isVisibleTo(&screen))
                out.append(s->heading()->titleLabel()->text());
        }
        return out;
    }
};

TEST_F(CategoryScreenTest, TheReplyNamesThePageButBrowseAllFiltersByTheRoute) {
    // The accents and the ampersand test two paths at once: the name must reach the service
    // unchanged as a parameter, and must be escaped where it is shown as rich text.
    const QString route = u"Ciência e ficção & more"_s;
    // The total arrives as text and still reads as 1234. "rated" is a number where a list belongs,
    // so it yields no shelf, and "popular" is the one shelf left.
    service->script(u"category"_s, demo::HttpReply::json(QJsonObject{{u"name"_s, u"Science fiction"_s},
                                                                     {u"total"_s, u"1234"_s},
                                                                     {u"popular"_s, namedComics({1, 2})},
                                                                     {u"rated"_s, 5}}));
    auto screen = show(route);
    ASSERT_EQ(sentParams(u"category"_s).size(), 1);
    EXPECT_EQ(sentParams(u"category"_s).first().value(u"name"_s), route);
    EXPECT_EQ(screen->pageTitle()->title(), u"Science fiction"_s);
    EXPECT_EQ(screen->pageTitle()->note(), u"1,234 comics"_s);
    EXPECT_EQ(shownShelves(*screen), QStringList{u"Most popular"_s});
    EXPECT_FALSE(screen->stateBlock()->isVisibleTo(screen.get()));
    // The tooltip is rich text, so "&" has to become "&amp;". The name sits between U+2068 and
    // U+2069, which isolate its writing direction from the sentence around it. The accessible
    // description is plain text and has neither.
    EXPECT_EQ(
        screen->browseButton()->toolTip(),
        u"<qt>Every \u2068Ciência e ficção &amp; more\u2069 comic in Discover, with sorting and filters</qt>"_s);
    EXPECT_EQ(screen->browseButton()->accessibleDescription(),
              u"Every Ciência e ficção & more comic in Discover, with sorting and filters"_s);

    shell.current = DiscoverFilters{u"old"_s, u"rating"_s, u"Drama"_s, u"Ongoing"_s, 4.0};
    screen->browseButton()->click();
    DiscoverFilters expected;
    // The genre is the name the page was opened with, not "Science fiction" from the reply, which
    // serves only as the title.
    expected.genre = route;
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.first(), expected);
}

TEST_F(CategoryScreenTest, EmptyFailedAndReloadedPages) {
    struct Case {
        const char* name;
        demo::HttpReply reply;
        QString block; // "" for none
        QString note;
    };
    // Neither reply carries a name, so the title stays "Drama" in both cases. A missing total
    // reads as "0 comics", while a failure shows no count at all, since none is known.
    const Case table[] = {
        {"four empty shelves",
         demo::HttpReply::json(QJsonObject{{u"rated"_s, QJsonArray()}, {u"popular"_s, QJsonArray()}}),
         u"Nothing here yet"_s, u"0 comics"_s},
        {"a failure", demo::HttpReply::error(500, u"Category on fire"_s),
         u"This category could not be loaded"_s, u"Category"_s},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(t.name);
        service->script(u"category"_s, t.reply);
        auto screen = show(u"Drama"_s);
        EXPECT_EQ(screen->stateBlock()->isVisibleTo(screen.get()), !t.block.isEmpty());
        EXPECT_EQ(screen->stateBlock()->content().title, t.block);
        EXPECT_EQ(screen->pageTitle()->note(), t.note);
        EXPECT_EQ(screen->pageTitle()->title(), u"Drama"_s);
    }

    // "Try again" shows the loading block until the answer.
    service->script(u"category"_s, demo::HttpReply::error(500, u"Still on fire"_s));
    auto screen = show(u"Drama"_s);
    // Only the error was scripted, so the retry gets the demo's own answer. The delay applies to
    // one request and keeps that answer away while the loading block is checked.
    service->fault(u"category"_s, demo::Fault::delayed(200), 1);
    screen->stateBlock()->button()->click();
    EXPECT_EQ(screen->stateBlock()->content().title, u"Finding comics"_s);
    settle([&] { return !screen->model()->loading(); });
    EXPECT_FALSE(screen->stateBlock()->isVisibleTo(screen.get()));
    // Kept as the yardstick for the reloads below, which must leave this same list in place.
    const QStringList shelves = shownShelves(*screen);
    EXPECT_FALSE(shelves.isEmpty());

    // A reload (the reader closed) keeps the shelves; a failed one says so
    // in a toast and shows no block.
    service->fault(u"category"_s, demo::Fault::delayed(200), 1);
    Q_EMIT shell.refreshRequested();
    // The first load shows a block in place of the shelves; a reload shows only the spinner, so
    // the content stays readable meanwhile.
    EXPECT_TRUE(screen->spinner()->isVisibleTo(screen.get()));
    settle([&] { return !screen->model()->loading(); });
    EXPECT_FALSE(screen->spinner()->isVisibleTo(screen.get()));
    service->script(u"category"_s, demo::HttpReply::error(500, u"Reload failed"_s));
    Q_EMIT shell.refreshRequested();
    settle([&] { return !screen->model()->loading(); });
    // The shell collects toasts over the whole test, so this exact list also shows that the failed
    // first loads above raised none: they report in the block instead.
    EXPECT_EQ(shell.toasts, QStringList{u"Reload failed"_s});
    EXPECT_EQ(shownShelves(*screen), shelves);
    EXPECT_FALSE(screen->stateBlock()->isVisibleTo(screen.get()));

    // Shown again (a tab switch): no new request.
    service->clearRequests();
    screen->hide();
    screen->show();
    // Waiting for the transfers to end gives a request started by showing the page time to be
    // recorded. Without it the zero below could simply be too early.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(sent(u"category"_s), 0);
}

TEST(CategoryScreenWidth, CardsWidenOnlyPast1900) {
    // The limit is inclusive: at 1900 the cards are still 150 wide, and one pixel more makes them
    // 172.
    EXPECT_EQ(CategoryScreen::cardWidth(1900), 150);
    EXPECT_EQ(CategoryScreen::cardWidth(1901), 172);
}

// --- the collection page ------------------------------------------------------------

TEST_F(BrowsingScreensTest, TheCollectionPageShowsItsStatesAndSharesTheListChoice) {
    service->script(u"collection"_s, demo::HttpReply::error(500, u"Collection closed"_s));
    CollectionScreen screen(*api, &shell, 1, u"Essentials"_s, nullptr, images.get());
    screen.resize(1200, 800);
    // The title is the one passed to the constructor, so the page is named before a reply arrives,
    // and even when the first one fails.
    EXPECT_EQ(screen.pageTitle()->title(), u"Essentials"_s);
    screen.show();
    settle([&] { return !screen.model()->loading(); });
    EXPECT_EQ(screen.stateBlock()->content().title, u"Couldn’t open the collection"_s);
    // As on the category page, the delay holds back the one answer to the retry, so that the
    // opening state can be seen.
    service->fault(u"collection"_s, demo::Fault::delayed(200), 1);
    screen.stateBlock()->button()->click();
    EXPECT_EQ(screen.stateBlock()->content().title, u"Opening the collection"_s);
    settle([&] { return !screen.model()->loading(); });
    EXPECT_FALSE(screen.stateBlock()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.grid()->items().isEmpty());
    EXPECT_TRUE(screen.pageTitle()->note().endsWith(u"+ comics"_s));
    run(screen.model()->load(false));
    // The grid is compared with the model before the size is checked, so items that reached the
    // model but not the grid would be noticed.
    EXPECT_EQ(screen.grid()->items(), screen.model()->items());
    EXPECT_EQ(screen.grid()->items().size(), 48);
    EXPECT_TRUE(screen.aboutLabel()->isVisibleTo(&screen)); // the demo describes its first collection
    // The description comes from the service. As plain text, any tags in it are shown as
    // characters and not interpreted.
    EXPECT_EQ(screen.aboutLabel()->textFormat(), Qt::PlainText);

    // List here is list in Discover too, and back.
    DiscoverScreen discover(*api, &shell, nullptr, images.get());
    // The Discover page exists before the click, so it must follow the shared setting while alive
    // and not merely read it when built. The way back is tried from the other page, which also
    // leaves the setting on grid.
    screen.modeSwitch()->listButton()->click();
    EXPECT_TRUE(screen.grid()->isListMode());
    EXPECT_TRUE(discover.grid()->isListMode());
    EXPECT_TRUE(ListModeSetting::shared().value());
    discover.modeSwitch()->gridButton()->click();
    EXPECT_FALSE(screen.grid()->isListMode());
    EXPECT_FALSE(discover.grid()->isListMode());
    EXPECT_TRUE(screen.modeSwitch()->gridButton()->isChecked());
}

// --- the dialogue search ----------------------------------------------------------------

TEST_F(BrowsingScreensTest, ADialogueRouteWithWordsSearchesAtOnceElseTheFieldWaits) {
    QWidget window;
    window.resize(1200, 800);
    // The window is the parent and would delete the page in the end, but the page is deleted by
    // hand below so that it cannot hold the focus while the second page is tested. Qt then takes
    // it out of the window's children, so it is not deleted twice.
    auto* empty = new QuotesScreen(*api, &shell, QString(), &window, images.get());
    empty->resize(1200, 800);
    window.show();
    // A widget has keyboard focus only in the active window, so without this hasFocus() could stay
    // false whatever the page does.
    QApplication::setActiveWindow(&window);
    settle([&] { return empty->searchBox()->field()->hasFocus(); }, 1000);
    EXPECT_TRUE(empty->searchBox()->field()->hasFocus());
    EXPECT_EQ(empty->statusLine()->text(), u"Only issues the OCR worker has read can be searched."_s);
    EXPECT_EQ(sent(u"text_search"_s), 0);
    delete empty;

    // The first line names its issue and chapter but no page or bubble. The second has only its
    // words, so it can be listed but leads nowhere.
    service->script(u"text_search"_s,
                    demo::HttpReply::json(QJsonObject{
                        {u"items"_s, QJsonArray{QJsonObject{{u"line"_s, u"“Hold the <b>line</b>!”"_s},
                                                            {u"title"_s, u"Harbour"_s},
                                                            {u"issue"_s, 3},
                                                            {u"chapter_id"_s, 12}},
                                                QJsonObject{{u"line"_s, u"No issue here"_s}}}},
                        {u"has_more"_s, false}}));
    auto* routed = new QuotesScreen(*api, &shell, u"hold the line"_s, &window, images.get());
    routed->resize(1200, 800);
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    routed->show();
    // loading() alone is also false before a search begins, so started() is needed to keep the
    // wait from ending too early.
    settle([&] { return routed->model()->started() && !routed->model()->loading(); });
    EXPECT_FALSE(routed->searchBox()->field()->hasFocus());
    EXPECT_EQ(routed->searchBox()->text(), u"hold the line"_s);
    EXPECT_EQ(routed->statusLine()->text(), u"2 lines found"_s);
    ASSERT_EQ(routed->list()->count(), 2);
    // An absent page number reads as 0 and is shown that way.
    EXPECT_EQ(routed->list()->line(0).source(), u"Harbour · Issue 3 · Page 0"_s);
    EXPECT_FALSE(routed->moreButton()->isVisibleTo(routed));

    // Page 0 and no bubble: page 1, nothing outlined; no issue: nothing.
    routed->list()->openItem(0);
    routed->list()->openItem(1);
    // The recording shell shares in this result: it raises the page to at least 1 and ignores a
    // chapter below 1. The bubble is recorded as the page passes it, with -1 for none.
    ASSERT_EQ(shell.readers.size(), 1);
    EXPECT_EQ(shell.readers.first(), (std::array<qint64, 3>{12, 1, -1}));

    // Copy takes the line as it is; the clear button keeps the results.
    QuotesScreen::copy(routed->list()->line(0));
    // The clipboard text keeps its quotation marks and its tags as characters, just as they came
    // in the reply.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"“Hold the <b>line</b>!”"_s);
    // Clearing empties the field without starting a search, so the list below it is left alone.
    routed->searchBox()->clearButton()->click();
    EXPECT_TRUE(routed->searchBox()->text().isEmpty());
    EXPECT_EQ(routed->list()->count(), 2);
    routed->search(); // nothing typed: the hint, the results stay
    EXPECT_EQ(routed->statusLine()->text(), u"Type at least 3 characters."_s);
    EXPECT_EQ(routed->list()->count(), 2);
}

TEST_F(BrowsingScreensTest, ADialogueSearchWithoutResultsSaysSoAndShowMoreFollowsTheCap) {
    QuotesScreen screen(*api, &shell, QString(), nullptr, images.get());
    screen.resize(1200, 800);
    screen.show();
    service->script(u"text_search"_s, demo::HttpReply::error(500, u"Nobody read these pages"_s));
    screen.searchBox()->setText(u"whale song"_s);
    screen.search();
    // The button is disabled as soon as the search starts and enabled again when it ends,
    // including after a failure.
    EXPECT_FALSE(screen.searchButton()->isEnabled());
    settle([&] { return !screen.model()->loading(); });
    EXPECT_TRUE(screen.searchButton()->isEnabled());
    // A failure shows the service's own message in the status line, while the block has the title
    // for an empty result.
    EXPECT_EQ(screen.statusLine()->text(), u"Nobody read these pages"_s);
    EXPECT_TRUE(screen.stateBlock()->isVisibleTo(&screen));
    EXPECT_EQ(screen.stateBlock()->content().title, u"No lines found"_s);
    EXPECT_FALSE(screen.moreButton()->isVisibleTo(&screen));

    // Twenty lines together with has_more set to true give "20+ lines found" and the button for
    // more. With has_more false, as in the test before this one, the count has no plus sign and
    // the button stays hidden.
    QJsonArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(
            QJsonObject{{u"line"_s, QString(u"Whale song "_s + QString::number(i))}, {u"chapter_id"_s, 5}});
    service->script(u"text_search"_s,
                    demo::HttpReply::json(QJsonObject{{u"items"_s, twenty}, {u"has_more"_s, true}}));
    // The second search also has to clear away the block left by the failed one.
    screen.search();
    settle([&] { return !screen.model()->loading(); });
    EXPECT_EQ(screen.statusLine()->text(), u"20+ lines found"_s);
    EXPECT_TRUE(screen.moreButton()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.stateBlock()->isVisibleTo(&screen));
}

TEST_F(BrowsingScreensTest, TheLastLinesAskForMoreEachTimeTheyComeIntoView) {
    QScrollArea area;
    // The content follows the width of the area, and the list grows to the height of its rows, so
    // it is the area that scrolls.
    area.setWidgetResizable(true);
    area.resize(600, 300);
    auto* content = new QWidget; // as on the page: the list in a column
    auto* column = new QVBoxLayout(content);
    auto* list = new QuoteList(nullptr, images.get());
    // The layout makes the content widget the list's parent, and the area takes over the content,
    // so everything is deleted with the area.
    column->addWidget(list);
    area.setWidget(content);
    QList<QJsonObject> items;
    // Thirty lines are more than fit in a height of 300. If they fitted, the end would be in view
    // from the start and the first check for no request would fail.
    for (int i = 0; i < 30; ++i)
        items.append(
            QJsonObject{{u"line"_s, QString(u"Line "_s + QString::number(i))}, {u"chapter_id"_s, i + 1}});
    list->setItems(items);
    // The spy is set before the area is shown, so a request made by the very first paint would be
    // counted too.
    QSignalSpy asks(list, &QuoteList::reachedEnd);
    area.show();
    // repaint() paints at once instead of waiting for the event loop, and draining the events
    // afterwards lets a request that was posted for later arrive before the count is read.
    const auto paintAt = [&](int value) {
        area.verticalScrollBar()->setValue(value);
        list->repaint();
        drainEvents();
    };
    paintAt(0);
    EXPECT_EQ(asks.count(), 0);
    paintAt(area.verticalScrollBar()->maximum());
    EXPECT_EQ(asks.count(), 1);
    list->repaint(); // still in view, nothing new
    drainEvents();
    EXPECT_EQ(asks.count(), 1);
    // Leaving the end makes the list ready to ask again, even though its items are the same. A
    // page that failed to load can thus be asked for again by scrolling back.
    paintAt(0);
    paintAt(area.verticalScrollBar()->maximum()); // back in view: the same page again
    EXPECT_EQ(asks.count(), 2);
    // A longer list asks again as well, though the view has not gone back to the top in between.
    // Otherwise loading would stop after one page for a reader who stays at the end.
    items.append(QJsonObject{{u"line"_s, u"One more"_s}});
    list->setItems(items);
    paintAt(area.verticalScrollBar()->maximum()); // more rows while in view
    EXPECT_EQ(asks.count(), 3);
}

TEST(QuoteListLayout, ColumnsOfAtLeast440) {
    // The steps fit columns of 440 with 12 between them: two need 2 × 440 + 12 = 892 and three
    // need 3 × 440 + 2 × 12 = 1344, so one pixel less gives one column fewer. A width of 300 is
    // too small even for one, yet the result never falls below 1 here.
    const std::pair<int, int> table[] = {{300, 1}, {891, 1}, {892, 2}, {1343, 2}, {1344, 3}};
    for (const auto& [width, columns] : table)
        EXPECT_EQ(QuoteList::columns(width), columns) << width;
}

} // namespace
} // namespace ludora::test
