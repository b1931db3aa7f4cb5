// Where the keyboard focus goes as the user moves around the main window:
// into a page that opens, back to what opened a page, the reader or a sheet
// when it goes, and never onto a blank filler.
#include "ShellFixture.h"
#include "app/window/MainToolbar.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"
#include "app/window/RouteView.h"
#include "app/window/SheetHost.h"
#include "app/window/Sidebar.h"
#include "catalog/DiscoverScreen.h"
#include "components/ButtonStyles.h"
#include "components/ComicGrid.h"
#include "components/KeyboardNavigation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Drives the real main window with key presses and state changes, then checks which widget holds
// the focus. The fixture shows the window, waits out its start-up and activates it, because Qt
// reports a focus widget only while the application has the focus. Tests open pages through the
// app state or through keys on the Discover grid and judge the landing with inPage() and
// onAControl() together: the first alone would accept a blank container, the second alone the
// sidebar. The window is built on the base fixture's state, so it is created after the base SetUp
// and destroyed before the base TearDown.
class NavigationFocusTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        window = std::make_unique<MainWindow>(*state);
        root = window->rootView();
        window->show();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body but still run TearDown,
        // which copes with a window at any stage because reset() also accepts null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return root->startUpFinished(); }, 5000));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        ShellFixture::TearDown();
    }
    // Null when nothing in the application has the focus, so the helpers test it first and the
    // failure messages can print "nothing".
    static QWidget* focus() { return QApplication::focusWidget(); }
    // A stop the user can see: a control of the visible page, the sidebar or
    // the toolbar, never a container that shows no focus.
    bool onAControl() const {
        QWidget* f = focus();
        // The window comparison rejects a control in a sheet, which is a window of its own. The
        // last comparison rejects the page widget itself, even when it accepts Tab.
        return f && f->window() == window.get() && isTabStop(f) && f != root->visiblePage();
    }
    bool inPage() const {
        QWidget* f = focus();
        // isAncestorOf() is false for the widget itself, so focus on the bare page does not count
        // as being in it.
        return f && root->visiblePage() && root->visiblePage()->isAncestorOf(f);
    }
    // Uses EXPECT because the ASSERT macros return void and cannot stand in a function with a
    // result. Callers assert on the returned pointer instead.
    ComicGrid* discoverGrid() {
        state->selectTab(Tab::discover);
        auto* screen = qobject_cast<DiscoverScreen*>(root->rootScreen(Tab::discover));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        // Right and Return need a card to act on, so the keys must wait until the catalog has
        // filled the grid.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->grid()->items().isEmpty(); }, 5000));
        return screen->grid();
    }
    // Presses Tab from the focus until `found` holds, at most `limit` times;
    // how many it took, or -1.
    int tabsUntil(const std::function<bool(QWidget*)>& found, int limit) {
        // The focus is examined before each key press: a target that already has it gives 0. With
        // a limit of 6, i = 0 looks at the starting widget and i = 6 at the one the sixth Tab
        // reached, the last that can still succeed.
        for (int i = 0; i <= limit; ++i) {
            if (focus() && found(focus()))
                return i;
            // With no focus widget the key goes to the window, so the walk can also start from
            // nothing.
            QTest::keyClick(focus() ? focus() : window.get(), Qt::Key_Tab);
        }
        return -1;
    }
    // Waits until the comic page shows its read button, enabled.
    bool pageLoaded() {
        return QTest::qWaitFor(
            [this] {
                // The page and its buttons are looked up again on each poll, so widgets created or
                // replaced while the page loads are found and no old pointer is kept.
                QWidget* page = root->visiblePage();
                const auto buttons =
                    page ? page->findChildren<QAbstractButton*>() : QList<QAbstractButton*>();
                for (QAbstractButton* b : buttons) {
                    if (isReadButton(b) && b->isEnabled() && b->isVisible())
                        return true;
                }
                return false;
            },
            5000);
    }
    static bool isReadButton(QWidget* w) {
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const QString name = w->accessibleName();
        // "Continue" is matched as a prefix, so text may follow it, while "Start reading" must be
        // the whole name. A widget that is no button fails whatever its name.
        return button && (name.startsWith(u"Continue"_s) || name == u"Start reading"_s);
    }

    std::unique_ptr<MainWindow> window;
    // Owned by the window; dangling once the window is reset.
    RootView* root = nullptr;
};

} // namespace

