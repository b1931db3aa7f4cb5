/*
 * Paints one page of a view: the sharp picture if set, else the page's picture at the slot's
 * device size, else a fill with the page number and status. picture() makes the scaled copy inside
 * the paint call, so the first paint at a new size waits for it and later ones reuse it. The label
 * is built from the page at each paint, so a change of the page needs only a repaint by the
 * owner's callback.
 */
#include "reader/views/ReaderPageSlot.h"

#include "reader/views/ReaderColors.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ludora {

ReaderPageSlot::~ReaderPageSlot() {
    // The page is the connection's context and may outlive the slot, so the slot has to cut the
    // connection itself.
    QObject::disconnect(m_sub);
}

void ReaderPageSlot::bind(std::shared_ptr<ReaderPage> page, std::function<void()> changed) {
    if (page == m_page)
        return;
    QObject::disconnect(m_sub);
    m_page = std::move(page);
    m_sharp = QImage();
    m_scaled = QImage();
    m_scaledFrom = 0;
    // An empty callback is not connected; disconnecting the old handle again later does nothing.
    if (m_page && changed)
        m_sub = QObject::connect(m_page.get(), &ReaderPage::changed, m_page.get(), std::move(changed));
}

void ReaderPageSlot::setSharp(QImage sharp) {
    m_sharp = std::move(sharp);
}

QPointF ReaderPageSlot::pagePoint(QPointF local) const {
    const Box crop = m_page ? m_page->crop : Box::wholePage();
    const double u = crop.l + local.x() / std::max(frame.width(), 1.0) * (crop.r - crop.l);
    const double v = crop.t + local.y() / std::max(frame.height(), 1.0) * (crop.b - crop.t);
    return QPointF(std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0));
}

const QImage& ReaderPageSlot::picture(QSize deviceSize) {
    const QImage& image = m_page->image();
    if (image.size() == deviceSize || deviceSize.isEmpty())
        return image;
    // Both source and size must match: a resize or a new picture replaces the one copy held. A
    // page must be bound before this is called.
    if (m_scaledFrom != image.cacheKey() || m_scaled.size() != deviceSize) {
        // Scaled once per picture and size, never per frame.
        m_scaled = image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledFrom = image.cacheKey();
    }
    return m_scaled;
}

void ReaderPageSlot::paint(QPainter& painter, const QRectF& target, double dpr, bool smooth) {
    if (m_page && !m_sharp.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(target, m_sharp);
        return;
    }
    if (m_page && m_page->hasImage()) {
        // Taken from the frame, not the target: a zoom stretches the same copy instead of scaling
        // a new one per step.
        const QSize device(int(std::lround(frame.width() * dpr)), int(std::lround(frame.height() * dpr)));
        const QImage& image = picture(device);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(target, image);
        return;
    }
    painter.fillRect(target, ReaderColors::emptySlot());
    if (m_page)
        paintLabel(painter, target, target.width() / std::max(frame.width(), 1.0));
}

void ReaderPageSlot::paintLabel(QPainter& painter, const QRectF& target, double scale) const {
    // Laid out in the slot's own points, then scaled with the page.
    const double W = frame.width();
    const double H = frame.height();
    const double w = std::max(10.0, std::min(320.0, W - 24));
    // In a frame of 600 x 400 the label is 320 wide at x 140, y 170.
    const QRectF label((W - w) / 2, std::max(0.0, std::min(280.0, H / 2 - 30)), w, 64);
    QString text = QString::number(m_page->index() + 1);
    const bool withStatus = !m_page->status().isEmpty();
    if (withStatus)
        text += QLatin1Char('\n') + m_page->status();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, W, H));
    painter.setPen(ReaderColors::muted());
    painter.setFont(ReaderColors::font(withStatus ? 13 : 22, QFont::DemiBold));
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.restore();
}

} // namespace ludora
