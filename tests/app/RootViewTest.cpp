// The main window's content: which screens exist and which one shows, the
// reader layer, the title, start-up, a change of user and links.
#include "app/window/RootView.h"
#include "ShellFixture.h"
#include "app/desktop/WindowActions.h"
#include "app/startup/LudoraApp.h"
#include "app/window/AppCommands.h"
#include "app/window/MainToolbar.h"
#include "app/window/MainWindow.h"
#include "app/window/RouteView.h"
#include "app/window/Sidebar.h"
#include "app/window/ToolbarSearch.h"
#include "catalog/CategoriesSheet.h"
#include "clubs/ClubView.h"
#include "comments/CommentsView.h"
#include "components/ButtonStyles.h"
#include "components/ComicViewAccessible.h"
#include "components/ToastOverlay.h"
#include "detail/DetailView.h"
#include "service/JsonReaders.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// The window is built over the fixture's state but not shown, so a test can first script the
// service or sign in and then start it. `root` is a plain pointer taken from the window and is
// good only while the window lives.
class RootViewTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        window = std::make_unique<MainWindow>(*state);
        root = window->rootView();
    }
    void TearDown() override {
        // The window was built on the base fixture's state, so it has to be gone before the base
        // takes its own things down.
        window.reset();
        ShellFixture::TearDown();
    }
    // Returns once the window is exposed and start-up has come to an end, whether the bootstrap
    // succeeded or failed. The function must stay void, because the ASSERT macros return from the
    // function they stand in; a failure here leaves the helper, not the test that called it.
    void showAndStart() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(test::waitUntil([&] { return root->startUpFinished(); }, "the start-up"));
    }
    QWidget* shown() const { return root->visiblePage(); }

    std::unique_ptr<MainWindow> window;
    RootView* root = nullptr;
};

// The least a comic needs to be routed to: an id and, if wanted, a title. With the title left out
// the comic's title is empty, which the window title and the links have to cope with.
Comic bare(qint64 id, const QString& title = {}) {
    return {id, title, {}};
}

// Heights in a common frame, so that rows under different parents can be compared. `in` must be an
// ancestor of the widget, as mapTo requires.
int top(const QWidget* widget, const QWidget* in) {
    return widget->mapTo(in, QPoint()).y();
}

// The sidebar's rows and card that can take the focus, top to bottom.
QList<QWidget*> sidebarStops(Sidebar* sidebar) {
    QList<QWidget*> stops;
    const auto children = sidebar->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : children) {
        // isVisibleTo asks whether the button would show if the sidebar did, so the answer does
        // not depend on the window being on screen.
        if (button->isVisibleTo(sidebar) && button->isEnabled())
            stops.append(button);
    }
    // findChildren follows the object tree, where rows built later come later, wherever they stand
    // on screen. Sorting by height gives the order the eye sees, and being stable it leaves
    // buttons at the same height in their tree order.
    std::stable_sort(stops.begin(), stops.end(),
                     [sidebar](QWidget* a, QWidget* b) { return top(a, sidebar) < top(b, sidebar); });
    return stops;
}

} // namespace

// Checked before the window is ever shown, so no window manager has had a chance to resize it.
TEST_F(RootViewTest, WindowSizes) {
    EXPECT_EQ(window->size(), QSize(1320, 860));
    EXPECT_EQ(window->minimumSize(), QSize(960, 620));
}

// A tab's root screen does not exist until the tab is selected, and rootScreen gives null until
// then. After that the screen is only hidden and shown again. The Library, never selected here, is
// still missing at the end.
TEST_F(RootViewTest, TabRootsAreBuiltOnFirstSelectionAndKept) {
    showAndStart();
    EXPECT_EQ(root->visited(), QSet<Tab>{Tab::home});
    QWidget* home = root->rootScreen(Tab::home);
    ASSERT_TRUE(home);
    EXPECT_EQ(shown(), home);
    EXPECT_FALSE(root->rootScreen(Tab::discover));

    state->selectTab(Tab::discover);
    ASSERT_TRUE(root->rootScreen(Tab::discover));
    EXPECT_EQ(shown(), root->rootScreen(Tab::discover));
    EXPECT_FALSE(home->isVisible());
    state->selectTab(Tab::home);
    EXPECT_EQ(shown(), home); // the same screen, not a new one
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(root->rootScreen(Tab::library));
}

