// The accessible list every painted view shares: items by index with the
// view's texts, states and actions, parts inside an item, items that go
// away when the view has fewer, and a view that is deleted under a screen
// reader.
#include "components/PaintedItems.h"
#include "../support/AccessibilityProbe.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ludora;
using A = QAccessibleActionInterface;

namespace {

// Rows are stacked from the top of the viewport, so row i covers y from i * 20 up to but not
// including (i + 1) * 20. Areas and hit tests both derive from this.
constexpr int kRowHeight = 20;

// Rows of 20 down the viewport, each with a "Flag" part while flags are on;
// `first`/`last` limit the listed rows to those "on screen" when set.
class FakeList final : public QAbstractScrollArea, public PaintedItems {
public:
    // The accessibility support is installed before a test can query an interface for the list. At
    // 200 by 300 the view has room for five rows, which end at y 100, and for widgets to the right
    // of the rows, which are 100 wide.
    FakeList() {
        installPaintedItemsAccessibility();
        setAccessibleName(u"Rows"_s);
        setFocusPolicy(Qt::StrongFocus);
        resize(200, 300);
    }

    // Tests set these fields directly and nothing is signalled. The overrides below read them on
    // each call, so a change shows up at the next question asked of the list.
    int rows = 5;
    int current = -1;
    bool flags = false;
    bool onlyShown = false;
    // An inclusive range, read only while `onlyShown` is set. The defaults 0 and -1 make it empty,
    // so no row is listed until a test sets it.
    int first = 0;
    int last = -1;
    QList<QWidget*> before;
    QList<QWidget*> after;
    // Log of the actions that reached the view, in order: "Remove 1" for an item, "Press 1.0" for
    // part 0 of row 1. Items and parts share it, so comparing the whole log also shows that
    // nothing else got through.
    QStringList done;

    // Counts the rows that exist, listed or not; `childItemCount()` is the one that narrows to the
    // shown range.
    int itemCount() const override { return rows; }
    QString itemName(int index) const override { return u"Row %1"_s.arg(index); }
    QString itemDescription(int index) const override { return index % 2 ? u"odd"_s : QString(); }
    QAccessible::Role itemRole(int index) const override {
        return index == 0 ? QAccessible::ListItem : QAccessible::Button;
    }
    bool itemShown(int index) const override { return !onlyShown || (index >= first && index <= last); }
    QRect itemArea(int index) const override { return {0, index * kRowHeight, 100, kRowHeight}; }
    // The point (10, 45) gives 45 / 20 = row 2, and (150, 45) gives -1 because rows end at x 100.
    // The check for a negative y is needed as integer division rounds toward zero: -5 / 20 would
    // name row 0. The shown range is ignored here, so a row that is not listed can be returned.
    int itemAtPoint(const QPoint& pos) const override {
        const int at = pos.y() / kRowHeight;
        return pos.x() >= 0 && pos.x() < 100 && pos.y() >= 0 && at < rows ? at : -1;
    }
    // `current` survives a loss of focus, but counts as focused only while the view itself has the
    // keyboard focus.
    int focusedItem() const override { return hasFocus() ? current : -1; }
    // Only row 1 offers "Remove", so a test can ask another row for it and see that the request is
    // dropped.
    QStringList itemActions(int index) const override {
        return index == 1 ? QStringList{A::pressAction(), u"Remove"_s} : QStringList{A::pressAction()};
    }
    void doItemAction(int index, const QString& action) override {
        done << u"%1 %2"_s.arg(action).arg(index);
    }
    // An empty answer for the press action leaves room for Qt's own description, which the actions
    // test expects to see.
    QString itemActionDescription(int, const QString& action) const override {
        return action == u"Remove"_s ? u"Remove row"_s : QString();
    }
    QStringList itemKeyBindings(int, const QString& action) const override {
        return action == u"Remove"_s ? QStringList{u"Delete"_s} : QStringList();
    }
    // A range of 2 to 4 gives 3 children. The lower bound of 0 keeps a range whose end lies before
    // its start from giving a negative count.
    int childItemCount() const override {
        return onlyShown ? std::max(0, last - first + 1) : PaintedItems::childItemCount();
    }
    // Position counts listed rows only, without the widgets before them: with `first` at 2,
    // position 1 is row 3.
    int childItem(int position) const override { return onlyShown ? first + position : position; }
    // The inverse of `childItem()`, and the two must agree. With rows 2 to 4 shown, row 3 is at
    // position 1, and row 1 gives -1 because it is not listed.
    int childPosition(int index) const override {
        if (!onlyShown)
            return PaintedItems::childPosition(index);
        return itemShown(index) ? index - first : -1;
    }
    QList<QWidget*> widgetsBefore() const override { return before; }
    QList<QWidget*> widgetsAfter() const override { return after; }

