/*
 * Answers questions about items from the comic model, and questions about children from the view's
 * visible range, so child positions shift as the view scrolls.
 */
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

int PaintedComicView::childItemCount() const {
    const auto [lo, hi] = visibleRange();
    // Both ends count: 3 to 7 gives 5 children, and an empty range such as 0 to -1 gives 0.
    return std::max(0, hi - lo + 1);
}

int PaintedComicView::childPosition(int index) const {
    // With 3 to 7 shown, item 5 is child 2; an item off screen gives -1.
    return itemShown(index) ? index - visibleRange().first : -1;
}

} // namespace ludora