TEST_F(RootViewTest, TabGoesDownTheSidebarThenThroughTheToolbar) {
    showAndStart();
    signIn(); // the library rows are built again, after everything else
    // Key focus needs an active window; without it focusWidget could be null and the key clicks
    // would have nowhere to go.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Sidebar* sidebar = root->sidebar();
    // Signing in rebuilds rows, so pending events run before the row pointers are collected;
    // pointers taken earlier could belong to rows that have since been replaced.
    test::drainEvents();
    const QList<QWidget*> rows = sidebarStops(sidebar);
    ASSERT_GE(rows.size(), 18);
    rows.first()->setFocus(Qt::TabFocusReason);
    // Starts with the first row itself, so that `seen` lines up index by index with `rows`.
    QList<QWidget*> seen{QApplication::focusWidget()};
    // The bound keeps a focus chain that never returns to the first row from looping for ever. In
    // that case the focus is elsewhere after 400 steps and the assertion below fails.
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == rows.first())
            break;
        seen.append(QApplication::focusWidget());
    }
    ASSERT_EQ(QApplication::focusWidget(), rows.first()) << "the chain comes round";
    // With n rows, the first n stops must be exactly those rows in that order; whatever follows is
    // `rest`, which has to begin inside the toolbar's search field.
    EXPECT_EQ(seen.mid(0, rows.size()), rows);
    const QList<QWidget*> rest = seen.mid(rows.size());
    ASSERT_FALSE(rest.isEmpty());
    EXPECT_TRUE(root->toolbar()->searchField()->isAncestorOf(rest.first()));
    // Latches at the first stop outside the toolbar. Toolbar, toolbar, page is accepted; a toolbar
    // stop after that finds the latch set and fails.
    bool inPage = false;
    for (QWidget* widget : rest) {
        // A scroll area is no stop of its own, except the painted lists of
        // comics, whose items the arrow keys then walk.
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(widget) && !dynamic_cast<PaintedComicView*>(widget))
            << widget->metaObject()->className();
        EXPECT_FALSE(sidebar->isAncestorOf(widget)) << "once out of the sidebar, Tab stays out";
        const bool toolbar = root->toolbar()->isAncestorOf(widget);
        EXPECT_FALSE(inPage && toolbar) << "the toolbar comes before the page";
        inPage |= !toolbar;
    }
}

TEST_F(RootViewTest, OnlyTheTopPageShowsAndHiddenOnesStay) {
    showAndStart();
    state->selectTab(Tab::library);
    state->push(Route::club(1));
    // Pages are looked up by the id of their stack entry, not by route, so the id is noted while
    // the entry is on top.
    const quint64 first = state->currentStack()[0].id;
    RouteView* firstPage = root->page(first);
    ASSERT_TRUE(firstPage);
    state->push(Route::collection(3, u"Cats"_s));
    const quint64 second = state->currentStack()[1].id;
    EXPECT_EQ(shown(), root->page(second));
    EXPECT_FALSE(firstPage->isVisible());
    EXPECT_FALSE(root->rootScreen(Tab::library)->isVisible());

    // Removal has two steps: the page leaves the lookup as soon as its entry is popped, while the
    // object itself may be deleted a little later. The QPointer turns null at the deletion, which
    // is what the wait below watches for.
    QPointer<RouteView> secondPage = root->page(second);
    state->goBack();
    EXPECT_FALSE(root->page(second)); // gone with its entry
    EXPECT_TRUE(test::waitUntil([&] { return !secondPage; }, "the page deleted"));
    EXPECT_FALSE(secondPage);
    EXPECT_EQ(shown(), firstPage); // the same page as it was left
    EXPECT_TRUE(firstPage->isVisible());

    // Other tabs' pages stay built while their stacks hold them.
    state->selectTab(Tab::home);
    // Switching tabs leaves the Library's stack alone, so its entry id still finds the very same
    // page object, now hidden.
    EXPECT_EQ(root->page(first), firstPage);
    EXPECT_FALSE(firstPage->isVisible());
}

