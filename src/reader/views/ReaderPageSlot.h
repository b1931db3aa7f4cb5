#pragma once

#include "reader/model/ReaderPage.h"

#include <QImage>
#include <QMetaObject>
#include <QRectF>
#include <functional>
#include <memory>

class QPainter;

namespace ludora {

// One page's place in a page view: the page it shows, its frame in the
// view's document points, and the pictures it paints. The page view paints
// every slot itself; there is no widget per page.
class ReaderPageSlot {
public:
    ReaderPageSlot() = default;
    ~ReaderPageSlot();
    ReaderPageSlot(const ReaderPageSlot&) = delete;
    ReaderPageSlot& operator=(const ReaderPageSlot&) = delete;

    // Binds a page (or none); `changed` runs on every change of it. Binding
    // the page already bound keeps the sharp picture and the subscription.
    void bind(std::shared_ptr<ReaderPage> page, std::function<void()> changed);
    ReaderPage* page() const { return m_page.get(); }
    const std::shared_ptr<ReaderPage>& pageRef() const { return m_page; }

    QRectF frame;

    // A sharper rendering for a zoomed view, shown instead of the picture.
    void setSharp(QImage sharp);
    const QImage& sharp() const { return m_sharp; }

    // The point on the whole page picture (0...1 from the top-left) under
    // a point of the frame, through the page's crop.
    QPointF pagePoint(QPointF local) const;

    // Paints the slot into `target` (view pixels, already on device pixels).
    // `smooth` off while a zoom animates.
    void paint(QPainter& painter, const QRectF& target, double dpr, bool smooth);

    // The picture painted at magnification 1: the page's own when it already
    // has the slot's device size, else one copy scaled to it, made once.
    const QImage& picture(QSize deviceSize);

private:
    void paintLabel(QPainter& painter, const QRectF& target, double scale) const;

    std::shared_ptr<ReaderPage> m_page;
    QMetaObject::Connection m_sub;
    QImage m_sharp;
    QImage m_scaled;
    qint64 m_scaledFrom = 0;
};

} // namespace ludora
