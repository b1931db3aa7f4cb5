#include "detail/DetailPaintedRows.h"

namespace ludora {

bool DetailPaintedRows::itemShown(int index) const {
    return visibleRegion().intersects(itemRect(index));
}

int DetailPaintedRows::itemAtPoint(const QPoint& pos) const {
    for (int i = 0; i < itemCount(); ++i) {
        if (itemRect(i).contains(pos))
            return i;
    }
    return -1;
}

QStringList DetailPaintedRows::itemActions(int) const {
    using A = QAccessibleActionInterface;
    return {A::pressAction(), A::setFocusAction(), A::showMenuAction()};
}

void DetailPaintedRows::doItemAction(int index, const QString& action) {
    using A = QAccessibleActionInterface;
    if (action == A::pressAction())
        openItem(index);
    else if (action == A::setFocusAction())
        focusItem(index);
    else if (action == A::showMenuAction())
        showItemMenu(index);
}

} // namespace ludora
