// The painted grid and shelves for the keyboard and for screen readers: one
// accessible button per card or row on screen, a focus the arrow keys move
// and screen readers follow, Enter and Space to open.
#include "ComponentSupport.h"

#include "../support/TestSupport.h"
#include "RecordedComicActions.h"
#include "components/ComicActions.h"
#include "components/ComicCard.h"
#include "components/ComicGrid.h"
#include "components/ComicRow.h"
#include "components/Shelf.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

using Accessibility = test::RecordedComicActions;

// The item a screen reader is told has the focus.
QString focusedName(QWidget* view) {
    // Painted items have no QObject behind them, so a focus child with an object is a real widget
    // and gives an empty name, as does no focus child. The view must already have an accessible
    // interface.
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(view)->focusChild();
    return focused && !focused->object() ? focused->text(QAccessible::Name) : QString();
}

// Only the corner is mapped, since moving to screen coordinates keeps the size. The rectangle must
// be in viewport coordinates, with the scroll offset already taken off.
QRect onScreen(QAbstractScrollArea* view, QRect viewportRect) {
    return {view->viewport()->mapToGlobal(viewportRect.topLeft()), viewportRect.size()};
}

// Goes the way assistive technology does: find the action interface, see that press is offered,
// then trigger it. A failed ASSERT returns from this helper alone, so the calling test runs on.
void pressAction(QAccessibleInterface* item) {
    QAccessibleActionInterface* actions = item->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

// Child indexes count only the items on screen, so child i stands for item lo + i. Scrolling first
// makes lo differ from 0, which shows up any mix-up of the two.
TEST_F(Accessibility, GridShowsEachItemOnScreenAsAButton) {
    ComicGrid grid;
    QList<Comic> items = test::sampleComics(40);
    // Read much later, when list mode puts the note in the row's description.
    items[1].note = u"Bookmarked"_s;
    grid.setItems(items);
    grid.resize(1000, 700);
    grid.show();
    grid.verticalScrollBar()->setValue(grid.itemRect(10).top()); // scrolled past the first rows

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(view, nullptr);
    const auto [lo, hi] = grid.visibleRange();
    ASSERT_GE(lo, 5);
    ASSERT_EQ(view->childCount(), hi - lo + 1);
    for (int i = 0; i < view->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = view->child(i);
        ASSERT_NE(item, nullptr);
        const Comic& comic = items.at(lo + i);
        EXPECT_EQ(item->role(), QAccessible::Button);
        EXPECT_EQ(item->text(QAccessible::Name), comic.title);
        EXPECT_EQ(item->text(QAccessible::Description), ComicCard::detailLine(comic, std::nullopt));
        // itemRect is in content coordinates and ignores scrolling, so the bar's value is taken
        // off before mapping to the screen.
        EXPECT_EQ(item->rect(),
                  onScreen(&grid, grid.itemRect(lo + i).translated(0, -grid.verticalScrollBar()->value())));
        EXPECT_TRUE(item->state().focusable);
        EXPECT_EQ(item->parent(), view);
        EXPECT_EQ(view->indexOfChild(item), i);
        EXPECT_EQ(view->child(i), item); // the same object every time
    }
    // childAt takes screen coordinates, the same ones rect() answers in, so the centre of a child
    // must lead back to it.
    const QPoint middle = view->child(2)->rect().center();
    EXPECT_EQ(view->childAt(middle.x(), middle.y()), view->child(2));

    pressAction(view->child(1));
    EXPECT_EQ(opened, QList<qint64>{items.at(lo + 1).id});

    // Rows read their own line.
    grid.verticalScrollBar()->setValue(0);
    // Back at the top, child and item indexes agree again, and the view interface fetched before
    // the mode change stays in use.
    grid.setListMode(true);
    ASSERT_GT(view->childCount(), 2);
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), items.at(1).title);
    EXPECT_EQ(view->child(1)->text(QAccessible::Description), u"Bookmarked"_s);
    EXPECT_EQ(view->child(0)->text(QAccessible::Description), ComicRow::lineText(items.at(0), std::nullopt));
    grid.setLine([](const Comic& c) -> QString { return u"line "_s + QString::number(c.id); });
    EXPECT_EQ(view->child(1)->text(QAccessible::Description), u"line 2"_s);

    // Fewer items: what is gone is no longer offered.
    grid.setItems(test::sampleComics(1));
    EXPECT_EQ(view->childCount(), 1);
}

