#pragma once

#include "components/PaintedItems.h"

#include <QRect>
#include <utility>

class QPoint;

namespace ludora {

class ComicGridModel;

// What a view that paints its comics (the grid, a shelf's strip) tells
// assistive technology: which items are on screen and where, which one has
// the focus, and how to open, focus or offer the menu of one. Screen readers
// see each item on screen as a button.
class PaintedComicView : public OpenableItems {
public:
    virtual const ComicGridModel& comicModel() const = 0;
    // The first and last item on screen; first > last when none is.
    virtual std::pair<int, int> visibleRange() const = 0;
    // The item under a point of the viewport, or -1.
    virtual int indexAt(const QPoint& viewportPos) const = 0;
    // Where item `index` is, in viewport coordinates.
    virtual QRect itemViewportRect(int index) const = 0;

    // PaintedItems: the items on screen, named by the model's accessible texts.
    int itemCount() const final;
    QString itemName(int index) const final;
    QString itemDescription(int index) const final;
    bool itemShown(int index) const final;
    QRect itemArea(int index) const final { return itemViewportRect(index); }
    int itemAtPoint(const QPoint& pos) const final { return indexAt(pos); }
    int childItemCount() const final;
    int childItem(int position) const final { return visibleRange().first + position; }
    int childPosition(int index) const final;

protected:
    PaintedComicView() = default;
    PaintedComicView(const PaintedComicView&) = default;
    PaintedComicView& operator=(const PaintedComicView&) = default;
    ~PaintedComicView() = default;
};

} // namespace ludora
