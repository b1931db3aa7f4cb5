#include "components/ComicViewAccessible.h"

#include "components/ComicGridModel.h"

namespace ludora {

int PaintedComicView::itemCount() const {
    return comicModel().count();
}

QString PaintedComicView::itemName(int index) const {
    return comicModel().data(comicModel().index(index), Qt::AccessibleTextRole).toString();
}

QString PaintedComicView::itemDescription(int index) const {
    return comicModel().data(comicModel().index(index), Qt::AccessibleDescriptionRole).toString();
}

bool PaintedComicView::itemShown(int index) const {
    const auto [lo, hi] = visibleRange();
    return index >= lo && index <= hi;
}

QStringList PaintedComicView::itemActions(int) const {
    using A = QAccessibleActionInterface;
    return {A::pressAction(), A::setFocusAction(), A::showMenuAction()};
}

void PaintedComicView::doItemAction(int index, const QString& action) {
    using A = QAccessibleActionInterface;
    if (action == A::pressAction())
        openItem(index);
    else if (action == A::setFocusAction())
        focusItem(index);
    else if (action == A::showMenuAction())
        showItemMenu(index);
}

int PaintedComicView::childItemCount() const {
    const auto [lo, hi] = visibleRange();
    return std::max(0, hi - lo + 1);
}

int PaintedComicView::childPosition(int index) const {
    return itemShown(index) ? index - visibleRange().first : -1;
}

} // namespace ludora
