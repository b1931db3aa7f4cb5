#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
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
    virtual double visibleTop() const { return 0; }
    virtual double visibleHeight() const { return 0; }
    virtual double documentHeight() const { return 0; }
    virtual int rowAt(double y) const {
        Q_UNUSED(y);
        return 0;
    }
    virtual double topOf(int index) const {
        Q_UNUSED(index);
        return 0;
    }
    virtual void scrollToOffset(double y, bool animated) {
        Q_UNUSED(y);
        Q_UNUSED(animated);
    }
};

// The paged and panel views.
class ReaderZoomPort {
public:
    virtual ~ReaderZoomPort() = default;
    // Drops the sharp renderings so they are made again in the new look.
    virtual void dropSharpRenders() = 0;
    // Scrolls a zoomed page by most of a screen, or by `amount` points;
    // false when it is already at that end and did not move.
    virtual bool pageStep(int direction) {
        Q_UNUSED(direction);
        return false;
    }
    virtual bool nudge(double amount) {
        Q_UNUSED(amount);
        return false;
    }
    virtual double magnification() const { return 1; }
    // What is visible and the whole document, in document coordinates.
    virtual QRectF visibleRect() const { return {}; }
    virtual QRectF documentRect() const { return {}; }
    // Zooms to `magnification` (kept within the view's limits) about
    // `centre`, in document coordinates.
    virtual void animateZoom(double magnification, QPointF centre, double seconds) {
        Q_UNUSED(magnification);
        Q_UNUSED(centre);
        Q_UNUSED(seconds);
    }
    // A panel or bubble the view is focused on (panel mode).
    virtual bool hasFocusBox() const { return false; }
    virtual void zoomToFocus(bool animated) { Q_UNUSED(animated); }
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
