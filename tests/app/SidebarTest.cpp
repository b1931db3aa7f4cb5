// The sidebar against the demo service: its rows, counts, selection, the
// browse shortcuts and the continue card.
#include "app/window/Sidebar.h"
#include "../support/AccessibilityProbe.h"
#include "ShellFixture.h"
#include "service/LocalHistory.h"

#include <QAccessibleActionInterface>
#include <QApplication>

#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Runs a shown Sidebar on an AppState over the demo service and checks both directions: clicks on
// rows must change the state, and state changes must show in the rows. Most checks follow the
// action directly, without waiting, so the sidebar has to update within the call. The tests
// without the fixture cover static functions that turn flags, counts and history entries into
// rows, badges and card text. Local history reaches the continue card by a save followed by a bump
// of the refresh tick.
class SidebarTest : public test::ShellFixture {
protected:
    // The base comes first because it creates the AppState that the sidebar is built on. The
    // sidebar is shown so that isVisible() on its rows can be true.
    void SetUp() override {
        ShellFixture::SetUp();
        sidebar = std::make_unique<Sidebar>(*state);
        sidebar->resize(Sidebar::kIdealWidth, 700);
        sidebar->show();
    }
    void TearDown() override {
        // The sidebar goes before the base tears down, since it was built on the state that the
        // base resets.
        sidebar.reset();
        ShellFixture::TearDown();
    }
    std::unique_ptr<Sidebar> sidebar;
};

// Keeps the order of the items, so a comparison with a list checks the order of the rows as well
// as their presence.
QStringList keys(const QList<Sidebar::LibraryItem>& items) {
    QStringList out;
    for (const auto& item : items)
        out.append(item.key);
    return out;
}

// The title is made from the id, so id 2 gives "Comic 2". A chapter of 0 stands for an entry
// without an issue, which the continue card passes over.
LocalHistory::Entry entry(qint64 id, qint64 chapter, const QString& label, qint64 page, qint64 pages) {
    LocalHistory::Entry e;
    e.id = id;
    e.title = u"Comic "_s + QString::number(id);
    e.chapterId = chapter;
    e.issueLabel = label;
    e.pageNo = page;
    e.pageCount = pages;
    return e;
}

} // namespace

TEST(SidebarItems, DependOnSignInAndFlags) {
    const QJsonObject none;
    const QJsonObject all{{u"features"_s, true}, {u"saved_pages"_s, true}};
    const QJsonObject savedOnly{{u"saved_pages"_s, true}};
    // Signed out, the list is the same three rows whatever the flags say. Signing in adds updates
    // without a flag, and the two flags together add the other five, nine in all.
    EXPECT_EQ(keys(Sidebar::libraryItems(false, none)),
              (QStringList{u"bookmarks"_s, u"history"_s, u"downloads"_s}));
    EXPECT_EQ(keys(Sidebar::libraryItems(true, all)),
              (QStringList{u"bookmarks"_s, u"updates"_s, u"reading"_s, u"planned"_s, u"completed"_s,
                           u"dropped"_s, u"history"_s, u"saved"_s, u"downloads"_s}));
    EXPECT_EQ(keys(Sidebar::libraryItems(false, savedOnly)), keys(Sidebar::libraryItems(false, none)));
    // A flag given as an object is not "true".
    EXPECT_EQ(keys(Sidebar::libraryItems(true, QJsonObject{{u"features"_s, QJsonObject{}}})),
              (QStringList{u"bookmarks"_s, u"updates"_s, u"history"_s, u"downloads"_s}));
}