    int partCount(int) const override { return flags ? 1 : 0; }
    QString partName(int index, int) const override { return u"Flag %1"_s.arg(index); }
    // Row 2's flag is the disabled one; `partActions()` offers nothing for the same row, so state
    // and actions agree.
    QAccessible::State partState(int index, int) const override {
        QAccessible::State s;
        s.disabled = index == 2;
        return s;
    }
    // The right-hand 20 pixels of the row, x 80 to 99, in the viewport's coordinates as
    // `itemArea()` is.
    QRect partArea(int index, int) const override { return {80, index * kRowHeight, 20, kRowHeight}; }
    QStringList partActions(int index, int) const override {
        return index == 2 ? QStringList() : QStringList{A::pressAction()};
    }
    void doPartAction(int index, int part, const QString& action) override {
        done << u"%1 %2.%3"_s.arg(action).arg(index).arg(part);
    }
};

// Maps from the viewport and not from the list, because a frame around the scroll area would shift
// the result.
QPoint globalOf(FakeList& list, QPoint viewportPos) {
    return list.viewport()->mapToGlobal(viewportPos);
}

} // namespace

TEST(PaintedItems, ListsEachItemWithTheViewsTextsRoleAndPlace) {
    FakeList list;
    list.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), u"Rows"_s);
    ASSERT_EQ(iface->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = iface->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, iface->child(i)) << "one interface per item, kept";
        EXPECT_EQ(item->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(item), i);
        EXPECT_EQ(item->text(QAccessible::Name), u"Row %1"_s.arg(i));
        EXPECT_EQ(item->text(QAccessible::Description), i % 2 ? u"odd"_s : QString());
        EXPECT_EQ(item->role(), i == 0 ? QAccessible::ListItem : QAccessible::Button);
        // In the viewport's coordinates, not the frame's.
        EXPECT_EQ(item->rect(), QRect(globalOf(list, {0, i * kRowHeight}), QSize(100, kRowHeight)));
        EXPECT_EQ(item->childCount(), 0);
        EXPECT_FALSE(item->state().invisible);
    }
    // y 45 falls in row 2 (40 to 59). The second point has the same height but lies right of the
    // rows, so it hits no child.
    EXPECT_EQ(iface->childAt(globalOf(list, {10, 45}).x(), globalOf(list, {10, 45}).y()), iface->child(2));
    EXPECT_EQ(iface->childAt(globalOf(list, {150, 45}).x(), globalOf(list, {150, 45}).y()), nullptr);
    EXPECT_EQ(iface->child(5), nullptr);
    EXPECT_EQ(iface->child(-1), nullptr);
}

// The children named by the focus events sent while it lives.
class FocusEvents {
public:
    // The handler is a plain function without an object, so what it collects has to be static.
    // Clearing it here keeps events of an earlier test out, and means that two of these must not
    // live at once.
    FocusEvents() : m_previous(QAccessible::installUpdateHandler(&FocusEvents::handle)) {
        s_children.clear();
    }
    // Puts back the handler that was installed before. Copying is deleted because a copy would
    // restore it a second time.
    ~FocusEvents() { QAccessible::installUpdateHandler(m_previous); }
    FocusEvents(const FocusEvents&) = delete;
    FocusEvents& operator=(const FocusEvents&) = delete;
    const QList<int>& children() const { return s_children; }

private:
    static void handle(QAccessibleEvent* event) {
        // Qt's own, for a whole widget, name no child.
        if (event->type() == QAccessible::Focus && event->child() >= 0)
            s_children << event->child();
    }
    static inline QList<int> s_children;
    QAccessible::UpdateHandler m_previous;
};

