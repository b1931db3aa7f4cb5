#pragma once

#include "reader/model/ReaderPage.h"
#include "reader/views/ReaderOverlayView.h"

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>

class QPainter;

namespace ludora {

// One page in a page view: the page it shows, its frame in the view's
// document points, its marks and the pictures it paints. The views paint
// every canvas themselves; there is no widget per page, so a canvas never
// takes the mouse: the view finds the canvas under the pointer.
class ReaderPageCanvas {
public:
    ReaderPageCanvas();
    ~ReaderPageCanvas();
    ReaderPageCanvas(const ReaderPageCanvas&) = delete;
    ReaderPageCanvas& operator=(const ReaderPageCanvas&) = delete;

    // Binds a page (or none); `changed` runs after every change of it, once
    // the canvas has taken the change in. Binding the page already bound
    // changes nothing: it keeps its sharp picture and its subscription.
    void setPage(std::shared_ptr<ReaderPage> page, std::function<void()> changed);
    // Replaces what runs after a change, keeping the page and its pictures.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    ReaderPage* page() const { return m_page.get(); }
    const std::shared_ptr<ReaderPage>& pageRef() const { return m_page; }

    // Takes the page's crop, marks and state in.
    void refresh();

    QRectF frame;

    // A sharper rendering for a zoomed view, painted instead of the picture.
    void setSharp(QImage sharp);
    const QImage& sharp() const { return m_sharp; }

    const ReaderOverlayView& overlay() const { return m_overlay; }

    // The number (and status) shown while the page has no picture.
    bool labelShown() const { return m_labelShown; }
    const QString& labelText() const { return m_labelText; }
    int labelSize() const { return m_labelSize; }
    // In the canvas's points.
    QRectF labelRect() const;

    // The point on the whole page picture (0...1 from its top-left) under a
    // point of the canvas, through the page's crop.
    QPointF pagePoint(QPointF local) const;
    // The tag of the comment badge under a point of the canvas.
    std::optional<int> badgeAt(QPointF local) const;

    // Paints into `target`, a rectangle in device pixels of a painter that
    // draws in device pixels. `smooth` is off while a zoom animates.
    void paint(QPainter& painter, const QRectF& target, double dpr, bool smooth);

    // The picture painted at magnification 1: the page's own when it already
    // has the canvas's device size, else a copy scaled to it on the thread
    // pool (the page's own meanwhile). Scaled once per picture and size.
    const QImage& picture(QSize deviceSize);
    // Starts the copy at the frame's device size ahead of a paint, so the
    // first paint of the page is a plain copy.
    void prepare(double dpr);
    static QSize deviceSize(const QRectF& frame, double dpr);
    bool scaling() const { return m_scaling; }
    // Whether a copy at a device size is held (memory the canvas keeps).
    bool holdsCopy() const { return !m_scaled.isNull() || m_scaling; }
    // What a paint at magnification 1 draws now: the sharp picture, the
    // scaled copy or the page's own; null without a picture.
    const QImage* drawnPicture() const;

private:
    void startScale(const QImage& image, QSize size);
    void dropScaled();

    std::shared_ptr<ReaderPage> m_page;
    QMetaObject::Connection m_sub;
    std::function<void()> m_changed;
    ReaderOverlayView m_overlay;
    QImage m_sharp;
    bool m_labelShown = false;
    QString m_labelText;
    int m_labelSize = 22;
    // The copy at the device size, what it was made from, and the job.
    QImage m_scaled;
    qint64 m_scaledFrom = 0;
    QSize m_scaledSize;
    bool m_scaling = false;
    quint64 m_generation = 0;
    std::unique_ptr<QObject> m_guard;
};

} // namespace ludora