// Builds each RouteView directly, without pushing anything, so what is tested is the choice of
// screen by route alone. The class name comes from the meta-object and includes the namespace;
// renaming or moving a screen class changes the expected string.
TEST_F(RootViewTest, EachRouteGetsItsScreen) {
    struct Case {
        Route route;
        const char* screenClass;
    };
    const Case cases[] = {
        {Route::comic(bare(5, u"Spring"_s)), "ludora::DetailView"},
        {Route::comments(5, u"Spring"_s), "ludora::CommentsView"},
        {Route::category(u"Horror"_s), "ludora::CategoryScreen"},
        {Route::collection(2, u"Cats"_s), "ludora::CollectionScreen"},
        {Route::club(9), "ludora::ClubView"},
        {Route::quotes(u"hello"_s), "ludora::QuotesScreen"},
    };
    for (const Case& c : cases) {
        RouteView view(c.route, *state);
        ASSERT_TRUE(view.screen());
        EXPECT_STREQ(view.screen()->metaObject()->className(), c.screenClass);
        EXPECT_EQ(view.route(), c.route);
    }
    // A comic's page and the discussion are screens of their own, for the
    // comic the route names.
    RouteView comic(Route::comic(bare(5, u"Spring"_s)), *state);
    // The cast gives null for any other screen class, so the assertion has to come before the
    // model is read.
    auto* page = qobject_cast<DetailView*>(comic.screen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->model().comic().id, 5);
    EXPECT_EQ(page->model().comic().title, u"Spring"_s);
    RouteView comments(Route::comments(5, u"Spring"_s), *state);
    auto* discussion = qobject_cast<CommentsView*>(comments.screen());
    ASSERT_TRUE(discussion);
    EXPECT_EQ(discussion->model().comicId(), 5);
    EXPECT_EQ(discussion->model().title(), u"Spring"_s);
    // So is a reading club, for the club the route names.
    RouteView club(Route::club(9), *state);
    auto* clubView = qobject_cast<ClubView*>(club.screen());
    ASSERT_TRUE(clubView);
    EXPECT_EQ(clubView->model().id(), 9);
}

// Two titles are compared: the static RootView::windowTitle gives the plain text for a state, and
// the window's own title is that text made ready for Qt. A comic without a title falls back to
// "Comic".
TEST_F(RootViewTest, WindowTitle) {
    struct Case {
        Route route;
        const char* title;
    };
    const Case cases[] = {
        {Route::comic(bare(5)), "Comic"},
        {Route::comic(bare(5, u"Moon [*] Rise"_s)), "Moon [*] Rise"},
        {Route::comments(5, u"Spring"_s), "Discussion · Spring"},
        {Route::category(u"Horror"_s), "Horror"},
        {Route::collection(2, u"Cats"_s), "Cats"},
        {Route::club(9), "Reading club"},
        {Route::quotes(u"hello"_s), "Quotes"},
    };
    showAndStart();
    EXPECT_EQ(window->windowTitle(), u"Home"_s);
    for (const Case& c : cases) {
        state->push(c.route);
        EXPECT_EQ(RootView::windowTitle(*state), QString::fromUtf8(c.title));
        // Popping after each case leaves the stack empty again, so every title comes from a single
        // page on Home.
        state->goBack();
    }
    // Qt replaces a lone "[*]" in a window title with its modified mark and shows a doubled one as
    // plain text. So "Moon [*] Rise" must be set as "Moon [*][*] Rise", and windowTitle() returns
    // the text as it was set.
    state->push(Route::comic(bare(5, u"Moon [*] Rise"_s)));
    // Qt's modified mark must not eat the title's own text.
    EXPECT_EQ(window->windowTitle(), u"Moon [*][*] Rise"_s);
    // The comic is still on Home's stack, but the title follows the selected tab, and Profile has
    // no page pushed.
    state->selectTab(Tab::profile);
    EXPECT_EQ(window->windowTitle(), u"Profile"_s);
}

TEST_F(RootViewTest, ReaderCoversTheWindow) {
    showAndStart();
    state->openReader(12, 3, -1);
    ASSERT_TRUE(root->readerLayer());
    EXPECT_EQ(root->readerLayer()->geometry(), root->rect());
    // The layer is there at once, but the split view may stay visible behind it for a moment, so
    // its hiding is waited for. The toolbar is checked only after that.
    EXPECT_TRUE(test::waitUntil([&] { return !root->splitView()->isVisible(); }, "the split view hidden"));
    EXPECT_FALSE(root->splitView()->isVisible());
    EXPECT_FALSE(root->toolbar()->isVisible());
    // The toast stays above the reader.
    state->showToast(u"Saved"_s, false);
    EXPECT_EQ(root->toastOverlay()->shownId(), state->toast()->id);
    EXPECT_TRUE(root->toastOverlay()->isVisible());

    QWidget* first = root->readerLayer();
    // `first` serves only for comparing addresses; the guard tells when the old layer is really
    // deleted. Replacing is immediate, deletion may come after it.
    QPointer<QWidget> guard(first);
    state->openReader(12, 3, -1); // a new request replaces the reader
    EXPECT_NE(root->readerLayer(), first);
    EXPECT_TRUE(test::waitUntil([&] { return !guard; }, "the old reader deleted"));
    EXPECT_FALSE(guard);

    // Unlike opening, closing is checked without a wait: the split view and the toolbar must be
    // back by the time closeReader returns.
    state->closeReader();
    EXPECT_FALSE(root->readerLayer());
    EXPECT_TRUE(root->splitView()->isVisible());
    EXPECT_TRUE(root->toolbar()->isVisible());
}

