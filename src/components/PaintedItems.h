#pragma once

#include <QAccessible>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

class QPoint;
class QWidget;

namespace ludora {

// What a widget that paints its items itself (a list, a grid, a strip of
// thumbnails) tells assistive technology. The widget is the accessible list;
// each item is one child of it, known by its index, with the texts, states,
// actions and place given here. An item may hold parts of its own (a button
// painted inside a row), which are its children.
class PaintedItems {
public:
    // Items at or past this index are gone.
    virtual int itemCount() const = 0;
    virtual QString itemName(int index) const = 0;
    virtual QString itemDescription(int index) const;
    virtual QAccessible::Role itemRole(int index) const;
    // Focusable, and focused while it is the focused item. Whether it is on
    // screen is itemShown's: the list adds that.
    virtual QAccessible::State itemState(int index) const;
    virtual bool itemShown(int index) const = 0;
    // Where item `index` is, in the widget's coordinates (its viewport's for
    // a scroll area).
    virtual QRect itemArea(int index) const = 0;
    // The item at a point of those coordinates, or -1.
    virtual int itemAtPoint(const QPoint& pos) const = 0;
    // The item the keyboard acts on while the widget has the focus, else -1.
    virtual int focusedItem() const;
    virtual QStringList itemActions(int index) const;
    virtual void doItemAction(int index, const QString& action);
    // Empty leaves a standard action to Qt's own description.
    virtual QString itemActionDescription(int index, const QString& action) const;
    virtual QStringList itemKeyBindings(int index, const QString& action) const;

    // The items that are the list's children, in order: all of them unless a
    // view lists only those on screen.
    virtual int childItemCount() const;
    virtual int childItem(int position) const;
    // Where item `index` is among them, or -1.
    virtual int childPosition(int index) const;
    // Widgets listed before and after the items (a header, the arrows).
    virtual QList<QWidget*> widgetsBefore() const;
    virtual QList<QWidget*> widgetsAfter() const;

    // The parts inside item `index`; shown while the item is.
    virtual int partCount(int index) const;
    virtual QString partName(int index, int part) const;
    virtual QAccessible::Role partRole(int index, int part) const;
    virtual QAccessible::State partState(int index, int part) const;
    virtual QRect partArea(int index, int part) const;
    virtual QStringList partActions(int index, int part) const;
    virtual void doPartAction(int index, int part, const QString& action);

protected:
    PaintedItems() = default;
    PaintedItems(const PaintedItems&) = default;
    PaintedItems& operator=(const PaintedItems&) = default;
    ~PaintedItems() = default;
};

// Items a user opens, focuses or asks the menu of: the three actions every
// one offers, done through the view's own operations.
class OpenableItems : public PaintedItems {
public:
    virtual void openItem(int index) = 0;
    virtual void focusItem(int index) = 0;
    virtual void showItemMenu(int index) = 0;

    QStringList itemActions(int index) const final;
    void doItemAction(int index, const QString& action) final;

protected:
    OpenableItems() = default;
    OpenableItems(const OpenableItems&) = default;
    OpenableItems& operator=(const OpenableItems&) = default;
    ~OpenableItems() = default;
};

// Makes every widget that is also PaintedItems known to Qt's accessibility;
// once is enough.
void installPaintedItemsAccessibility();

// The focused item's area as the cursor rectangle, for a list that is a
// plain widget: a scroll area keeps that in view when the list takes the
// focus, rather than the middle of a list taller than the page. Null for
// other queries or with no item focused; the widget answers those itself.
QVariant focusedItemQuery(const PaintedItems& items, Qt::InputMethodQuery query);

// Tells a screen reader that item `index` of `view` has the focus now, while
// the view has it.
void announceFocusedItem(QWidget* view, int index);
// Tells it that the items changed (scrolled, new items, fewer items).
void announceItemsChanged(QWidget* view);

} // namespace ludora
