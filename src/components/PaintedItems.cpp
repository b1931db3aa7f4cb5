/*
 * Presents items that a widget merely paints to assistive technology as if they were child
 * widgets. The factory wraps a widget that is also a PaintedItems in a PaintedListAccessible,
 * which makes one PaintedItemAccessible per item on demand, and that in turn makes one per part.
 * These entries hold indexes rather than item data and ask PaintedItems on each call, so their
 * answers follow the current contents. Item indexes and child positions are separate numberings: a
 * child position also counts the widgets placed before the items. The announce functions send
 * focus and reorder events in the same numbering.
 */
#include "components/PaintedItems.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ludora {

QString PaintedItems::itemDescription(int) const {
    return {};
}

QAccessible::Role PaintedItems::itemRole(int) const {
    return QAccessible::Button;
}

QAccessible::State PaintedItems::itemState(int index) const {
    QAccessible::State s;
    s.focusable = true;
    // With the default focusedItem() of -1 this is false for every real index.
    s.focused = focusedItem() == index;
    return s;
}

int PaintedItems::focusedItem() const {
    return -1;
}

QStringList PaintedItems::itemActions(int) const {
    return {};
}

void PaintedItems::doItemAction(int, const QString&) {}

QString PaintedItems::itemActionDescription(int, const QString&) const {
    return {};
}

QStringList PaintedItems::itemKeyBindings(int, const QString&) const {
    return {};
}

// This and the next two functions map child positions to item indexes, one to one by default. An
// override that lists only some items has to keep all three in agreement: childPosition undoes
// childItem and gives -1 for an item that is not listed.
int PaintedItems::childItemCount() const {
    return itemCount();
}

int PaintedItems::childItem(int position) const {
    return position;
}

int PaintedItems::childPosition(int index) const {
    // With 3 items, index 2 gives 2 and index 3 gives -1.
    return index >= 0 && index < itemCount() ? index : -1;
}

QList<QWidget*> PaintedItems::widgetsBefore() const {
    return {};
}

QList<QWidget*> PaintedItems::widgetsAfter() const {
    return {};
}

// Zero parts makes the item a leaf, and no part entry is ever created for it.
int PaintedItems::partCount(int) const {
    return 0;
}

QString PaintedItems::partName(int, int) const {
    return {};
}

QAccessible::Role PaintedItems::partRole(int, int) const {
    return QAccessible::Button;
}

QAccessible::State PaintedItems::partState(int, int) const {
    return {};
}

QRect PaintedItems::partArea(int, int) const {
    return {};
}

QStringList PaintedItems::partActions(int, int) const {
    return {};
}

void PaintedItems::doPartAction(int, int, const QString&) {}

namespace {

// A cast rather than a stored pointer: while the widget is being destroyed
// it is no longer PaintedItems, and the cast says so.
PaintedItems* itemsOf(QWidget* widget) {
    return widget ? dynamic_cast<PaintedItems*>(widget) : nullptr;
}

// The widget the item areas are measured in.
QWidget* spaceOf(QWidget* widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    // A scroll area paints its contents in the viewport, whose origin can differ from the area's
    // own because of frames and margins.
    return area ? area->viewport() : widget;
}

// One item, or one part of an item (part >= 0, whose parent is the item).
class PaintedItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // An item is made with part -1 and a null `item`; a part gets its own number and the entry of
    // the item it belongs to.
    PaintedItemAccessible(QWidget* widget, int index, int part, QAccessibleInterface* item)
        : m_widget(widget), m_index(index), m_part(part), m_item(item) {}
    // A copy would hold the same part ids and delete them a second time.
    PaintedItemAccessible(const PaintedItemAccessible&) = delete;
    PaintedItemAccessible& operator=(const PaintedItemAccessible&) = delete;
    ~PaintedItemAccessible() override {
        for (QAccessible::Id id : std::as_const(m_parts))
            QAccessible::deleteAccessibleInterface(id);
    }

    int index() const { return m_index; }
    int part() const { return m_part; }
    QWidget* widget() const { return m_widget; }
    PaintedItems* items() const { return itemsOf(m_widget); }