// needsSignIn shows a toast whose action opens the sign-in sheet. Clicking the action must do both
// things, clear the toast in the state and raise the showAuth flag; the close button only clears.
TEST_F(RootViewTest, ToastButtonsClearTheStateAndRunTheAction) {
    showAndStart();
    state->needsSignIn(u"Sign in to follow."_s);
    ToastOverlay* overlay = root->toastOverlay();
    ASSERT_EQ(overlay->shownId(), state->toast()->id);
    QTest::mouseClick(overlay->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(state->toast());
    EXPECT_TRUE(state->showAuth());
    ASSERT_TRUE(root->authSheet());
    // Rejecting the sheet has to lower the flag too, or the state would go on claiming that the
    // sheet is open.
    root->authSheet()->reject();
    EXPECT_FALSE(state->showAuth());

    state->showToast(u"Plain"_s, false);
    QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(state->toast());
}

// Flag and sheet are tied both ways: raising the flag builds the sheet, lowering it removes the
// sheet, and closing the sheet by any of the ways tried here lowers the flag.
TEST_F(RootViewTest, SheetsFollowTheirFlags) {
    showAndStart();
    state->setShowCategories(true);
    ASSERT_TRUE(root->categoriesSheet());
    EXPECT_TRUE(root->categoriesSheet()->isVisible());
    root->categoriesSheet()->reject(); // however it is closed, the flag goes back
    EXPECT_FALSE(state->showCategories());
    // Lets events left over from the closing run before the flag is raised again, so the next
    // sheet does not meet the remains of the last one.
    test::drainEvents();
    state->setShowCategories(true); // and it opens again
    ASSERT_TRUE(root->categoriesSheet());
    state->setShowCategories(false);
    EXPECT_FALSE(root->categoriesSheet());

    // The sheet's own "Done" closes it as well; a tile leads to Discover.
    state->setShowCategories(true);
    ASSERT_TRUE(root->categoriesSheet());
    auto* sheet = qobject_cast<CategoriesSheet*>(root->categoriesSheet()->content());
    ASSERT_TRUE(sheet);
    sheet->doneButton()->click();
    EXPECT_FALSE(state->showCategories());
    test::drainEvents();
    state->setShowCategories(true);
    // The content is fetched anew, since the earlier pointer belonged to the sheet that was just
    // closed.
    sheet = qobject_cast<CategoriesSheet*>(root->categoriesSheet()->content());
    // One call does three things: it lowers the flag, selects Discover and sets the genre filter
    // to the name passed in.
    sheet->browse(u"Fantasy"_s);
    EXPECT_FALSE(state->showCategories());
    EXPECT_EQ(state->tab(), Tab::discover);
    EXPECT_EQ(state->filters().genre, u"Fantasy"_s);
}

// Signing in before the window is shown means start-up already meets a user, so lastUser and the
// unread count must both be filled by the time it has finished, without a toast.
TEST_F(RootViewTest, StartUpBootstrapsAndCountsUnreadIssues) {
    signIn(); // the session is there before the window starts
    showAndStart();
    EXPECT_GT(root->lastUser(), 0);
    EXPECT_GT(state->unreadUpdates(), 0); // the demo account follows comics with new issues
    EXPECT_FALSE(state->toast());
}

TEST_F(RootViewTest, AFailedBootstrapIsOneErrorToast) {
    // Scripted before the window is shown, because start-up sends the bootstrap request itself.
    service->script(u"bootstrap"_s, demo::HttpReply::error(503, u"Down for maintenance."_s));
    showAndStart();
    ASSERT_TRUE(state->toast());
    EXPECT_TRUE(state->toast()->isError);
    EXPECT_EQ(state->toast()->text, u"Down for maintenance."_s);
    // 0 stands for nobody signed in. Start-up still counts as finished after the error, or
    // showAndStart would have timed out.
    EXPECT_EQ(root->lastUser(), 0); // recorded all the same
    state->push(Route::club(1));    // and the window still works
    EXPECT_TRUE(root->page(state->currentStack()[0].id));
}

TEST_F(RootViewTest, TheSidebarKeepsThePlaceOfTheReadingListsUntilStartUpHasAnswered) {
    // Holds back a single bootstrap answer for 1500 ms, long enough to look at the sidebar
    // meanwhile. That is also why showAndStart is not used here: it would wait until the answer
    // had come.
    service->fault(u"bootstrap"_s, demo::Fault::delayed(1500), 1);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test::drainEvents();
    // Everything up to the second wait is about the time before the answer; if the answer were
    // already in, those checks would prove nothing.
    ASSERT_FALSE(api->ready()) << "the bootstrap is still on its way";
    Sidebar* sidebar = root->sidebar();
    // The rows themselves wait for their flag.
    EXPECT_EQ(sidebar->libraryKeys(), (QStringList{u"bookmarks"_s, u"history"_s, u"downloads"_s}));
    EXPECT_TRUE(api->flags().isEmpty());
    QWidget* bookmarks = sidebar->row(u"bookmarks"_s);
    // The first pixel below the bookmarks row. It is kept as a number because the row is replaced
    // when the library rows are rebuilt, after which the pointer must not be used.
    const int gapTop = top(bookmarks, sidebar) + bookmarks->height();
    const int history = top(sidebar->row(u"history"_s), sidebar);
    ASSERT_GE(history - gapTop, 100);
    // The middle of the blank place: if it ran from 200 to 300, the click would land at 250, well
    // clear of the rows above and below.
    const QPoint inGap(sidebar->width() / 2, (gapTop + history) / 2);
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(sidebar->childAt(inGap))) << "the place is blank";
    QTest::mouseClick(sidebar, Qt::LeftButton, {}, inGap);
    EXPECT_EQ(state->tab(), Tab::home);
    // Noted while the place is blank and compared after the answer: the reading lists must fill
    // the gap without shifting anything below it.
    const int profile = top(sidebar->tabRow(Tab::profile), sidebar);
    const int browse = top(sidebar->row(u"categories"_s), sidebar);

    ASSERT_TRUE(test::waitUntil([&] { return root->startUpFinished(); }, "the start-up"));
    test::drainEvents();
    ASSERT_TRUE(sidebar->libraryKeys().contains(u"reading"_s));
    // Rows stand one pixel apart, hence the 1. The row is looked up again since it did not exist
    // before the answer.
    EXPECT_EQ(top(sidebar->row(u"reading"_s), sidebar), gapTop + 1); // the rows are built anew
    EXPECT_EQ(top(sidebar->row(u"history"_s), sidebar), history);
    EXPECT_EQ(top(sidebar->tabRow(Tab::profile), sidebar), profile);
    EXPECT_EQ(top(sidebar->row(u"categories"_s), sidebar), browse);
}