TEST_F(Accessibility, GridArrowKeysMoveTheFocusedItem) {
    ComicGrid grid;
    grid.setItems(test::sampleComics(30));
    grid.resize(1000, 700);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.clearFocus(); // the window gave it the focus on activation
    // The grid must be without focus here, as setFocus on a widget that already has it sends no
    // focus event and the Tab reason would be lost.
    grid.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(grid.hasFocus());
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&grid);

    EXPECT_EQ(focusedName(&grid), grid.items().at(0).title); // Tab starts on the first item
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(focusedName(&grid), grid.items().at(2).title);
    EXPECT_EQ(view->focusChild(), view->child(2));
    EXPECT_TRUE(view->child(2)->state().focused);
    EXPECT_FALSE(view->child(1)->state().focused);

    // Down a row, then Enter and Space open the focused comic.
    QTest::keyClick(&grid, Qt::Key_Down);
    const int columns = grid.currentColumns().count;
    EXPECT_EQ(focusedName(&grid), grid.items().at(2 + columns).title);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Space);
    // Sample ids start at 1, so item 2 + columns has id 3 + columns; it is listed twice because
    // Return and Space each open it.
    EXPECT_EQ(opened, (QList<qint64>{3 + columns, 3 + columns}));
}

TEST_F(Accessibility, ShelfTakesFocusAndPagesByArrowKeys) {
    Shelf shelf({u"Latest"_s, QString(), {}, {}, {}, 160});
    shelf.setItems(test::sampleComics(8));
    shelf.resize(700, 400);
    shelf.show();
    shelf.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shelf));
    ShelfStrip* strip = shelf.strip();
    EXPECT_NE(strip->focusPolicy() & Qt::TabFocus, 0);

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(view, nullptr);
    const auto [lo, hi] = strip->visibleRange();
    int items = 0;
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* child = view->child(i);
        // The strip's arrows are buttons too, but real widgets with an object; painted cards have
        // none. Counting the cards apart from i keeps lo + items on the right card.
        if (child->role() != QAccessible::Button || child->object())
            continue; // the arrows
        EXPECT_EQ(child->text(QAccessible::Name), shelf.items().at(lo + items).title);
        ++items;
    }
    EXPECT_EQ(items, hi - lo + 1);

    // Tab puts the focus on the first card on screen; the arrows walk the
    // strip, scrolling the focused card into view.
    EXPECT_EQ(focusedName(strip), QString());
    strip->clearFocus();
    strip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(strip->hasFocus());
    EXPECT_EQ(focusedName(strip), shelf.items().at(0).title);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(strip, Qt::Key_Right);
    // Scrolling is animated, so the position is polled. Being in visibleRange is not enough: the
    // last condition also wants the right edge of card 6, its offset plus the width of 160, inside
    // the viewport.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto [first, last] = strip->visibleRange();
            return first <= 6 && 6 <= last &&
                   strip->horizontalScrollBar()->value() + strip->viewport()->width() >=
                       strip->offsetFor(6) + 160;
        },
        5000));
    EXPECT_EQ(focusedName(strip), shelf.items().at(6).title);
    EXPECT_TRUE(view->focusChild()->state().focused);

    // From card 6 back to 5. The counts that follow are running totals: Enter, Space and the press
    // action each add one opening.
    QTest::keyClick(strip, Qt::Key_Left);
    QTest::keyClick(strip, Qt::Key_Enter);
    EXPECT_EQ(opened, QList<qint64>{shelf.items().at(5).id});
    QTest::keyClick(strip, Qt::Key_Space);
    EXPECT_EQ(opened.size(), 2);
    pressAction(view->focusChild());
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(Accessibility, ShelfListAndArrowsHaveNames) {
    Shelf shelf({u"Latest updates"_s, QString(), {}, {}, {}, 160});
    shelf.setItems(test::sampleComics(8));
    shelf.resize(700, 400);
    shelf.show();
    // The arrows are widgets with interfaces of their own, asked directly here, and their names
    // must be there without the strip being hovered.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shelf.strip()->leftArrow())->text(QAccessible::Name),
              u"Scroll left"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shelf.strip()->rightArrow())->text(QAccessible::Name),
              u"Scroll right"_s);
    // The list of cards is named by its shelf's title.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(shelf.strip());
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), u"Latest updates"_s);
}
