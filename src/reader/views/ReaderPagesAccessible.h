#pragma once

#include "components/PaintedItems.h"

#include <QList>
#include <QPoint>
#include <QRect>

namespace ludora {

class ReaderPage;

// What a page view that paints its pages tells assistive technology: the
// pages on screen, where they are, and how many the issue has. A screen
// reader sees each page on screen as a picture named "Page 3 of 24", with
// its loading or failure text as the description; a failed page offers
// "press" to load it again.
class ReaderPaintedPages : public PaintedItems {
public:
    virtual int pageTotal() const = 0;
    // Pages on screen, in page order.
    virtual QList<int> pagesOnScreen() const = 0;
    virtual ReaderPage* pageOnScreen(int index) const = 0;
    // In viewport coordinates.
    virtual QRect pageViewportRect(int index) const = 0;
    virtual void retryPage(int index) = 0;

    // PaintedItems: the pages on screen.
    int itemCount() const final { return pageTotal(); }
    QString itemName(int index) const final;
    QString itemDescription(int index) const final;
    QAccessible::Role itemRole(int) const final { return QAccessible::Graphic; }
    QAccessible::State itemState(int index) const final;
    bool itemShown(int index) const final { return pagesOnScreen().contains(index); }
    QRect itemArea(int index) const final { return pageViewportRect(index); }
    int itemAtPoint(const QPoint& pos) const final;
    QStringList itemActions(int index) const final;
    void doItemAction(int index, const QString& action) final;
    int childItemCount() const final { return int(pagesOnScreen().size()); }
    int childItem(int position) const final { return pagesOnScreen().value(position, -1); }
    int childPosition(int index) const final { return int(pagesOnScreen().indexOf(index)); }

protected:
    ReaderPaintedPages() = default;
    ReaderPaintedPages(const ReaderPaintedPages&) = default;
    ReaderPaintedPages& operator=(const ReaderPaintedPages&) = default;
    ~ReaderPaintedPages() = default;
};

} // namespace ludora
