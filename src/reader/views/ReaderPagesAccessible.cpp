/*
 * Describes painted pages to assistive technology through the virtuals that the view supplies.
 * Indices start at 0, and where pageOnScreen() gives null the description is empty and there is no
 * busy state or action.
 */
#include "reader/views/ReaderPagesAccessible.h"

#include "reader/model/ReaderPage.h"

using namespace Qt::StringLiterals;

namespace ludora {

QString ReaderPaintedPages::itemName(int index) const {
    return u"Page %1 of %2"_s.arg(index + 1).arg(pageTotal());
}

QString ReaderPaintedPages::itemDescription(int index) const {
    const ReaderPage* p = pageOnScreen(index);
    return p ? p->status() : QString();
}

QAccessible::State ReaderPaintedPages::itemState(int index) const {
    QAccessible::State s;
    const ReaderPage* p = pageOnScreen(index);
    // A failed page is not busy: nothing is loading until it is retried.
    s.busy = p && !p->hasImage() && !p->failed();
    return s;
}

int ReaderPaintedPages::itemAtPoint(const QPoint& pos) const {
    for (int index : pagesOnScreen())
        if (pageViewportRect(index).contains(pos))
            return index;
    return -1;
}

QStringList ReaderPaintedPages::itemActions(int index) const {
    // Offered just for a failed page, matching the retry in doItemAction().
    const ReaderPage* p = pageOnScreen(index);
    return p && p->failed() ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{};
}

void ReaderPaintedPages::doItemAction(int index, const QString& action) {
    if (action == QAccessibleActionInterface::pressAction())
        retryPage(index);
}

} // namespace ludora
