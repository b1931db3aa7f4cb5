#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace ludora {

// A widget that paints many items itself (the issue rows, the squares of the
// reading map) and tells assistive technology about each: its name and
// state, where it is, and how to open it, focus it or offer its menu.
class DetailPaintedRows : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual int itemCount() const = 0;
    virtual QString itemName(int index) const = 0;
    virtual QString itemDescription(int index) const = 0;
    // Where item `index` is, in the widget's coordinates.
    virtual QRect itemRect(int index) const = 0;
    // The item the keyboard acts on while the widget has the focus, else -1.
    virtual int focusedItem() const = 0;
    virtual void openItem(int index) = 0;
    virtual void focusItem(int index) = 0;
    virtual void showItemMenu(int index) = 0;

    // Tells a screen reader which item has the focus now, or that the items
    // changed.
    void announceFocus(int index);
    void announceItemsChanged();
};

// Makes painted rows known to Qt's accessibility; once is enough.
void installDetailAccessibility();

} // namespace ludora