TEST_F(RootViewTest, TheSidebarGivesThePlaceBackWhenStartUpFails) {
    // Lasting: Home asks again when it loads, and a bootstrap that succeeds
    // then rightly brings the reading lists.
    service->fault(u"bootstrap"_s, demo::HttpReply::error(503, u"Down for maintenance."_s));
    showAndStart();
    test::drainEvents();
    Sidebar* sidebar = root->sidebar();
    QWidget* bookmarks = sidebar->row(u"bookmarks"_s);
    // A busy machine may take a few passes of the event loop to lay it out.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return top(sidebar->row(u"history"_s), sidebar) ==
                   top(bookmarks, sidebar) + bookmarks->height() + 1;
        },
        "the rows closed up"));
    EXPECT_EQ(top(sidebar->row(u"history"_s), sidebar), top(bookmarks, sidebar) + bookmarks->height() + 1);
}

// Pages pushed for one user must not be left to the next, so a new user clears the stacks of all
// tabs, the selected one and the others. The tick rises by 1 and not by 2, although two stacks
// held a page.
TEST_F(RootViewTest, AChangeOfUserEmptiesEveryStackOnce) {
    showAndStart();
    state->push(Route::club(1));
    state->selectTab(Tab::library);
    state->push(Route::club(2));
    const qint64 tick = state->refreshTick();
    signIn();
    // Either form of empty will do: no stacks held at all, or a Library stack with nothing in it.
    EXPECT_TRUE(state->stacks().isEmpty() || state->stack(Tab::library).isEmpty());
    EXPECT_TRUE(state->stack(Tab::home).isEmpty());
    EXPECT_EQ(state->tab(), Tab::library); // the selected tab stays
    EXPECT_EQ(state->refreshTick(), tick + 1);
    EXPECT_EQ(root->lastUser(), jsonInt(*api->user(), "id"));

    // The same user again changes nothing.
    state->push(Route::club(3));
    // Setting the user who is already there must not count as a change, or the page just pushed
    // would be lost and the screens would refresh for nothing.
    api->setUser(api->user());
    EXPECT_EQ(state->currentStack().size(), 1);
    EXPECT_EQ(state->refreshTick(), tick + 1);
}

