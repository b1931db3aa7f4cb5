/*
 * Draws a sliding on/off switch on top of QAbstractButton's checked state. The position m_knob
 * runs from 0 (off) to 1 (on), and the knob's place, the track's colour and its outline are all
 * derived from it. Clicks arrive through nextCheckState() and setChecked() calls through
 * checkStateSet(); both lead to slideTo(), which either jumps or animates m_knob and repaints.
 */
#include "components/SwitchButton.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"

#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace ludora {

SwitchButton::SwitchButton(const QString& accessibleTitle, QWidget* parent)
    : SwitchButton(accessibleTitle, QSize(32, 18), parent) {}

SwitchButton::SwitchButton(const QString& accessibleTitle, QSize track, QWidget* parent)
    : QAbstractButton(parent), m_track(track) {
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
    // Blocks the button's own signals, so listeners don't take a value set here for a user's
    // click. checkStateSet() is a virtual call and still moves the knob.
    const QSignalBlocker quiet(this);
    setChecked(on);
}

void SwitchButton::nextCheckState() {
    QAbstractButton::nextCheckState();
    // Qt skips checkStateSet() when the state changes from within nextCheckState(), so the slide
    // has to be started here.
    slideTo(isChecked(), true);
}

void SwitchButton::checkStateSet() {
    // While hidden the knob jumps, so the switch first appears already in place.
    slideTo(isChecked(), isVisible());
}

void SwitchButton::slideTo(bool on, bool animated) {
    const qreal target = on ? 1.0 : 0.0;
    // Stops a slide in progress first, as its next tick would overwrite a position set directly.
    m_animation.stop();
    if (!animated) {
        m_knob = target;
        update();
        return;
    }
    // Starts from the current position: a switch turned off at 0.4 slides from 0.4 to 0 without a
    // jump.
    m_animation.setStartValue(m_knob);
    m_animation.setEndValue(target);
    m_animation.start();
}

void SwitchButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

QColor SwitchButton::trackColor(qreal knob) const {
    // Off: the line colour, so the switch stands out of a white card too;
    // on: the accent, blended while sliding.
    const QColor off = Palette::line();
    const QColor on = Palette::accent();
    return QColor::fromRgbF(float(off.redF() + (on.redF() - off.redF()) * knob),
                            float(off.greenF() + (on.greenF() - off.greenF()) * knob),
                            float(off.blueF() + (on.blueF() - off.blueF()) * knob));
}

QPen SwitchButton::trackEdge(qreal knob) const {
    QColor edge = Palette::ink3();
    edge.setAlphaF(0.35f);
    // The outline belongs to the off half of the slide and vanishes at 0.5.
    return knob < 0.5 ? QPen(edge, 1) : QPen(Qt::NoPen);
}

QPen SwitchButton::knobEdge() const {
    return {QColor(0, 0, 0, 40), 0.5};
}

QColor SwitchButton::focusColor() const {
    return Palette::accent();
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const qreal w = m_track.width();
    const qreal h = m_track.height();
    const QRectF track = QRectF(0, 0, w, h).translated((width() - w) / 2.0, (height() - h) / 2.0);
    const qreal radius = track.height() / 2;
    const QPen edge = trackEdge(m_knob);
    p.setPen(edge);
    p.setBrush(trackColor(m_knob));
    // A pen 1 wide straddles its path, so half a unit of inset keeps the outline within the track;
    // without a pen the fill takes the full size.
    const qreal inset = edge.style() == Qt::NoPen ? 0 : 0.5;
    p.drawRoundedRect(track.adjusted(inset, inset, -inset, -inset), radius, radius);
    const qreal knob = h - 4;
    // For a 32 × 18 track the knob is 14 wide and travels 14, from 2 to 16, leaving a gap of 2 at
    // either end.
    const QRectF knobRect(track.left() + 2 + (w - knob - 4) * m_knob, track.top() + 2, knob, knob);
    p.setPen(knobEdge());
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(knobRect);
    if (showsFocusRing(this)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(focusColor(), 1.5));
        // With its pen the ring reaches 2.75 beyond the track, so the widget must be that much
        // larger on each side to show it whole.
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
}

} // namespace ludora
