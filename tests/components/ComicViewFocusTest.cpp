// The item the keyboard acts on in the grid and a shelf's strip: where Tab
// puts it, how the arrows move it in each layout, a click moving it, and
// fewer items keeping it on one that exists.
#include "ComponentSupport.h"

#include "../support/TestSupport.h"
#include "RecordedComicActions.h"
#include "components/ComicActions.h"
#include "components/ComicGrid.h"
#include "components/Shelf.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

using ViewFocus = test::RecordedComicActions;

struct KeyStep {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The focused item after the key, given the items per line.
    std::function<int(int)> expected;
};

void walk(QWidget* view, const std::function<int()>& focused, int perLine, const QList<KeyStep>& steps) {
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(step.what);
        QTest::keyClick(view, step.key, step.modifiers);
        EXPECT_EQ(focused(), step.expected(perLine));
    }
}

void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

TEST_F(ViewFocus, GridArrowsWalkLinesAndStopAtTheEnds) {
    ComicGrid grid;
    auto* header = new QWidget;
    header->setFixedHeight(300);
    grid.setHeader(header);
    grid.setItems(test::sampleComics(30));
    grid.resize(1000, 700);
    activate(&grid);
    grid.clearFocus();
    grid.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(grid.focusedItem(), 0);
    const int columns = grid.currentColumns().count;
    ASSERT_GT(columns, 1);

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    walk(&grid, [&] { return grid.focusedItem(); }, columns,
         {
             {"Left at the first item stays", Qt::Key_Left, none, [](int) { return 0; }},
             {"Right", Qt::Key_Right, none, [](int) { return 1; }},
             {"Down a line", Qt::Key_Down, none, [](int c) { return 1 + c; }},
             {"Up a line", Qt::Key_Up, none, [](int) { return 1; }},
             {"Up from the first line to the first item", Qt::Key_Up, none, [](int) { return 0; }},
             {"Up at the first item is the scroll's", Qt::Key_Up, none, [](int) { return 0; }},
             {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, [](int) { return 29; }},
             {"Down at the end stays", Qt::Key_Down, none, [](int) { return 29; }},
             {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, [](int) { return 0; }},
         });
    EXPECT_TRUE(opened.isEmpty());

    // Up at the first item scrolls towards the header above it.
    QScrollBar* bar = grid.verticalScrollBar();
    const int below = bar->value();
    ASSERT_GT(below, 0) << "the first item is below the header";
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_LT(bar->value(), below);
    EXPECT_EQ(grid.focusedItem(), 0);

    // A click makes the clicked item current; the keys go on from there.
    const QPoint on = grid.itemViewportRect(5).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_EQ(opened, QList<qint64>{grid.items().at(5).id});
    EXPECT_EQ(grid.focusedItem(), 5);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.focusedItem(), 5 + columns);

    // Fewer items: the current one is the last that is left.
    grid.setItems(test::sampleComics(3));
    EXPECT_EQ(grid.focusedItem(), 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(opened.last(), grid.items().at(2).id);
}

TEST_F(ViewFocus, ListModeLeavesLeftAndRightAlone) {
    ComicGrid grid;
    grid.setListMode(true);
    grid.setItems(test::sampleComics(10));
    grid.resize(800, 600);
    activate(&grid);
    grid.clearFocus();
    grid.setFocus(Qt::BacktabFocusReason);
    ASSERT_EQ(grid.focusedItem(), 0);
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    walk(&grid, [&] { return grid.focusedItem(); }, 1,
         {
             {"Right is not a move", Qt::Key_Right, none, [](int) { return 0; }},
             {"Down a row", Qt::Key_Down, none, [](int) { return 1; }},
             {"Down again", Qt::Key_Down, none, [](int) { return 2; }},
             {"Left is not a move", Qt::Key_Left, none, [](int) { return 2; }},
             {"Up a row", Qt::Key_Up, none, [](int) { return 1; }},
         });
}

TEST_F(ViewFocus, ShelfStartsOnTheFirstCardInViewAndWalksSideways) {
    Shelf shelf({u"Latest"_s, QString(), {}, {}, {}, 160});
    shelf.setItems(test::sampleComics(20));
    shelf.resize(700, 400);
    activate(&shelf);
    ShelfStrip* strip = shelf.strip();
    strip->horizontalScrollBar()->setValue(strip->offsetFor(5));
    ASSERT_EQ(strip->visibleRange().first, 5);
    // Focus from a click or the program: nothing is current yet.
    strip->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(strip->hasFocus());
    ASSERT_EQ(strip->focusedItem(), -1);

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    walk(strip, [&] { return strip->focusedItem(); }, 1,
         {
             {"Right starts in view", Qt::Key_Right, none, [](int) { return 5; }},
             {"Down is not a move", Qt::Key_Down, none, [](int) { return 5; }},
             {"Left", Qt::Key_Left, none, [](int) { return 4; }},
         });
    QTest::keyClick(strip, Qt::Key_Enter);
    EXPECT_EQ(opened, QList<qint64>{shelf.items().at(4).id});
    EXPECT_EQ(strip->visibleRange().first, 4) << "the card the keys moved to is in view";

    // Tab in again after fewer cards: on one that exists.
    shelf.setItems(test::sampleComics(2));
    strip->clearFocus();
    strip->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(strip->focusedItem(), 1);
}