TEST(PaintedItems, FocusFollowsTheFocusedItemAndIsAnnounced) {
    FakeList list;
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);

    // Set without any notice to the interface: `focusChild()` has to ask the view again.
    list.current = 3;
    ASSERT_NE(iface->focusChild(), nullptr);
    EXPECT_EQ(iface->focusChild(), iface->child(3));
    EXPECT_TRUE(iface->child(3)->state().focused);
    EXPECT_TRUE(iface->child(3)->state().focusable);
    EXPECT_FALSE(iface->child(2)->state().focused);

    test::AccessibilityProbe probe;
    FocusEvents events;
    announceFocusedItem(&list, 3);
    announceFocusedItem(&list, 9); // not an item: nothing is said
    announceFocusedItem(&list, -1);
    // Only shown rows listed, after a widget: the child's place counts both.
    QPushButton header(u"Header"_s, list.viewport());
    // The header takes child 0 and rows 2 to 4 become children 1 to 3, so announcing row 3 now
    // names child 2, where it named child 3 before. Hence the expected events 3, 2.
    list.before = {&header};
    list.onlyShown = true;
    list.first = 2;
    list.last = 4;
    announceFocusedItem(&list, 3);
    announceFocusedItem(&list, 1); // scrolled away: not a child
    EXPECT_EQ(events.children(), (QList<int>{3, 2}));
    EXPECT_EQ(iface->focusChild(), iface->child(2));

    list.current = 1; // the focused row is off screen: no row has the focus
    const QAccessibleInterface* focused = iface->focusChild();
    EXPECT_TRUE(!focused || focused->text(QAccessible::Name) != u"Row 1"_s);
    // `current` stays at 3 while the focus goes, so the lost focus alone must silence the view.
    list.current = 3;
    list.clearFocus();
    ASSERT_FALSE(list.hasFocus());
    EXPECT_FALSE(iface->child(2)->state().focused);
    announceFocusedItem(&list, 3);
    EXPECT_EQ(events.children(), (QList<int>{3, 2})) << "a view without the focus says nothing";
}

TEST(PaintedItems, ListsOnlyShownItemsBetweenItsWidgets) {
    FakeList list;
    QPushButton header(u"Header"_s, list.viewport());
    QPushButton footer(u"Footer"_s, list.viewport());
    // Both buttons start at x 120, clear of the rows, so a point on one of them can't be taken for
    // a row.
    header.setGeometry(120, 0, 60, 20);
    footer.setGeometry(120, 200, 60, 20);
    list.before = {&header};
    list.after = {&footer};
    list.onlyShown = true;
    list.first = 2;
    list.last = 3;
    list.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);

    ASSERT_EQ(iface->childCount(), 4);
    EXPECT_EQ(iface->child(0)->object(), &header);
    EXPECT_EQ(iface->child(1)->text(QAccessible::Name), u"Row 2"_s);
    EXPECT_EQ(iface->child(2)->text(QAccessible::Name), u"Row 3"_s);
    EXPECT_EQ(iface->child(3)->object(), &footer);
    EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);
    EXPECT_EQ(iface->indexOfChild(iface->child(2)), 2);
    EXPECT_EQ(iface->indexOfChild(iface->child(3)), 3);
    const QPoint onFooter = footer.mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(iface->childAt(onFooter.x(), onFooter.y())->object(), &footer);
    // Row 0 is under the point but not listed: no child there.
    const QPoint onRow0 = globalOf(list, {10, 5});
    EXPECT_EQ(iface->childAt(onRow0.x(), onRow0.y()), nullptr);

    // Scrolled on: the row kept from before leaves the list and says so.
    QAccessibleInterface* row2 = iface->child(1);
    // An interface belongs to a row index, not to a child position. `row2` still stands for row 2,
    // now outside the range, while child 1 has become row 3.
    list.first = 3;
    list.last = 4;
    EXPECT_EQ(iface->indexOfChild(row2), -1);
    EXPECT_TRUE(row2->state().invisible);
    EXPECT_TRUE(row2->state().offscreen);
    EXPECT_EQ(iface->child(1)->text(QAccessible::Name), u"Row 3"_s);

    list.hide();
    EXPECT_TRUE(iface->child(1)->state().invisible) << "a hidden view shows nothing";
}

