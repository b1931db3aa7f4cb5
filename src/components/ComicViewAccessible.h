#pragma once

#include <QList>
#include <QRect>
#include <utility>

class QAbstractScrollArea;
class QPoint;
class QWidget;

namespace ludora {

class ComicGridModel;

// What a view that paints its comics (the grid, a shelf's strip) tells
// assistive technology: which items are on screen and where, which one has
// the focus, and how to open, focus or offer the menu of one. Screen readers
// see each item on screen as a button.
class PaintedComicView {
public:
    virtual const ComicGridModel& comicModel() const = 0;
    // The first and last item on screen; first > last when none is.
    virtual std::pair<int, int> visibleRange() const = 0;
    // The item under a point of the viewport, or -1.
    virtual int indexAt(const QPoint& viewportPos) const = 0;
    // Where item `index` is, in viewport coordinates.
    virtual QRect itemViewportRect(int index) const = 0;
    // The item the keyboard acts on while the view has the focus, else -1.
    virtual int focusedItem() const = 0;
    virtual void openItem(int index) = 0;
    virtual void focusItem(int index) = 0;
    virtual void showItemMenu(int index) = 0;
    // Widgets shown before and after the items (a header, the arrows).
    virtual QList<QWidget*> widgetsBefore() const { return {}; }
    virtual QList<QWidget*> widgetsAfter() const { return {}; }

protected:
    PaintedComicView() = default;
    PaintedComicView(const PaintedComicView&) = default;
    PaintedComicView& operator=(const PaintedComicView&) = default;
    ~PaintedComicView() = default;
};

// Makes the painted views known to Qt's accessibility; once is enough.
void installComicViewAccessibility();

// Tells a screen reader that item `index` of `view` has the focus now.
void announceFocusedItem(QAbstractScrollArea* view, int index);
// Tells it that the items on screen changed (scrolled, new items).
void announceItemsChanged(QAbstractScrollArea* view);

} // namespace ludora
