/*
 * Draws and sizes two kinds of button, a capsule with a title and optional symbol, and a round one
 * with a symbol or short text. PillButton leaves measuring and painting to PillButtonStyle and
 * adds an animated press value, while GhostButton paints itself. Both register with one shared
 * event filter that notes how focus arrived, and paint a focus ring only when it came from the
 * keyboard. Both repaint when Appearance changes, because colours are looked up at paint time.
 */
#include "components/ButtonStyles.h"

#include "components/Icons.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr auto kKeyboardFocus = "ludoraKeyboardFocus";

// Qt tells the reason for a focus change only in the event, so it is stored on the widget as a
// property that paint code can read later.
class KeyboardFocusFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus gained by Tab, Shift+Tab or a shortcut counts as keyboard focus. A click or a
            // setFocus() call with another reason sets the property to false.
            watched->setProperty(kKeyboardFocus, reason == Qt::TabFocusReason ||
                                                     reason == Qt::BacktabFocusReason ||
                                                     reason == Qt::ShortcutFocusReason);
        } else if (event->type() == QEvent::FocusOut) {
            watched->setProperty(kKeyboardFocus, false);
        }
        // The filter only watches; returning true would keep the focus event from the widget.
        return false;
    }
};

} // namespace

void trackKeyboardFocus(QWidget* widget) {
    // One filter serves all widgets and belongs to the application object, so that object has to
    // exist before the first call.
    static auto* filter = new KeyboardFocusFilter(QCoreApplication::instance());
    widget->installEventFilter(filter);
}

bool showsFocusRing(const QWidget* widget) {
    // A widget that was never tracked has no such property, which reads as false, so it shows no
    // ring.
    return widget->hasFocus() && widget->property(kKeyboardFocus).toBool();
}

QFont PillButtonStyle::font() const {
    return Palette::font(compact ? 12 : 13, QFont::DemiBold);
}

QColor PillButtonStyle::foreground() const {
    const bool dark = alwaysDark || Palette::isDark();
    // The danger colour is for the text of a plain pill; a prominent one keeps the on-accent
    // colour, since its fill is the accent either way.
    if (destructive && !prominent)
        return Palette::color(Palette::Role::danger, dark);
    return Palette::color(prominent ? Palette::Role::onAccent : Palette::Role::ink, dark);
}
void PillButtonStyle::paintFocusRing(QPainter& p, const QRectF& rect) const {
    const bool dark = alwaysDark || Palette::isDark();
    p.save();
    p.setOpacity(1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the inset keeps the ring inside the button. For a
    // prominent pill, inset 2.5 and width 2 cover 1.5 to 3.5 pixels from the edge, leaving a rim
    // of accent outside the ring.
    const qreal inset = prominent ? 2.5 : 1;
    p.setPen(QPen(Palette::color(prominent ? Palette::Role::onAccent : Palette::Role::accent, dark),
                  prominent ? 2 : 1.5));
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.restore();
}

QColor PillButtonStyle::fill() const {
    const bool dark = alwaysDark || Palette::isDark();
    return Palette::color(prominent ? Palette::Role::accent : Palette::Role::surface2, dark);
}
QColor PillButtonStyle::stroke() const {
    return prominent ? QColor(Qt::transparent)
                     : Palette::color(Palette::Role::line, alwaysDark || Palette::isDark());
}

QSize PillButtonStyle::sizeFor(const QString& title, const QString& symbol) const {
    const QFontMetricsF metrics(font());
    // Measured with the same font and mnemonic flag as paint() uses; if they differed, the title
    // could be cut or sit off centre.
    int w = qCeil(metrics.size(Qt::TextHideMnemonic, title).width()) + 2 * horizontalPadding();
    if (!symbol.isEmpty())
        w += symbolSize() + kSymbolGap;
    const int h = qMax(minimumHeight(), qCeil(metrics.height()));
    // The width is at least the height, so a very short title gives a circle: 20 wide and 30 high
    // becomes 30 by 30.
    return {qMax(w, h), h};
}

void PillButtonStyle::paint(QPainter& painter, const QRectF& rect, const QString& title, qreal press,
                            bool enabled, const QString& symbol) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies the painter's opacity instead of replacing it, so a caller that is already fading
    // the button keeps its effect.
    if (!enabled)
        painter.setOpacity(painter.opacity() * 0.5);
    // Shrinks around the centre while pressed.
    const qreal scale = 1.0 - 0.02 * press;
    const QPointF c = rect.center();
    // Scaling works from the origin, so the centre is moved there and back. At full press the
    // factor is 0.98, which makes a button 100 wide appear 98 wide.
    painter.translate(c);
    painter.scale(scale, scale);
    painter.translate(-c);

    // Half a pixel on each side keeps the 1 pixel outline within the rectangle.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(r, radius, radius);
    QColor f = fill();
    // Fades the fill to 80 percent of its own alpha at full press, while the outline and title
    // keep theirs.
    f.setAlphaF(float(f.alphaF() * (1.0 - 0.2 * press)));
    painter.fillPath(capsule, f);
    if (!prominent) {
        QPen pen(stroke(), 1);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawPath(capsule);
    }
    painter.setFont(font());
    painter.setPen(foreground());
    if (symbol.isEmpty()) {
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, title);
    } else {
        // The symbol and the title centred together.
        const int side = symbolSize();
        const qreal textWidth = QFontMetricsF(font()).size(Qt::TextHideMnemonic, title).width();
        // Symbol, gap and title are treated as one block. With a side of 16, a gap of 6 and a
        // title 58 wide, the block is 80, so around a centre at 100 it starts at 60 and the title
        // at 82.
        const qreal x = rect.center().x() - (side + kSymbolGap + textWidth) / 2;
        const QPixmap icon = Icons::pixmap(symbol, side, foreground(), painter.device()->devicePixelRatioF());
        painter.drawPixmap(QPointF(x, rect.center().y() - side / 2.0), icon);
        // The extra pixel of width gives the title room for rounding.
        const QRectF text(x + side + kSymbolGap, rect.top(), textWidth + 1, rect.height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                         title);
    }
    painter.restore();
}