TEST(PaintedItems, AnItemPastTheEndAfterTheListShrinksIsGone) {
    FakeList list;
    list.flags = true;
    list.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* row4 = iface->child(4);
    QAccessibleInterface* flag4 = row4->child(0);
    ASSERT_NE(flag4, nullptr);

    // Shrinks the list while the test still holds interfaces for row 4 and its flag. They must
    // stay alive and notice by themselves, at the next call, that their index is past the end.
    list.rows = 3;
    EXPECT_EQ(iface->childCount(), 3);
    EXPECT_EQ(iface->child(4), nullptr);
    for (QAccessibleInterface* gone : {row4, flag4}) {
        SCOPED_TRACE(gone == row4 ? "row" : "part");
        EXPECT_FALSE(gone->isValid());
        EXPECT_TRUE(gone->state().invalid);
        EXPECT_TRUE(gone->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(gone->rect().isEmpty());
        EXPECT_TRUE(gone->actionInterface()->actionNames().isEmpty());
        // Must not reach the view with an index it no longer has; the empty log below confirms it.
        gone->actionInterface()->doAction(A::pressAction());
    }
    EXPECT_EQ(iface->indexOfChild(row4), -1);
    EXPECT_EQ(row4->childCount(), 0);
    EXPECT_TRUE(list.done.isEmpty()) << list.done.join(u", "_s).toStdString();

    // Back to five: the same index is an item again.
    list.rows = 5;
    EXPECT_TRUE(row4->isValid());
    EXPECT_EQ(iface->indexOfChild(row4), 4);
}

TEST(PaintedItems, ActionsAreTheViewsAndReachItWithTheIndex) {
    FakeList list;
    list.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QAccessibleActionInterface* row1 = iface->child(1)->actionInterface();
    QAccessibleActionInterface* row3 = iface->child(3)->actionInterface();
    ASSERT_NE(row1, nullptr);
    EXPECT_EQ(row1->actionNames(), (QStringList{A::pressAction(), u"Remove"_s}));
    EXPECT_EQ(row3->actionNames(), QStringList{A::pressAction()});
    EXPECT_EQ(row1->localizedActionDescription(u"Remove"_s), u"Remove row"_s);
    EXPECT_FALSE(row1->localizedActionDescription(A::pressAction()).isEmpty()) << "Qt's own";
    EXPECT_EQ(row1->keyBindingsForAction(u"Remove"_s), QStringList{u"Delete"_s});
    EXPECT_TRUE(row1->keyBindingsForAction(A::pressAction()).isEmpty());

    row1->doAction(u"Remove"_s);
    row3->doAction(A::pressAction());
    // The action's name is checked against what the row offers before the view is called, so the
    // log ends with "Press 3".
    row3->doAction(u"Remove"_s); // not offered by row 3
    EXPECT_EQ(list.done.join(u", "_s).toStdString(), "Remove 1, Press 3");
}

TEST(PaintedItems, PartsAreChildrenOfTheirItem) {
    FakeList list;
    list.flags = true;
    list.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* row2 = iface->child(2);
    ASSERT_EQ(row2->childCount(), 1);
    QAccessibleInterface* flag = row2->child(0);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag, row2->child(0));
    EXPECT_EQ(row2->child(1), nullptr);
    EXPECT_EQ(flag->parent(), row2);
    EXPECT_EQ(row2->indexOfChild(flag), 0);
    EXPECT_EQ(iface->indexOfChild(flag), -1) << "a part is not the list's child";
    EXPECT_EQ(iface->child(1)->indexOfChild(flag), -1) << "nor another row's";
    EXPECT_EQ(flag->text(QAccessible::Name), u"Flag 2"_s);
    EXPECT_TRUE(flag->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(flag->role(), QAccessible::Button);
    EXPECT_TRUE(flag->state().disabled);
    EXPECT_FALSE(iface->child(1)->child(0)->state().disabled);
    EXPECT_EQ(flag->rect(), QRect(globalOf(list, {80, 2 * kRowHeight}), QSize(20, kRowHeight)));
    const QPoint onFlag = flag->rect().center();
    EXPECT_EQ(row2->childAt(onFlag.x(), onFlag.y()), flag);
    // One pixel in from the row's left edge is inside the row but far from the flag, which starts
    // at x 80.
    EXPECT_EQ(row2->childAt(row2->rect().left() + 1, onFlag.y()), nullptr);

    EXPECT_TRUE(flag->actionInterface()->actionNames().isEmpty());
    flag->actionInterface()->doAction(A::pressAction()); // disabled: not offered
    iface->child(1)->child(0)->actionInterface()->doAction(A::pressAction());
    EXPECT_EQ(list.done.join(u", "_s).toStdString(), "Press 1.0");

    // A part shows while its row does.
    list.onlyShown = true;
    list.first = 0;
    list.last = 1;
    EXPECT_TRUE(flag->state().invisible);
    EXPECT_FALSE(iface->child(1)->child(0)->state().invisible);

    // Row 2 still exists, but its part count drops to 0, so the kept flag interface turns invalid
    // while its row does not.
    list.flags = false;
    EXPECT_EQ(row2->childCount(), 0);
    EXPECT_FALSE(flag->isValid());
    EXPECT_EQ(row2->indexOfChild(flag), -1);
}

TEST(PaintedItems, ADeletedViewLeavesItsItemsGone) {
    auto list = std::make_unique<FakeList>();
    list->flags = true;
    list->show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    // Ids are kept instead of pointers, since the interfaces are deleted with the view and a
    // pointer would dangle. Looking up an id that is gone gives null.
    const QAccessible::Id row = QAccessible::uniqueId(iface->child(1));
    const QAccessible::Id part = QAccessible::uniqueId(iface->child(1)->child(0));
    QPointer<QWidget> watch(list.get());
    list.reset();
    ASSERT_TRUE(watch.isNull());
    // The list's interface went with the widget and took its items along.
    EXPECT_EQ(QAccessible::accessibleInterface(row), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(part), nullptr);
}

// What a screen reader found when it looked at the items from the events a
// view sends while it is being destroyed (it loses the focus, it hides).
struct DyingLook {
    // Static because the update handler is a plain function; the test fills in the ids and resets
    // the rest before use.
    static inline QList<QAccessible::Id> ids;
    static inline QStringList wrong;
    static inline int looked = 0;

    static void handle(QAccessibleEvent*) {
        for (QAccessible::Id id : std::as_const(ids)) {
            // Looked up afresh at each event, as an interface may have been deleted since the last
            // one.
            QAccessibleInterface* item = QAccessible::accessibleInterface(id);
            if (!item)
                continue;
            // Counts the interfaces found, so the test can't pass merely because no event came or
            // nothing was left to look at.
            ++looked;
            if (item->role() == QAccessible::List) {
                if (item->childCount() != 0 || item->child(0))
                    wrong << u"the list still has children"_s;
                continue;
            }
            if (item->isValid() || !item->state().invalid)
                wrong << u"valid"_s;
            if (!item->text(QAccessible::Name).isEmpty() || !item->rect().isEmpty())
                wrong << u"texts"_s;
            if (item->childCount() != 0 || !item->actionInterface()->actionNames().isEmpty())
                wrong << u"children or actions"_s;
            // Nothing to compare afterwards, as the view's log is already destroyed. The call
            // itself is the check: it must not be passed on to the view.
            item->actionInterface()->doAction(A::pressAction());
        }
    }
};

// When the base widget's destructor sends its events, the `FakeList` and `PaintedItems` parts of
// the object are already destroyed. Interfaces that still answer then must report themselves gone
// without calling the view's overrides.
TEST(PaintedItems, ItemsAskedWhileTheViewIsBeingDestroyedAreGone) {
    auto list = std::make_unique<FakeList>();
    list->flags = true;
    list->current = 1;
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->setFocus();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    // Asking for the ids here also creates the list, row and part interfaces, so they exist when
    // destruction begins.
    DyingLook::ids = {QAccessible::uniqueId(iface), QAccessible::uniqueId(iface->child(1)),
                      QAccessible::uniqueId(iface->child(1)->child(0))};
    DyingLook::wrong.clear();
    DyingLook::looked = 0;

    test::AccessibilityProbe probe;
    // Installed only around the deletion, so that events from showing and focusing the view are
    // not looked at, when its items are still rightly valid.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&DyingLook::handle);
    list.reset();
    QAccessible::installUpdateHandler(previous);

    EXPECT_GT(DyingLook::looked, 0) << "the view sent nothing while it went";
    EXPECT_TRUE(DyingLook::wrong.isEmpty()) << DyingLook::wrong.join(u", "_s).toStdString();
    for (QAccessible::Id id : std::as_const(DyingLook::ids))
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}