TEST_F(NavigationFocusTest, APushedPageStartsAtItsFirstControlAndBackReturnsToTheOpener) {
    ComicGrid* grid = discoverGrid();
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::TabFocusReason);
    // Moves from card 0 to card 1, so the focusedItem() check at the end can tell a restored
    // position from a fall back to the first card.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return); // the second comic
    ASSERT_EQ(state->currentStack().size(), 1);
    QWidget* page = root->visiblePage();
    // The focus is checked only after loading, so it must still be on a control once the content
    // has arrived.
    ASSERT_TRUE(pageLoaded());
    EXPECT_TRUE(inPage() && onAControl()) << (focus() ? focus()->metaObject()->className() : "nothing");
    const int tabs = tabsUntil(isReadButton, 6);
    EXPECT_GE(tabs, 0) << "the read button within a few Tabs";
    // The read button must be inside the page taken before loading; Tabs that wandered out of it
    // would fail here.
    EXPECT_TRUE(page->isAncestorOf(focus()));

    // Nothing waits after this key: the page must be popped and the focus moved by the time the
    // press returns.
    QTest::keyClick(focus(), Qt::Key_Escape);
    ASSERT_TRUE(state->currentStack().isEmpty());
    EXPECT_EQ(focus(), grid) << "back on the grid that opened the page";
    EXPECT_EQ(grid->focusedItem(), 1) << "on the card that opened it";
}

TEST_F(NavigationFocusTest, BackWithTheOpenerGoneStartsAtThePagesFirstControl) {
    ComicGrid* grid = discoverGrid();
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(state->currentStack().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return inPage() && onAControl(); }, 5000));
    // The results change under the page: the grid empties and is no stop.
    grid->setItems({});
    // The grid is still alive here, so a check for a deleted opener is not enough: going back must
    // also notice that it can no longer take the focus.
    QTest::keyClick(focus(), Qt::Key_Escape);
    ASSERT_TRUE(state->currentStack().isEmpty());
    EXPECT_TRUE(inPage() && onAControl()) << (focus() ? focus()->metaObject()->className() : "nothing");
}

TEST_F(NavigationFocusTest, ClosingTheReaderGivesTheFocusBackToWhatOpenedIt) {
    ComicGrid* grid = discoverGrid();
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(pageLoaded());
    ASSERT_GE(tabsUntil(isReadButton, 6), 0);
    // A QPointer turns null if the page replaces its button, and the wait below then fails instead
    // of reading a deleted widget.
    QPointer<QWidget> read(focus());
    ASSERT_TRUE(QTest::qWaitFor([&read] { return read && read->isEnabled(); }, 5000));
    QTest::keyClick(read, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return root->readerLayer() != nullptr; }, 5000));
    state->closeReader();
    EXPECT_EQ(focus(), read.data()) << (focus() ? focus()->metaObject()->className() : "nothing");

    // The reader led to another page before it closed: that page's first
    // control, and back from it to what opened the reader.
    read->setFocus(Qt::TabFocusReason);
    state->openReader(12, 1, -1);
    ASSERT_TRUE(root->readerLayer());
    // The stack grows from one page to two while the reader covers it. The read button now belongs
    // to the page underneath, so closing the reader must not send the focus there.
    state->push(Route::comic(Comic(3, u"Another"_s, QString())));
    state->closeReader();
    ASSERT_EQ(state->currentStack().size(), 2);
    EXPECT_TRUE(inPage() && onAControl()) << (focus() ? focus()->metaObject()->className() : "nothing");
    state->goBack();
    // Uncovering the comic page brings back its own remembered control, even though a reader and a
    // second page came in between.
    EXPECT_EQ(focus(), read.data());
}

TEST_F(NavigationFocusTest, ASheetGivesTheFocusBackAndSigningInReturnsToThePage) {
    ComicGrid* grid = discoverGrid();
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::TabFocusReason);
    state->setShowAuth(true);
    SheetHost* sheet = root->authSheet();
    ASSERT_TRUE(sheet);
    // The sheet is a separate window. Until it is active, focusWidget() would not be a widget
    // inside it and Escape would go elsewhere.
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(root->authSheet());
    // Activated by hand, so the test does not depend on a window manager handing activation back.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(focus(), grid);

    // Signing in from a pushed page empties the stacks: the page goes, the
    // focus lands on the section's page, not the menu bar.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(state->currentStack().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return inPage() && onAControl(); }, 5000));
    state->setShowAuth(true);
    sheet = root->authSheet();
    ASSERT_TRUE(sheet);
    signIn();
    // Signing in may already have closed the sheet, so it is dismissed only if it is still there.
    if (root->authSheet())
        root->authSheet()->reject();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(state->currentStack().isEmpty());
    // A null focus would pass this check; the next one also demands a real control.
    EXPECT_FALSE(window->menuBar()->isAncestorOf(focus()) || focus() == window->menuBar());
    EXPECT_TRUE(inPage() && onAControl()) << (focus() ? focus()->metaObject()->className() : "nothing");
}