TEST_F(RootViewTest, LinksOpenTheReaderOrAComic) {
    showAndStart();
    // With both numbers in the link the chapter wins: the reader opens at chapter 12, on page 1 as
    // the link names no page.
    root->openLink(u"ludora://open?chapter=12&id=5"_s);
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 12);
    EXPECT_EQ(state->reader()->page, 1);

    root->openLink(u"ludora://open?id=5"_s); // closes the reader, then the comic's page
    EXPECT_FALSE(state->reader());
    ASSERT_EQ(state->currentStack().size(), 1);
    // The link carries only an id, so the route equals one made from a comic without a title.
    EXPECT_EQ(state->currentStack()[0].route, Route::comic(bare(5)));
    root->openLink(u"ludora://open?id=5"_s); // equal to the top: nothing new
    EXPECT_EQ(state->currentStack().size(), 1);

    // A copy of all the stacks, so that a change in any tab would be noticed. The links in turn
    // have no parameters, a zero chapter, an id that is no number, and a 20-digit id, which is
    // beyond the largest 64-bit integer (about 9.2 × 10^18). Each must be ignored.
    const auto before = state->stacks();
    for (const char* bad : {"ludora://open", "ludora://open?chapter=0", "ludora://open?id=abc",
                            "ludora://open?id=99999999999999999999"})
        root->openLink(QString::fromLatin1(bad));
    EXPECT_EQ(state->stacks(), before);
    EXPECT_FALSE(state->reader());
}

TEST_F(RootViewTest, SearchFocusRequest) {
    showAndStart();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The flag is a request that is lowered once it has been served. The focus does not move
    // during the call, so the test waits for the flag and then looks at the field.
    state->setFocusSearch(true);
    EXPECT_FALSE(root->toolbar()->searchField()->hasFocus()); // not at once
    EXPECT_TRUE(test::waitUntil([&] { return !state->focusSearch(); }, "the focus request handled"));
    EXPECT_FALSE(state->focusSearch());
    EXPECT_TRUE(root->toolbar()->searchField()->hasFocus());
}

TEST_F(RootViewTest, MenuCommands) {
    showAndStart();
    AppCommands* commands = window->commands();
    QAction* back = commands->backAction();
    // Nothing is pushed and no reader is open, so there is nothing to go back from.
    EXPECT_FALSE(back->isEnabled());
    state->openReader(3, 1, -1);
    EXPECT_TRUE(back->isEnabled()); // the reader alone is enough
    // Commands that lead to another place close the reader first; otherwise the chosen tab would
    // open unseen behind it.
    commands->action(u"tab-discover"_s)->trigger();
    EXPECT_FALSE(state->reader());
    EXPECT_EQ(state->tab(), Tab::discover);

    state->push(Route::club(1));
    commands->action(u"tab-discover"_s)->trigger(); // the selected tab: back to its root
    EXPECT_TRUE(state->currentStack().isEmpty());

    state->openReader(3, 1, -1);
    commands->action(u"newIssues"_s)->trigger();
    EXPECT_FALSE(state->reader());
    EXPECT_EQ(state->librarySection(), u"updates"_s);
    commands->action(u"downloads"_s)->trigger();
    EXPECT_EQ(state->librarySection(), u"downloads"_s);

    const qint64 tick = state->refreshTick();
    // The command goes through the same tick that a change of user raises, one step for each
    // trigger.
    commands->action(u"refresh"_s)->trigger();
    EXPECT_EQ(state->refreshTick(), tick + 1);

    EXPECT_EQ(commands->accountAction()->text(), u"Sign In…"_s);
    // Forgets the requests of start-up, so the list checked below holds only what opening the
    // sheet sent.
    service->clearRequests();
    commands->accountAction()->trigger();
    EXPECT_TRUE(state->showAuth());
    EXPECT_TRUE(service->requests().isEmpty()); // opening the sheet sends nothing
    state->setShowAuth(false);
    signIn();
    EXPECT_EQ(commands->accountAction()->text(), u"Sign Out"_s);

    commands->action(u"theme-light"_s)->trigger();
    // Read through a fresh QSettings, which shows that the choice was stored and not just kept in
    // the menu. storedTheme reads it back the same way for the second choice.
    EXPECT_EQ(QSettings().value(u"theme"_s).toString(), u"light"_s);
    EXPECT_TRUE(commands->action(u"theme-light"_s)->isChecked());
    commands->action(u"theme-dark"_s)->trigger();
    EXPECT_EQ(AppCommands::storedTheme(), u"dark"_s);
}