    bool isValid() const override {
        const PaintedItems* v = items();
        // An entry can outlive its item: after a list shrinks from 5 to 4, the entry for index 4
        // turns invalid, and if the list grows again it describes whatever is then at index 4.
        return v && m_index >= 0 && m_index < v->itemCount() &&
               (m_part < 0 || m_part < v->partCount(m_index));
    }
    // Null because no QObject stands behind a painted item; the list's indexOfChild uses this to
    // tell items from real widgets.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        if (m_item)
            return m_item;
        return m_widget ? QAccessible::queryAccessibleInterface(m_widget) : nullptr;
    }

    // Validity is checked first, since items() is null once the widget is gone.
    int childCount() const override { return m_part < 0 && isValid() ? items()->partCount(m_index) : 0; }
    // Each part is made once and kept while its item is.
    QAccessibleInterface* child(int part) const override {
        if (part < 0 || part >= childCount())
            return nullptr;
        if (const auto found = m_parts.constFind(part); found != m_parts.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* entry =
            new PaintedItemAccessible(m_widget, m_index, part, const_cast<PaintedItemAccessible*>(this));
        // Registering hands the entry to QAccessible, which keeps it under the returned id until
        // deleteAccessibleInterface; storing the id lets later calls return the same object.
        m_parts.insert(part, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* entry = dynamic_cast<const PaintedItemAccessible*>(child);
        if (!entry || entry->m_item != this || !entry->isValid())
            return -1;
        return entry->part();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* part = child(i);
            if (part->rect().contains(x, y))
                return part;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_part < 0 ? items()->itemName(m_index) : items()->partName(m_index, m_part);
        if (t == QAccessible::Description && m_part < 0)
            return items()->itemDescription(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = m_part < 0 ? items()->itemArea(m_index) : items()->partArea(m_index, m_part);
        // Areas are local to the painted surface while accessibility wants screen coordinates;
        // only the corner needs mapping, the size stays.
        return {spaceOf(m_widget)->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override {
        if (!isValid())
            return QAccessible::Button;
        return m_part < 0 ? items()->itemRole(m_index) : items()->partRole(m_index, m_part);
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            // An invalid entry reports just that and returns before items() or m_widget is used.
            s.invalid = true;
            return s;
        }
        s = m_part < 0 ? items()->itemState(m_index) : items()->partState(m_index, m_part);
        // A part is tested through its item's index, so parts of an item that is not shown are
        // reported invisible with it.
        if (!m_widget->isVisible() || !items()->itemShown(m_index)) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The class has two bases, and the action base does not start at the same address as the
        // object. The cast adjusts the pointer before it becomes void*, where the type is lost.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid())
            return {};
        return m_part < 0 ? items()->itemActions(m_index) : items()->partActions(m_index, m_part);
    }
    void doAction(const QString& name) override {
        // A name is carried out only if it is offered at this moment, so a request for an action
        // that has since been withdrawn is dropped.
        if (!isValid() || !actionNames().contains(name))
            return;
        if (m_part < 0)
            items()->doItemAction(m_index, name);
        else
            items()->doPartAction(m_index, m_part, name);
    }
    QString localizedActionDescription(const QString& name) const override {
        if (const PaintedItems* v = items(); v && m_part < 0) {
            // An empty description from the widget falls through to Qt's standard text for the
            // action.
            if (QString own = v->itemActionDescription(m_index, name); !own.isEmpty())
                return own;
        }
        return QAccessibleActionInterface::localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const PaintedItems* v = items();
        return v && m_part < 0 ? v->itemKeyBindings(m_index, name) : QStringList();
    }

private:
    QPointer<QWidget> m_widget;
    int m_index;
    int m_part;
    // The item a part belongs to; it deletes its parts before it goes.
    QAccessibleInterface* m_item;
    mutable QHash<int, QAccessible::Id> m_parts;
};

// The widget: the widgets before its items, one child per listed item, then
// the widgets after them.
class PaintedListAccessible final : public QAccessibleWidget {
public:
    explicit PaintedListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
    PaintedListAccessible(const PaintedListAccessible&) = delete;
    PaintedListAccessible& operator=(const PaintedListAccessible&) = delete;
    ~PaintedListAccessible() override {
        // Deleting an item's entry also deletes its parts, through the entry's own destructor.
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    PaintedItems* items() const { return itemsOf(widget()); }

    int childCount() const override {
        const PaintedItems* v = items();
        if (!v)
            return 0;
        // A negative item count is taken as 0 here, in child() and in indexOfChild(), so the three
        // agree on where the trailing widgets begin.
        return int(v->widgetsBefore().size()) + std::max(0, v->childItemCount()) +
               int(v->widgetsAfter().size());
    }

    QAccessibleInterface* child(int i) const override {
        const PaintedItems* v = items();
        if (!v || i < 0)
            return nullptr;
        const QList<QWidget*> before = v->widgetsBefore();
        if (i < before.size())
            return QAccessible::queryAccessibleInterface(before.at(i));
        // With 2 widgets before, 3 listed items and 1 widget after, child 4 becomes 2, the third
        // listed item; child 5 becomes 3, then 0 once the items are subtracted, the widget after.
        i -= int(before.size());
        const int listed = std::max(0, v->childItemCount());
        if (i < listed)
            return item(v->childItem(i));
        i -= listed;
        const QList<QWidget*> after = v->widgetsAfter();
        return i < after.size() ? QAccessible::queryAccessibleInterface(after.at(i)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const PaintedItems* v = items();
        if (!v || !child)
            return -1;
        const QList<QWidget*> before = v->widgetsBefore();
        // Entries with an object are real widgets and are looked up in the two widget lists;
        // painted items go on to the cast below.
        if (QObject* object = child->object()) {
            if (const qsizetype at = before.indexOf(object); at >= 0)
                return int(at);
            if (const qsizetype at = v->widgetsAfter().indexOf(object); at >= 0)
                return int(before.size()) + std::max(0, v->childItemCount()) + int(at);
            return -1;
        }
        const auto* entry = dynamic_cast<const PaintedItemAccessible*>(child);
        // Parts are refused because their parent is the item, not the list.
        if (!entry || entry->widget() != widget() || entry->part() >= 0 || !entry->isValid())
            return -1;
        const int at = v->childPosition(entry->index());
        // Position 1 behind 2 leading widgets is child 3, the inverse of child().
        return at < 0 ? -1 : int(before.size()) + at;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const PaintedItems* v = items();
        if (!v)
            return nullptr;
        const QPoint global(x, y);
        // Real widgets are tried first, so one lying over the painted surface wins over the item
        // beneath it.
        for (const QList<QWidget*>& widgets : {v->widgetsBefore(), v->widgetsAfter()}) {
            for (QWidget* w : widgets) {
                if (w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global))
                    return QAccessible::queryAccessibleInterface(w);
            }
        }
        const int index = v->itemAtPoint(spaceOf(widget())->mapFromGlobal(global));
        // An item without a child position is not in the tree, so a hit on it returns nothing.
        return index >= 0 && v->childPosition(index) >= 0 ? item(index) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const PaintedItems* v = items();
        // Qt's focus is on the view as a whole, so the painted item with the focus has to be
        // reported here; without a listed one the base class answers.
        if (const int focused = v ? v->focusedItem() : -1; focused >= 0 && v->childPosition(focused) >= 0)
            return item(focused);
        return QAccessibleWidget::focusChild();
    }

    // The interface of item `index`, made once and kept while the list is.
    QAccessibleInterface* item(int index) const {
        // The key is the item index, not the child position, so widgets added before the items do
        // not change which entry is found.
        if (const auto found = m_items.constFind(index); found != m_items.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* entry = new PaintedItemAccessible(widget(), index, -1, nullptr);
        m_items.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

private:
    mutable QHash<int, QAccessible::Id> m_items;
};

QAccessibleInterface* paintedItemsFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A null result leaves other widgets to Qt's other accessibility factories.
    return itemsOf(widget) ? new PaintedListAccessible(widget) : nullptr;
}

} // namespace

void installPaintedItemsAccessibility() {
    // The static's initialiser runs once, however often the function is called.
    static const bool installed = [] {
        QAccessible::installFactory(&paintedItemsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QVariant focusedItemQuery(const PaintedItems& items, Qt::InputMethodQuery query) {
    // Other queries get an invalid QVariant, by which a caller can tell that there is no answer
    // here. The rectangle is in the coordinates of itemArea.
    if (query != Qt::ImCursorRectangle)
        return {};
    const int focused = items.focusedItem();
    return focused >= 0 ? QVariant(items.itemArea(focused)) : QVariant();
}

void announceFocusedItem(QWidget* view, int index) {
    // Without an active accessibility client, or while the view lacks the focus, there is nothing
    // to announce.
    if (!QAccessible::isActive() || !view->hasFocus() || index < 0)
        return;
    const PaintedItems* v = itemsOf(view);
    const int at = v ? v->childPosition(index) : -1;
    if (at < 0)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    // The child number has to match PaintedListAccessible::child(): with 1 widget before the
    // items, position 4 is announced as child 5.
    event.setChild(int(v->widgetsBefore().size()) + at);
    QAccessible::updateAccessibility(&event);
}

void announceItemsChanged(QWidget* view) {
    if (!QAccessible::isActive())
        return;
    // This names the view alone, without a child, since the set or order of its children has
    // changed.
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

QStringList OpenableItems::itemActions(int) const {
    using A = QAccessibleActionInterface;
    // Entries forward only names listed here, and doItemAction handles the same three, so a
    // subclass that adds an action has to extend both.
    return {A::pressAction(), A::setFocusAction(), A::showMenuAction()};
}

void OpenableItems::doItemAction(int index, const QString& action) {
    using A = QAccessibleActionInterface;
    if (action == A::pressAction())
        openItem(index);
    else if (action == A::setFocusAction())
        focusItem(index);
    else if (action == A::showMenuAction())
        showItemMenu(index);
}

} // namespace ludora