TEST_F(NavigationFocusTest, LeavingASectionFromItsPageLandsOnTheNextSectionsPage) {
    ComicGrid* grid = discoverGrid();
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_1, Qt::ControlModifier); // Home
    ASSERT_EQ(state->tab(), Tab::home);
    EXPECT_TRUE(inPage() && onAControl()) << (focus() ? focus()->metaObject()->className() : "nothing");
    QTest::keyClick(focus(), Qt::Key_2, Qt::ControlModifier); // Discover again
    ASSERT_EQ(state->tab(), Tab::discover);
    // Compares with the pointer taken at the start, so the Discover page and its grid must survive
    // the switch to Home rather than be rebuilt.
    EXPECT_EQ(focus(), grid) << "where it was on that page";

    // From the sidebar the focus stays in the sidebar.
    QWidget* row = root->sidebar()->tabRow(Tab::home);
    row->setFocus(Qt::TabFocusReason);
    // The same change of section as Ctrl+1 above, but begun outside the page: the row keeps the
    // focus and the new page does not claim it.
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_EQ(state->tab(), Tab::home);
    EXPECT_EQ(focus(), row);
}

TEST_F(NavigationFocusTest, TabReadsEveryScreenInOrderWithoutBlankStops) {
    signIn();
    // The page's stops as Tab meets them, from its first.
    const auto pageStops = [this] {
        QWidget* page = root->visiblePage();
        QList<QWidget*> seen;
        QWidget* first = firstTabStop(page);
        // A page without stops gives an empty list, which the minimum size check below reports.
        if (!first)
            return seen;
        first->setFocus(Qt::TabFocusReason);
        // The walk ends when Tab leaves the page, when it comes round to a stop already seen, or
        // after 300 steps. The list therefore holds no duplicates and keeps the Tab order.
        for (int i = 0; i < 300 && page->isAncestorOf(focus()) && !seen.contains(focus()); ++i) {
            seen.append(focus());
            QTest::keyClick(focus(), Qt::Key_Tab);
        }
        return seen;
    };
    // A screen is ready once a stop of its content shows.
    using Ready = std::function<bool(QWidget*)>;
    const auto shows = [this](const Ready& ready) {
        return QTest::qWaitFor(
            [this, &ready] {
                // Searched afresh on each poll, since the content appears while the wait is
                // running.
                const auto widgets = root->visiblePage()->findChildren<QWidget*>();
                return std::any_of(widgets.begin(), widgets.end(),
                                   [&ready](QWidget* w) { return isTabStop(w) && ready(w); });
            },
            5000);
    };
    const auto of = [](const char* className) {
        // inherits() compares meta-object names, so the namespace must be part of the string. Only
        // the pointer is captured, which suffices for the string literals passed below.
        return [className](QWidget* w) { return w->inherits(className); };
    };
    struct Screen {
        const char* name;
        std::function<void()> open;
        Ready ready;
    };
    // The order matters: the last two entries push onto the section selected at that moment, the
    // Profile, so they come after the tabs.
    const QList<Screen> screens = {
        {"Home", [this] { state->selectTab(Tab::home); }, of("ludora::ShelfStrip")},
        {"Discover", [this] { state->selectTab(Tab::discover); }, of("ludora::ComicGrid")},
        {"Library", [this] { state->selectTab(Tab::library); }, of("ludora::ComicGrid")},
        {"Profile", [this] { state->selectTab(Tab::profile); },
         [](QWidget* w) { return w->accessibleName() == u"Delete account…"_s; }},
        {"a comic", [this] { state->push(Route::comic(Comic(2, u"A comic"_s, QString()))); }, isReadButton},
        {"its discussion", [this] { state->push(Route::comments(2, u"A comic"_s)); },
         of("ludora::CommentList")},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.open();
        ASSERT_TRUE(shows(screen.ready));
        const QList<QWidget*> stops = pageStops();
        // Readiness already proves one stop; a second shows that Tab really moves within the page.
        EXPECT_GE(stops.size(), 2);
        for (QWidget* stop : stops) {
            // Compares for the exact class: a plain QScrollArea fails, while a subclass with its
            // own meta-object passes.
            EXPECT_NE(stop->metaObject(), &QScrollArea::staticMetaObject) << "a scroll area shows no focus";
            EXPECT_TRUE(stop->isVisible() && stop->isEnabled());
        }
    }

    // Home: the featured story's controls before the shelves under it.
    state->selectTab(Tab::home);
    const QList<QWidget*> home = pageStops();
    // -1 means not found. Both are asserted before the comparison, since a missing hero control at
    // -1 would otherwise count as coming before any shelf.
    qsizetype lastHero = -1;
    qsizetype firstShelf = -1;
    for (qsizetype i = 0; i < home.size(); ++i) {
        // Keeps the last match for the hero and the first for the shelves, the strictest pair.
        // With the pause button at 2 and shelves at 4 and 5, the check is 2 < 4; a pause button at
        // 6 would fail as 6 < 4.
        if (home.at(i)->accessibleName() == u"Pause featured rotation"_s)
            lastHero = i;
        if (firstShelf < 0 && home.at(i)->inherits("ludora::ShelfStrip"))
            firstShelf = i;
    }
    ASSERT_GE(lastHero, 0);
    ASSERT_GE(firstShelf, 0);
    EXPECT_LT(lastHero, firstShelf);
}
