#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QAbstractScrollArea;

namespace ludora {

class ReaderPage;

// What a page view that paints its pages tells assistive technology: the
// pages on screen, where they are, and how many the issue has. A screen
// reader sees each page on screen as a picture named "Page 3 of 24", with
// its loading or failure text as the description; a failed page offers
// "press" to load it again.
class ReaderPaintedPages {
public:
    virtual int pageTotal() const = 0;
    // Pages on screen, in page order.
    virtual QList<int> pagesOnScreen() const = 0;
    virtual ReaderPage* pageOnScreen(int index) const = 0;
    // In viewport coordinates.
    virtual QRect pageViewportRect(int index) const = 0;
    virtual void retryPage(int index) = 0;

protected:
    ReaderPaintedPages() = default;
    ReaderPaintedPages(const ReaderPaintedPages&) = default;
    ReaderPaintedPages& operator=(const ReaderPaintedPages&) = default;
    ~ReaderPaintedPages() = default;
};

// Makes the page views known to Qt's accessibility; once is enough.
void installReaderPagesAccessibility();

// Tells a screen reader that the pages on screen changed.
void announcePagesChanged(QAbstractScrollArea* view);

} // namespace ludora