// Window states are flags that can be combined. Going to full screen adds its flag and keeps the
// maximized one; dropping only the full-screen flag then brings the window back maximized, not at
// its normal size.
TEST_F(RootViewTest, FullScreenCommandGivesBackAMaximizedWindow) {
    window->show();
    window->setWindowState(Qt::WindowMaximized);
    QAction* fullScreen = window->commands()->action(u"fullScreen"_s);
    EXPECT_TRUE(fullScreen->isCheckable());
    EXPECT_FALSE(fullScreen->isChecked());
    fullScreen->trigger();
    EXPECT_EQ(window->windowState(), Qt::WindowMaximized | Qt::WindowFullScreen);
    EXPECT_TRUE(fullScreen->isChecked());
    fullScreen->trigger();
    EXPECT_EQ(window->windowState(), Qt::WindowMaximized);
    EXPECT_FALSE(fullScreen->isChecked());
}

// The check mark must come from the window's real state, not from counting triggers, since the
// state can change without the command being used.
TEST_F(RootViewTest, F11TogglesFullScreenAndTheItemFollowsTheWindow) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QAction* fullScreen = window->commands()->action(u"fullScreen"_s);
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(fullScreen->isChecked());
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_FALSE(fullScreen->isChecked());
    // Changed from outside (the desktop, Esc): the check mark follows.
    window->showFullScreen();
    EXPECT_TRUE(fullScreen->isChecked());
    window->showNormal();
    EXPECT_FALSE(fullScreen->isChecked());
}

// In Qt a shortcut answers only while a widget its action was added to is visible. Commands that
// hang on the menu bar alone would fall silent when it is hidden, so they have to be reachable
// through something else as well.
TEST_F(RootViewTest, FullScreenPutsTheMenuBarAwayButKeepsItsKeys) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenuBar* bar = window->menuBar();
    EXPECT_TRUE(bar->isVisible());
    window->showFullScreen();
    // Polled, as the bar may be put away a little after the window changes state. isHidden means
    // hidden in its own right, not merely because a parent is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isHidden(); })) << "the menu bar stays over full screen";
    // Its commands still answer their keys.
    QAction* sidebar = window->commands()->action(u"sidebar"_s);
    // Remembers the state before the key instead of assuming one, as the check only has to flip.
    const bool shown = sidebar->isChecked();
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_NE(sidebar->isChecked(), shown) << "F9 lost with the menu bar";
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_FALSE(window->isFullScreen()) << "F11 lost with the menu bar";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));
}

// F11 is put first and the platform's own keys follow in their order. A platform list that already
// begins with F11 comes back unchanged, so the key is not listed twice. The first place matters,
// because QAction::shortcut() returns the first key of the list.
TEST(FullScreenKeys, F11EverywhereWithThePlatformsOwn) {
    using Keys = QList<QKeySequence>;
    const QKeySequence f11(Qt::Key_F11);
    const std::pair<Keys, Keys> cases[] = {
        {{}, {f11}}, // a plain X11 session has none
        {{QKeySequence(Qt::CTRL | Qt::Key_F11)}, {f11, QKeySequence(Qt::CTRL | Qt::Key_F11)}},
        {{f11, QKeySequence(Qt::ALT | Qt::Key_Return)}, {f11, QKeySequence(Qt::ALT | Qt::Key_Return)}},
    };
    // The three platform lists hold 0, 1 and 2 keys, so the printed size tells which case failed.
    for (const auto& [standard, expected] : cases)
        EXPECT_EQ(AppCommands::fullScreenKeys(standard), expected) << standard.size();
}

