#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>

// What the model needs of the views it drives. The views implement these and
// register themselves; the model holds them weakly and never includes a view.
namespace ludora {

struct Comic;

// The vertical column.
class ReaderColumnPort {
public:
    virtual ~ReaderColumnPort() = default;
    // Width of the column's viewport in points.
    virtual double viewWidth() const = 0;
    // Indexes of the pages that have a canvas placed in the column now.
    virtual QSet<int> livePages() const = 0;
    // A page's shape changed: lay the column out again.
    virtual void relayout() = 0;
    // The visible area, in points of the column.
    virtual double visibleTop() const = 0;
    virtual double visibleHeight() const = 0;
    // At least the visible height.
    virtual double documentHeight() const = 0;
    // The page at an offset, and a page's top (the column's end past the last).
    virtual int rowAt(double y) const = 0;
    virtual double topOf(int index) const = 0;
    // Moves the visible top to y (kept inside the column).
    virtual void scrollToOffset(double y, bool animated) = 0;
    // False until the pages have places: before then no offset means a page.
    virtual bool laidOut() const { return true; }
};

// The paged and panel views.
class ReaderZoomPort {
public:
    virtual ~ReaderZoomPort() = default;
    // Drops the sharp renderings so they are made again in the new look.
    virtual void dropSharpRenders() = 0;
    virtual double magnification() const = 0;
    // Zooms to a magnification about a point of the document (points at 1x).
    virtual void animateZoom(double target, QPointF centre, double seconds) = 0;
    // The middle of the visible area, in document points.
    virtual QPointF visibleCentre() const = 0;
    // Scrolls by 85% of the visible height; false when already at that end.
    virtual bool pageStep(int direction) = 0;
    // Scrolls by an amount of screen points; false when already at that end.
    virtual bool nudge(double amount) = 0;
    // The middle of the whole document, in document points.
    virtual QPointF documentCentre() const { return visibleCentre(); }
    // Zooms back to the panel or bubble the view is focused on (panel
    // mode); false when there is none.
    virtual bool zoomBackToFocus(bool animated) {
        Q_UNUSED(animated);
        return false;
    }
};

// The window the reader is shown in.
class ReaderWindowPort {
public:
    virtual ~ReaderWindowPort() = default;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual double devicePixelRatio() const = 0;
};

// The shell around the reader: closing it and the comic's page.
class ReaderShellPort {
public:
    virtual ~ReaderShellPort() = default;
    virtual void closeReader() = 0;
    // The comic whose page is on top of the current section's stack, 0 for
    // none (or another kind of page).
    virtual qint64 topComicId() const = 0;
    virtual void pushComic(const Comic& comic) = 0;
};

// A port together with the object whose life it shares: it reads as null
// once that object is gone.
template <class Port> class WeakPort {
public:
    void set(Port* port, QObject* owner) {
        m_port = port;
        m_owner = owner;
    }
    Port* get() const { return m_owner ? m_port : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Port* m_port = nullptr;
    QPointer<QObject> m_owner;
};

} // namespace ludora
