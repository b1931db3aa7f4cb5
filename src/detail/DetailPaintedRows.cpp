/*
 * Settles which painted items are in view and which one lies under a point, both from the
 * subclass's itemArea, and lets the focused item answer input method queries first.
 */
#include "detail/DetailPaintedRows.h"

namespace ludora {

bool DetailPaintedRows::itemShown(int index) const {
    return visibleRegion().intersects(itemArea(index));
}

int DetailPaintedRows::itemAtPoint(const QPoint& pos) const {
    for (int i = 0; i < itemCount(); ++i) {
        if (itemArea(i).contains(pos))
            return i;
    }
    return -1;
}

QVariant DetailPaintedRows::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QVariant item = focusedItemQuery(*this, query);
    return item.isValid() ? item : QWidget::inputMethodQuery(query);
}

} // namespace ludora