TEST(SidebarItems, CountBadgeText) {
    // 99 is the last number shown exactly; 100 is the first to become "99+".
    const std::pair<qint64, const char*> cases[] = {
        {1, "1"}, {7, "7"}, {99, "99"}, {100, "99+"}, {150, "99+"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(CountBadge::text(n), QString::fromLatin1(text)) << n;
}

TEST_F(SidebarTest, RowsFollowTheSignedInUser) {
    EXPECT_EQ(sidebar->libraryKeys(), (QStringList{u"bookmarks"_s, u"history"_s, u"downloads"_s}));
    signIn(); // the demo service has reading lists and saved pages
    EXPECT_EQ(sidebar->libraryKeys().size(), 9);
    // The row sits second, right after bookmarks. Its key and its title differ: code looks it up
    // as "updates" while the reader sees "New issues".
    EXPECT_EQ(sidebar->libraryKeys().value(1), u"updates"_s);
    EXPECT_EQ(sidebar->row(u"updates"_s)->title(), u"New issues"_s);
}

TEST_F(SidebarTest, Counts) {
    signIn();
    SidebarRow* library = sidebar->tabRow(Tab::library);
    SidebarRow* updates = sidebar->row(u"updates"_s);
    EXPECT_FALSE(library->showsBadge());
    EXPECT_FALSE(updates->showsBadge());

    // One unread number feeds two rows, the Library tab and its updates item, and neither shows it
    // in the soft style.
    state->setUnreadUpdates(7);
    EXPECT_EQ(library->count(), 7);
    EXPECT_FALSE(library->isSoft());
    EXPECT_EQ(updates->count(), 7);
    EXPECT_FALSE(updates->isSoft());

    // Library counts use the soft style, unlike unread updates. History is left out of the map,
    // and a row without a count shows no badge.
    state->setLibraryCounts({{u"bookmarks"_s, 3}, {u"downloads"_s, 2}});
    EXPECT_EQ(sidebar->row(u"bookmarks"_s)->count(), 3);
    EXPECT_TRUE(sidebar->row(u"bookmarks"_s)->isSoft());
    EXPECT_FALSE(sidebar->row(u"history"_s)->showsBadge());

    // A running download shows the spinner instead of the count.
    EXPECT_TRUE(sidebar->row(u"downloads"_s)->showsBadge());
    sidebar->setDownloadsBusy(true);
    EXPECT_TRUE(sidebar->row(u"downloads"_s)->isBusy());
    EXPECT_FALSE(sidebar->row(u"downloads"_s)->showsBadge());
}

TEST_F(SidebarTest, SelectionFollowsTabSectionAndStack) {
    EXPECT_TRUE(sidebar->tabRow(Tab::home)->isSelected());
    // One click sets both the tab and the section, so two rows end up selected: Library and the
    // item inside it.
    QTest::mouseClick(sidebar->row(u"history"_s), Qt::LeftButton);
    EXPECT_EQ(state->tab(), Tab::library);
    EXPECT_EQ(state->librarySection(), u"history"_s);
    EXPECT_TRUE(sidebar->tabRow(Tab::library)->isSelected());
    EXPECT_FALSE(sidebar->tabRow(Tab::home)->isSelected());
    EXPECT_TRUE(sidebar->row(u"history"_s)->isSelected());

    // A pushed page covers the section, so its row stops looking selected although the section
    // itself is kept. Going back brings the mark back.
    state->push(Route::club(1));
    EXPECT_FALSE(sidebar->row(u"history"_s)->isSelected());
    state->goBack();
    EXPECT_TRUE(sidebar->row(u"history"_s)->isSelected());

    // Folding hides the items, the selection stays.
    sidebar->setLibraryOpen(false);
    EXPECT_FALSE(sidebar->row(u"history"_s)->isVisible());
    sidebar->setLibraryOpen(true);
    EXPECT_TRUE(sidebar->row(u"history"_s)->isVisible());
}

TEST_F(SidebarTest, OnlyKeyboardFocusShowsARingSoOneRowLooksSelected) {
    sidebar->activateWindow();
    // Keyboard focus needs an active window; without this wait the focus checks below could fail
    // for reasons outside the sidebar.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get()));
    SidebarRow* home = sidebar->tabRow(Tab::home);
    SidebarRow* discover = sidebar->tabRow(Tab::discover);
    const auto look = [](QWidget* row) { return row->grab().toImage(); };
    // The two reference pictures must be free of a focus ring, so whatever holds the focus gives
    // it up first.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const QImage homeSelected = look(home);
    const QImage discoverPlain = look(discover);

    home->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(home->hasFocus());
    EXPECT_NE(look(home), homeSelected) << "focus from the keyboard shows its ring";
    QTest::mouseClick(discover, Qt::LeftButton);
    ASSERT_EQ(state->tab(), Tab::discover);
    // Home is pictured before and after its focus is cleared. Equal pictures mean that no ring was
    // left on it, whether or not it still held the focus after the click.
    const QImage homeAfter = look(home);
    home->clearFocus();
    EXPECT_EQ(homeAfter, look(home)) << "the row left behind shows no ring";
    discover->clearFocus();
    const QImage discoverSelected = look(discover);
    // The second click lands on a row that is already selected, so a ring would be the one thing
    // that could change its picture.
    QTest::mouseClick(discover, Qt::LeftButton);
    EXPECT_EQ(look(discover), discoverSelected) << "a click shows the selection alone";
    // Makes sure the selection is visible at all; otherwise the equal pictures above would say
    // little.
    EXPECT_NE(discoverSelected, discoverPlain);
}

// What a screen reader hears of the rows: the current section checked and
// selected, the Library row expandable with its fold, each change told.
TEST_F(SidebarTest, RowsReportSelectionAndTheFoldToScreenReaders) {
    // Reads the state anew at each call. QAccessible::State is a plain value, so a stored copy
    // would not follow later changes.
    const auto a11y = [](QWidget* w) { return test::accessibleOf(w)->state(); };
    SidebarRow* home = sidebar->tabRow(Tab::home);
    SidebarRow* library = sidebar->tabRow(Tab::library);
    SidebarRow* history = sidebar->row(u"history"_s);
    ASSERT_TRUE(home && library && history);
    EXPECT_EQ(test::accessibleOf(home)->role(), QAccessible::PushButton);
    EXPECT_TRUE(a11y(home).checkable);
    EXPECT_TRUE(a11y(home).checked);
    EXPECT_TRUE(a11y(home).selected);
    EXPECT_FALSE(a11y(history).checked);
    EXPECT_FALSE(a11y(home).expandable);
    EXPECT_TRUE(a11y(library).expandable);
    EXPECT_TRUE(a11y(library).expanded);

    // Made before the press, so that it is there to record the events the press causes.
    test::AccessibilityProbe probe;
    QAccessibleActionInterface* actions = test::accessibleOf(history)->actionInterface();
    ASSERT_TRUE(actions);
    // A press through the accessibility interface must navigate as a mouse click does, ending in
    // the same library section.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(state->librarySection(), u"history"_s);
    EXPECT_TRUE(a11y(history).checked);
    EXPECT_FALSE(a11y(home).checked);
    const auto checked = [](const QAccessible::State& s) { return bool(s.checked); };
    // Two rows must report the change: history, which gains the checked state, and home, which
    // loses it.
    EXPECT_TRUE(probe.stateChanged(history, checked));
    EXPECT_TRUE(probe.stateChanged(home, checked));

    // The fold, by the row's toggle action as by the chevron.
    QAccessibleActionInterface* fold = test::accessibleOf(library)->actionInterface();
    ASSERT_TRUE(fold->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Toggle folds the list, while press on a row navigates. Both the expanded and the collapsed
    // flag have to follow, since they are separate bits of the state.
    fold->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(sidebar->libraryOpen());
    EXPECT_FALSE(history->isVisible());
    EXPECT_FALSE(a11y(library).expanded);
    EXPECT_TRUE(a11y(library).collapsed);
    EXPECT_TRUE(probe.stateChanged(library, [](const QAccessible::State& s) { return bool(s.expanded); }));
    sidebar->setLibraryOpen(true);
    EXPECT_TRUE(a11y(library).expanded);
}

TEST_F(SidebarTest, RowsCloseTheReaderFirst) {
    state->openReader(5, 1, -1);
    QTest::mouseClick(sidebar->tabRow(Tab::discover), Qt::LeftButton);
    EXPECT_FALSE(state->reader());
    EXPECT_EQ(state->tab(), Tab::discover);

    // Repeated with a browse row, which ends in showCategories() and not in a tab, so both kinds
    // of row are seen to close the reader.
    state->openReader(5, 1, -1);
    QTest::mouseClick(sidebar->row(u"categories"_s), Qt::LeftButton);
    EXPECT_FALSE(state->reader());
    EXPECT_TRUE(state->showCategories());
}

TEST_F(SidebarTest, BrowseShortcutsReplaceTheFilters) {
    DiscoverFilters old;
    old.query = u"cat"_s;
    old.genre = u"Horror"_s;
    // Three filters are set, so that any one surviving the shortcut would make the comparison with
    // a default set plus the sort fail.
    old.minimum = 3;
    state->setFilters(old);
    QTest::mouseClick(sidebar->row(u"rating"_s), Qt::LeftButton);
    DiscoverFilters expected;
    expected.sort = u"rating"_s;
    EXPECT_EQ(state->filters(), expected);
    EXPECT_EQ(state->tab(), Tab::discover);
    // The shortcut opens Discover without asking for the search field.
    EXPECT_FALSE(state->focusSearch());
    QTest::mouseClick(sidebar->row(u"newest"_s), Qt::LeftButton);
    EXPECT_EQ(state->filters().sort, u"newest"_s);
    QTest::mouseClick(sidebar->row(u"popular"_s), Qt::LeftButton);
    EXPECT_EQ(state->filters().sort, u"popular"_s);
}

TEST_F(SidebarTest, SurpriseMeOpensAComic) {
    QTest::mouseClick(sidebar->row(u"random"_s), Qt::LeftButton);
    // The comic arrives later than the click, so the test waits. A stack of exactly one page then
    // shows that it was opened once.
    EXPECT_TRUE(test::waitUntil([&] { return !state->currentStack().isEmpty(); }, "a comic opened"));
    ASSERT_EQ(state->currentStack().size(), 1);
    EXPECT_EQ(state->currentStack()[0].route.kind(), Route::Kind::comic);
}

TEST_F(SidebarTest, ContinueCardTakesTheNewestEntryWithAnIssue) {
    EXPECT_FALSE(sidebar->continueItem());
    EXPECT_FALSE(sidebar->continueCard()->isVisible());
    // The first entry has chapter 0 and is skipped although it leads the list, so the card takes
    // id 2.
    LocalHistory::save({entry(1, 0, u"1"_s, 0, 0), entry(2, 812, u"4"_s, 0, 20)}, *api);
    state->bumpRefreshTick();
    ASSERT_TRUE(sidebar->continueItem());
    EXPECT_EQ(sidebar->continueItem()->id, 2);
    EXPECT_TRUE(sidebar->continueCard()->isVisible());
    // U+2068 and U+2069 isolate the title, so that a right-to-left title cannot reorder the words
    // around it.
    EXPECT_EQ(sidebar->continueCard()->toolTip(), u"<qt>Continue \u2068Comic 2\u2069 (Ctrl+L)</qt>"_s);

    state->selectTab(Tab::profile);
    QTest::mouseClick(sidebar->continueCard(), Qt::LeftButton);
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 812);
    // The entry was saved with page 0, and the reader still opens at page 1.
    EXPECT_EQ(state->reader()->page, 1);
    EXPECT_EQ(state->reader()->bubble, -1);
    // The reader opens over the current tab; the card does not move the user to another one.
    EXPECT_EQ(state->tab(), Tab::profile);

    // History is kept per account: signing in swaps the card.
    signIn();
    EXPECT_FALSE(sidebar->continueItem());
}

TEST(ContinueCard, IssueLineAndProgress) {
    struct Case {
        qint64 page, pages;
        const char* line;
        // No value means that no bar can be worked out, which is different from a bar at 0.0.
        std::optional<double> bar;
    };
    // Without a page count, 3 of 0 gives neither fraction nor bar. Page 0 of 20 reads "1/20" while
    // the bar stays at 0.0, as the text counts from 1. Page 25 of 20 keeps its number in the text,
    // but the bar stops at 1.0.
    const Case cases[] = {
        {3, 0, "Issue 4", std::nullopt},  {0, 20, "Issue 4 · 1/20", 0.0},   {1, 20, "Issue 4 · 1/20", 0.05},
        {10, 20, "Issue 4 · 10/20", 0.5}, {25, 20, "Issue 4 · 25/20", 1.0},
    };
    for (const Case& c : cases) {
        const LocalHistory::Entry e = entry(1, 9, u"4"_s, c.page, c.pages);
        EXPECT_EQ(SidebarContinueCard::issueLine(e), QString::fromUtf8(c.line)) << c.page;
        EXPECT_EQ(SidebarContinueCard::progress(e), c.bar) << c.page;
    }
}

TEST_F(SidebarTest, OutsideTextInTheCardIsNotMarkup) {
    LocalHistory::Entry e = entry(3, 9, u"1"_s, 1, 2);
    // The tool tip is rich text, so the title has to be escaped there: < becomes &lt; and &
    // becomes &amp;. The accessible description is plain text and must carry the title as it is.
    e.title = u"<img src=x>&"_s;
    LocalHistory::save({e}, *api);
    state->bumpRefreshTick();
    EXPECT_EQ(sidebar->continueCard()->toolTip(),
              u"<qt>Continue \u2068&lt;img src=x&gt;&amp;\u2069 (Ctrl+L)</qt>"_s);
    // Screen readers hear the text, not the tool tip's markup.
    EXPECT_EQ(sidebar->continueCard()->accessibleDescription(), u"Continue <img src=x>& (Ctrl+L)"_s);
}
