#include "components/SwitchButton.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"

#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace ludora {

SwitchButton::SwitchButton(const QString& accessibleTitle, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setText(accessibleTitle);
    setAccessibleName(accessibleTitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trackKeyboardFocus(this);
    m_animation.setDuration(140);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_knob = v.toReal();
        update();
    });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SwitchButton::showValue(bool on) {
    if (isChecked() == on)
        return;
    const QSignalBlocker quiet(this);
    setChecked(on);
}

void SwitchButton::nextCheckState() {
    QAbstractButton::nextCheckState();
    slideTo(isChecked(), true);
}

void SwitchButton::checkStateSet() {
    slideTo(isChecked(), isVisible());
}

void SwitchButton::slideTo(bool on, bool animated) {
    const qreal target = on ? 1.0 : 0.0;
    m_animation.stop();
    if (!animated) {
        m_knob = target;
        update();
        return;
    }
    m_animation.setStartValue(m_knob);
    m_animation.setEndValue(target);
    m_animation.start();
}

void SwitchButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF track =
        QRectF(0, 0, kWidth, kHeight).translated((width() - kWidth) / 2.0, (height() - kHeight) / 2.0);
    const qreal radius = track.height() / 2;
    // Off: the line colour, so the switch stands out of a white card too;
    // on: the accent, blended while sliding.
    const QColor off = Palette::line();
    const QColor on = Palette::accent();
    const QColor fill = QColor::fromRgbF(float(off.redF() + (on.redF() - off.redF()) * m_knob),
                                         float(off.greenF() + (on.greenF() - off.greenF()) * m_knob),
                                         float(off.blueF() + (on.blueF() - off.blueF()) * m_knob));
    QColor edge = Palette::ink3();
    edge.setAlphaF(0.35f);
    p.setPen(m_knob < 0.5 ? QPen(edge, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const qreal knob = kHeight - 4;
    const QRectF knobRect(track.left() + 2 + (kWidth - knob - 4) * m_knob, track.top() + 2, knob, knob);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(knobRect);
    if (showsFocusRing(this)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Palette::accent(), 1.5));
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
}

} // namespace ludora