TEST_F(RootViewTest, TheSidebarToggleHidesAndShowsIt) {
    showAndStart();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QAction* toggle = window->commands()->action(u"sidebar"_s);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_TRUE(toggle->isChecked());
    Sidebar* sidebar = root->sidebar();
    EXPECT_TRUE(sidebar->isVisible());

    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_FALSE(sidebar->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    test::drainEvents();
    // The toolbar's left edge in window coordinates: 0 means that nothing is left beside it, not
    // even a strip where the sidebar was.
    EXPECT_EQ(root->toolbar()->window()->mapFromGlobal(root->toolbar()->mapToGlobal(QPoint())).x(), 0)
        << "the detail column takes the whole width";

    toggle->trigger();
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    test::drainEvents();
    // Shown again, the sidebar must get a usable width back, within its own limits and not the
    // zero it may have had while hidden.
    EXPECT_GE(sidebar->width(), Sidebar::kMinWidth);
    EXPECT_LE(sidebar->width(), Sidebar::kMaxWidth);

    // Not kept: the next window starts with it.
    toggle->trigger();
    // Built over the same state while the first window's sidebar is hidden, so a setting kept in
    // the state or in storage would show up here.
    MainWindow next(*state);
    next.show();
    EXPECT_TRUE(next.rootView()->sidebar()->isVisible());
    EXPECT_TRUE(next.commands()->action(u"sidebar"_s)->isChecked());
}

// The table compares the first key of each command; further keys, like Alt+Left for going back,
// are looked up in the whole list. The names are the strings that action() finds the commands by.
TEST_F(RootViewTest, ShortcutsFollowTheLinuxForm) {
    AppCommands* commands = window->commands();
    const std::pair<const char*, const char*> cases[] = {
        {"tab-home", "Ctrl+1"},      {"tab-profile", "Ctrl+4"},  {"back", "Ctrl+["},
        {"search", "Ctrl+F"},        {"continue", "Ctrl+L"},     {"newIssues", "Ctrl+Shift+U"},
        {"downloads", "Ctrl+Alt+J"}, {"random", "Ctrl+Shift+S"}, {"refresh", "Ctrl+R"},
        {"settings", "Ctrl+,"},      {"quit", "Ctrl+Q"},         {"fullScreen", "F11"},
        {"sidebar", "F9"},           {"closeWindow", "Ctrl+W"},
    };
    for (const auto& [name, keys] : cases) {
        QAction* action = commands->action(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        // Portable text is the same on every platform and in every language, while native text may
        // be translated.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(keys)) << name;
    }
    EXPECT_TRUE(commands->backAction()->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Left)));

    // No two commands share a key.
    QHash<QKeySequence, QString> owner;
    // Searches all levels below the menu bar, so the actions of its menus are included and not
    // just the menu titles.
    const auto actions = window->menuBar()->findChildren<QAction*>();
    for (QAction* action : actions) {
        const auto keys = action->shortcuts();
        for (const QKeySequence& key : keys) {
            // Each key is noted with the first action that claims it, so a clash names both. All
            // keys of an action are entered, not just the first, since Qt triggers neither action
            // when a key is ambiguous.
            EXPECT_FALSE(owner.contains(key))
                << key.toString().toStdString() << " of " << action->objectName().toStdString() << " and "
                << owner.value(key).toStdString();
            owner.insert(key, action->objectName());
        }
    }
}

// The click is routed through the state alone, so the window need not be shown. Only "updates" has
// a place of its own here; the other values tried lead to Home.
TEST_F(RootViewTest, NotificationClicks) {
    state->openReader(5, 1, -1);
    routeNotificationClick(*state, u"updates"_s);
    EXPECT_EQ(state->tab(), Tab::library);
    EXPECT_EQ(state->librarySection(), u"updates"_s);
    EXPECT_TRUE(state->reader()); // the Library opens behind the reader

    for (const char* open : {"home", "", "7"}) {
        // Starts each round away from Home, so that arriving there is a real change and not left
        // over from the round before.
        state->selectTab(Tab::discover);
        routeNotificationClick(*state, QString::fromLatin1(open));
        EXPECT_EQ(state->tab(), Tab::home) << open;
    }
}
