#pragma once

#include "components/PaintedItems.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace ludora {

// A widget that paints many items itself (the issue rows, the squares of the
// reading map) and tells assistive technology about each: its name and
// state, where it is, and how to open it, focus it or offer its menu.
class DetailPaintedRows : public QWidget, public OpenableItems {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // PaintedItems: every item is a button, shown while its area
    // (`itemArea`, the subclass's) is in view.
    bool itemShown(int index) const final;
    int itemAtPoint(const QPoint& pos) const final;

    // Keeps the focused item in view of the page when the list takes the focus.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const final;
};

} // namespace ludora
