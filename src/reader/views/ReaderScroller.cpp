/*
 * Draws a fading scroll thumb over the content and turns drags and track clicks into requested
 * offsets. The offset has one way in: setRange() stores it, and the mouse handlers only report a
 * wish through the moved callback, so the thumb follows once the owner calls setRange() with the
 * result. Movement and hover call reveal(), which fades in and restarts the idle timer that later
 * fades out again.
 */
#include "reader/views/ReaderScroller.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ludora {

namespace {
constexpr double kPad = 3;
constexpr double kMinThumb = 28;
} // namespace

ReaderScroller::ReaderScroller(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    m_fade.setDuration(180);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_opacity = v.toDouble();
        // A nearly invisible scroller lets the mouse through, so clicks at the edge still reach
        // the pages below it.
        setAttribute(Qt::WA_TransparentForMouseEvents, m_opacity < 0.05 || !scrollable());
        update();
    });
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        // The timer is single-shot and does nothing during a hover or drag, so leaving and
        // releasing must start it again or the thumb would stay up.
        if (!m_hover && !m_dragging)
            fadeTo(0);
    });
    hide();
}

void ReaderScroller::setRange(double total, double visible, double value) {
    const bool moved = std::abs(value - m_value) > 0.01;
    const bool reshaped = std::abs(total - m_total) > 0.01 || std::abs(visible - m_visible) > 0.01;
    // Taken before the new values are stored, because the repaint below needs the thumb's old
    // place to wipe it.
    const QRect before = thumbRect().toAlignedRect();
    m_total = total;
    m_visible = visible;
    m_value = value;
    setVisible(scrollable());
    if (!scrollable())
        return;
    if (moved)
        reveal();
    // Only where the thumb was and is: the pages under it are painted again too.
    if ((moved || reshaped) && m_opacity > 0)
        update((before | thumbRect().toAlignedRect()).adjusted(-2, -2, 2, 2));
}

void ReaderScroller::reveal() {
    fadeTo(1);
    m_idle.start();
}

void ReaderScroller::fadeTo(double opacity) {
    // Scrolling calls this over and over; a fade already heading for the same opacity goes on
    // instead of starting afresh each time.
    if (m_fade.endValue().toDouble() == opacity && m_fade.state() == QAbstractAnimation::Running)
        return;
    if (m_opacity == opacity)
        return;
    m_fade.stop();
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(opacity);
    m_fade.start();
}

double ReaderScroller::trackLength() const {
    return (m_orientation == Qt::Vertical ? height() : width()) - 2 * kPad;
}

QRectF ReaderScroller::thumbRect() const {
    if (!scrollable())
        return {};
    const double track = trackLength();
    // For a height of 200 the track is 194. With total 1000, visible 250 and value 375 the thumb
    // is 48.5 long and starts at 3 + 0.5 * 145.5 = 75.75. The lower bound shrinks with a track
    // under 28, as std::clamp needs its bounds in order.
    const double length = std::clamp(m_visible / m_total * track, std::min(kMinThumb, track), track);
    const double range = std::max(m_total - m_visible, 1.0);
    const double at = kPad + std::clamp(m_value / range, 0.0, 1.0) * (track - length);
    const double thick = m_hover || m_dragging ? 8 : 6;
    if (m_orientation == Qt::Vertical)
        return {width() - thick - 2.0, at, thick, length};
    return {at, height() - thick - 2.0, length, thick};
}

double ReaderScroller::along(QPointF p) const {
    return m_orientation == Qt::Vertical ? p.y() : p.x();
}

void ReaderScroller::paintEvent(QPaintEvent*) {
    if (m_opacity <= 0 || !scrollable())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QRectF thumb = thumbRect();
    const double radius = std::min(thumb.width(), thumb.height()) / 2;
    // Light on the dark pages, with a dark rim so it shows on white ones too.
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.setBrush(QColor(255, 255, 255, m_hover || m_dragging ? 190 : 140));
    p.drawRoundedRect(thumb, radius, radius);
}

void ReaderScroller::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !scrollable())
        return;
    const QRectF thumb = thumbRect();
    const double start = m_orientation == Qt::Vertical ? thumb.top() : thumb.left();
    const double length = m_orientation == Qt::Vertical ? thumb.height() : thumb.width();
    const double at = along(event->position());
    if (at >= start && at <= start + length) {
        m_dragging = true;
        // Remembers where in the thumb it was gripped, so the first move does not make it jump to
        // the pointer.
        m_grab = at - start;
        update();
        return;
    }
    // The track pages toward the pointer.
    if (moved)
        moved(m_value + (at < start ? -1 : 1) * m_visible * 0.85);
}

void ReaderScroller::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        m_idle.start();
        return;
    }
    const QRectF thumb = thumbRect();
    const double length = m_orientation == Qt::Vertical ? thumb.height() : thumb.width();
    // The inverse of thumbRect(): gripped 10 points in and held at 85.75, the 48.5 thumb gives
    // (85.75 - 10 - 3) / 145.5 = 0.5, half of the scrollable distance.
    const double free = std::max(trackLength() - length, 1.0);
    const double fraction = (along(event->position()) - m_grab - kPad) / free;
    if (moved)
        moved(std::clamp(fraction, 0.0, 1.0) * (m_total - m_visible));
}

void ReaderScroller::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
    m_idle.start();
    update();
}

void ReaderScroller::enterEvent(QEnterEvent*) {
    m_hover = true;
    reveal();
    update();
}

void ReaderScroller::leaveEvent(QEvent*) {
    m_hover = false;
    m_idle.start();
    update();
}

} // namespace ludora