PillButton::PillButton(const QString& title, PillButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), m_style(style) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    m_animation.setDuration(120);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    // m_press runs from 0 to 1, and every step repaints with the new value.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_press = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void PillButton::setStyle(PillButtonStyle style) {
    m_style = style;
    // The new style may have another font or padding, so the layout must ask for sizeHint() again;
    // update() alone would only repaint at the old size.
    updateGeometry();
    update();
}

void PillButton::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    updateGeometry();
    update();
}

void PillButton::animatePress(bool down) {
    m_animation.stop();
    // Starts from the value now on screen, so a quick release does not jump: let go at 0.4, the
    // press runs from 0.4 back to 0.
    m_animation.setStartValue(m_press);
    m_animation.setEndValue(down ? 1.0 : 0.0);
    m_animation.start();
}

QSize PillButton::sizeHint() const {
    return m_style.sizeFor(text(), m_symbol);
}

void PillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_style.paint(p, QRectF(rect()), text(), m_press, isEnabled(), m_symbol);
    if (showsFocusRing(this))
        m_style.paintFocusRing(p, QRectF(rect()));
}

// Clicks count only inside the capsule, so the empty corners of the rectangle do not press the
// button.
bool PillButton::hitButton(const QPoint& pos) const {
    QPainterPath capsule;
    const QRectF r(rect());
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return capsule.contains(QPointF(pos));
}

void PillButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

GhostButton::GhostButton(QString symbol, GhostButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_style(style) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached by Tab but not by clicking, so a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void GhostButton::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    update();
}

void GhostButton::setStyle(GhostButtonStyle style) {
    m_style = style;
    updateGeometry();
    update();
}

void GhostButton::setSymbolSize(int pixels) {
    // At least 1 pixel, so zero or a negative size cannot reach the icon drawing.
    m_symbolSize = qMax(1, pixels);
    updateGeometry();
    update();
}

QSize GhostButton::sizeHint() const {
    // Leaves 2 pixels around the symbol: with a style size of 28, a symbol of 16 gives 28 and one
    // of 30 gives 34. A text label can widen the button but not raise it.
    int side = qMax(m_style.size, m_symbolSize + 4);
    if (m_symbol.isEmpty() && !text().isEmpty()) {
        const QFontMetrics metrics(Palette::font(14, QFont::Medium));
        side = qMax(side, metrics.horizontalAdvance(text()) + 8);
    }
    return {side, qMax(m_style.size, m_symbolSize + 4)};
}

void GhostButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal opacity = circleOpacity();
    const QRectF r(rect());
    // The circle takes the shorter side, so a button stretched to 60 by 28 by its text still gets
    // a centred circle of 28.
    const qreal d = qMin(r.width(), r.height());
    const QRectF circle(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    if (opacity > 0) {
        QColor fill = Palette::surface3();
        fill.setAlphaF(float(fill.alphaF() * opacity));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
    }
    // Set after the circle is drawn, so being disabled dims the symbol or text but not the circle
    // behind it.
    if (!isEnabled())
        p.setOpacity(0.5);
    const QColor tint = Palette::color(m_style.tint);
    if (!m_symbol.isEmpty()) {
        const QPixmap icon = Icons::pixmap(m_symbol, m_symbolSize, tint, devicePixelRatioF());
        const QPointF at(r.center().x() - m_symbolSize / 2.0, r.center().y() - m_symbolSize / 2.0);
        p.drawPixmap(at, icon);
    } else {
        p.setFont(Palette::font(14, QFont::Medium));
        p.setPen(tint);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (showsFocusRing(this)) {
        // Undoes the dimming above, so that the ring is drawn at full strength.
        p.setOpacity(1);
        p.setPen(QPen(Palette::accent(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}

bool GhostButton::hitButton(const QPoint& pos) const {
    const QRectF r(rect());
    const qreal d = qMin(r.width(), r.height());
    const QPointF delta = QPointF(pos) - r.center();
    // Compares squared distances, which avoids a square root. With d 32 the limit is 256: a point
    // 10 right and 10 down gives 200 and hits, 12 and 12 gives 288 and misses.
    return delta.x() * delta.x() + delta.y() * delta.y() <= d * d / 4;
}

void GhostButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GhostButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace ludora
