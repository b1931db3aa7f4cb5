#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

// What the model needs of the views it drives. The views implement these and
// register themselves; the model holds them weakly and never includes a view.
namespace ludora {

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
};

// The paged and panel views.
class ReaderZoomPort {
public:
    virtual ~ReaderZoomPort() = default;
    // Drops the sharp renderings so they are made again in the new look.
    virtual void dropSharpRenders() = 0;
};

// The window the reader is shown in.
class ReaderWindowPort {
public:
    virtual ~ReaderWindowPort() = default;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual double devicePixelRatio() const = 0;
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
