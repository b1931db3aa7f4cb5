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
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_animation.stop();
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
        case QEvent::Hide:
            setHovered(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ludora
