// Search inside comics by keyboard: the found lines take the focus by Tab and
// the arrows walk them, the focus leaves and comes back by Shift+Tab, and the
// line the focus is on is always in view.
#include "JourneyFixture.h"
#include "catalog/QuoteList.h"

#include <QAccessible>
#include <QScrollArea>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

using Journey10FoundLines = test::JourneyFixture;

// The item screen readers are told has the focus, and where it is.
QAccessibleInterface* focusedItem(QWidget* view) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* item = list ? list->focusChild() : nullptr;
    return item && !item->object() ? item : nullptr;
}

// Where the line from that place is on screen (the lines themselves may
// read alike), whether focused or not.
QRect itemRect(QWidget* view, const QString& source) {
    for (const ShownItem& item : accessibleItems(view)) {
        if (item.description == source)
            return item.globalRect;
    }
    return {};
}

QString focusedItemSource(QWidget* view) {
    QAccessibleInterface* item = focusedItem(view);
    return item ? item->text(QAccessible::Description) : QString();
}

// The page's visible part, on screen.
QRect shownPart(QWidget* view) {
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return {area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size()};
    }
    return {view->mapToGlobal(QPoint(0, 0)), view->size()};
}

TEST_F(Journey10FoundLines, TheFocusedLineIsAlwaysInView) {
    ASSERT_TRUE(click(waitForShown(u"Search inside comics — find a line of dialogue"_s, window)));
    ASSERT_TRUE(waitUntil(
        [] {
            return QApplication::focusWidget() &&
                   QApplication::focusWidget()->accessibleName() == u"A line of dialogue"_s;
        },
        u"the line field to take the focus"_s));
    ASSERT_TRUE(type(u"wind"_s));
    ASSERT_TRUE(press(Qt::Key_Return));

    QuoteList* lines = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            lines = qobject_cast<QuoteList*>(
                findShownWhere([](QWidget* w) { return qobject_cast<QuoteList*>(w) != nullptr; }, window));
            return lines && lines->height() > shownPart(lines).height();
        },
        u"more found lines than the page shows"_s));

    for (int i = 0; i < 6 && QApplication::focusWidget() != lines; ++i)
        ASSERT_TRUE(press(Qt::Key_Tab));
    ASSERT_EQ(QApplication::focusWidget(), lines)
        << "Tab never reached the found lines; the focus is on " << focusDescription().toStdString();
    // Down through the lines and Up back to the first.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        for (int step = 0; step < 8; ++step) {
            test::drainEvents();
            QAccessibleInterface* item = focusedItem(lines);
            ASSERT_TRUE(item) << "step " << step << ": no line has the focus";
            EXPECT_TRUE(shownPart(lines).contains(item->rect()))
                << "step " << step << ": the focused line \""
                << item->text(QAccessible::Description).toStdString() << "\" is out of view";
            ASSERT_TRUE(press(key));
        }
    }

    // Out of the list by Tab, the page turned by the wheel past the focused
    // line, and back by Shift+Tab.
    const QString left = focusedItemSource(lines);
    for (int i = 0; i < 6 && QApplication::focusWidget() == lines; ++i)
        ASSERT_TRUE(press(Qt::Key_Tab));
    for (int i = 0; i < 40 && shownPart(lines).intersects(itemRect(lines, left)); ++i)
        wheel(lines, -1, lines->mapFromGlobal(shownPart(lines).center()));
    ASSERT_FALSE(shownPart(lines).intersects(itemRect(lines, left))) << "the wheel did not turn the page";
    ASSERT_TRUE(press(Qt::Key_Backtab, Qt::ShiftModifier));
    ASSERT_EQ(QApplication::focusWidget(), lines)
        << "Shift+Tab did not come back to the found lines; the focus is on "
        << focusDescription().toStdString();
    test::drainEvents();
    QAccessibleInterface* item = focusedItem(lines);
    ASSERT_TRUE(item) << "no line has the focus after Shift+Tab";
    EXPECT_TRUE(shownPart(lines).contains(item->rect()))
        << "after Shift+Tab the focused line \"" << item->text(QAccessible::Description).toStdString()
        << "\" is out of view";
}

} // namespace
