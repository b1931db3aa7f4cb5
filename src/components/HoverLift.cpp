/*
 * Animates the lift of hovered items. HoverLift serves one item and lets a QVariantAnimation ease
 * its progress, while HoverLiftSet keeps a linear progress per index, advances them all from one
 * timer and eases on reading. Both only report progress and request repaints; painting code
 * applies it through transform() and paintShadow().
 */
#include "components/HoverLift.h"

#include "components/Shadow.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace ludora {

HoverLift::HoverLift(QWidget* target) : QObject(target), m_target(target) {
    m_animation.setDuration(kDurationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toReal();
        if (m_target)
            m_target->update();
        Q_EMIT progressChanged(m_progress);
    });
    if (target) {
        target->setAttribute(Qt::WA_Hover);
        target->installEventFilter(this);
    }
}

void HoverLift::setHovered(bool hover) {
    // Enter and HoverEnter can both report the same arrival; without this check the second would
    // restart the animation.
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_animation.stop();
    // Starting from the current progress lets a reversal halfway continue without a jump.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(hover ? 1.0 : 0.0);
    m_animation.start();
}

void HoverLift::finish() {
    m_animation.stop();
    m_progress = m_hover ? 1.0 : 0.0;
    if (m_target)
        m_target->update();
    Q_EMIT progressChanged(m_progress);
}

QTransform HoverLift::transform(const QRectF& content, qreal progress) {
    const qreal s = 1.0 + (kScale - 1.0) * progress;
    // Scaling about the bottom centre keeps the lower edge still: a 200 by 100 card at the origin,
    // fully lifted, spans -2.5 to 202.5 across and has its top at -2.5.
    const QPointF anchor(content.center().x(), content.bottom());
    QTransform t;
    t.translate(anchor.x(), anchor.y());
    t.scale(s, s);
    t.translate(-anchor.x(), -anchor.y());
    return t;
}

void HoverLift::paintShadow(QPainter& painter, const QRectF& shape, qreal cornerRadius, qreal progress,
                            qreal devicePixelRatio) {
    if (progress <= 0.001)
        return;
    // One cached mask at full blur; opacity and offset follow the lift.
    drawDropShadow(painter, shape, cornerRadius, QColor(0, 0, 0, qRound(255 * 0.28 * progress)), 12,
                   QPointF(0, 6 * progress), devicePixelRatio);
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            setHovered(true);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        // A widget hidden under the pointer settles too, so it does not come back raised.
        case QEvent::Hide:
            setHovered(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

HoverLiftSet::HoverLiftSet(QObject* parent) : QObject(parent) {
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &HoverLiftSet::step);
    m_clock.start();
}

void HoverLiftSet::setHovered(int index) {
    if (index == m_hovered)
        return;
    m_hovered = index;
    // An item still settling keeps its value and rises again from there.
    if (index >= 0 && !m_linear.contains(index))
        m_linear.insert(index, 0.0);
    if (!m_timer.isActive()) {
        // Reset only when the timer was idle, or the first step would count the whole pause as
        // movement.
        m_last = m_clock.elapsed();
        m_timer.start();
    }
    Q_EMIT changed();
}

qreal HoverLiftSet::progress(int index) const {
    const qreal t = m_linear.value(index, 0.0);
    return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
}

void HoverLiftSet::reset() {
    m_linear.clear();
    m_hovered = -1;
    m_timer.stop();
    Q_EMIT changed();
}

void HoverLiftSet::step() {
    const qint64 now = m_clock.elapsed();
    // A tick of 16 ms moves each item by 0.1 of the way.
    const qreal delta = qreal(now - m_last) / HoverLift::kDurationMs;
    m_last = now;
    bool moving = false;
    for (auto it = m_linear.begin(); it != m_linear.end();) {
        const bool up = it.key() == m_hovered;
        qreal v = it.value() + (up ? delta : -delta);
        // Settled items leave the map, and progress() reads a missing index as 0. The hovered one
        // stays even at 0.
        if (v <= 0 && !up) {
            it = m_linear.erase(it);
            continue;
        }
        v = std::clamp(v, 0.0, 1.0);
        // A fully raised item stays in the map but needs no more ticks.
        if (v < 1.0)
            moving = true;
        it.value() = v;
        ++it;
    }
    if (!moving)
        m_timer.stop();
    Q_EMIT changed();
}

} // namespace ludora
