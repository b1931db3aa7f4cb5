/*
 * Paints three kinds of button by hand on QAbstractButton, which supplies the click, key and
 * pressed handling. Each paintEvent() reads isDown() for the pressed look and showsFocusRing() for
 * the keyboard mark, after the constructor has called trackKeyboardFocus(). Size hints and paint
 * code use the same metrics and constants, so a change to one needs the same change in the other.
 * The link and the round button keep the colours they were built with; the capsule asks its style
 * while painting and repaints when the appearance changes.
 */
#include "comments/CommentWidgets.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"

#include <QPainter>

namespace ludora {

LinkButton::LinkButton(const QString& title, const QFont& font, QColor color, QWidget* parent)
    : QAbstractButton(parent), m_color(color) {
    setText(title);
    setFont(font);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Maximum, with a minimum hint equal to the size hint, keeps the button as wide as its
    // content, so empty space beside a link takes no clicks.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    trackKeyboardFocus(this);
}

void LinkButton::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    // The symbol changes the size hint, so the layout has to ask again; update() covers the case
    // where the size stays the same.
    updateGeometry();
    update();
}

int LinkButton::symbolWidth() const {
    // The symbol at the text's height and a gap after it.
    return m_symbol.isEmpty() ? 0 : QFontMetrics(font()).height() + 5;
}

// The extra 4 and 2 are the margins paintEvent() takes off: 2 left and right, 1 above and below.
// With a symbol, a title 60 wide and 16 high gives 21 + 60 + 4 = 85 by 18.
QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {symbolWidth() + metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = m_color;
    if (isDown())
        c.setAlphaF(0.7f);
    const int lead = symbolWidth();
    if (lead > 0) {
        // Takes off the gap that symbolWidth() added: a lead of 21 leaves a symbol of 16.
        const int size = lead - 5;
        const QPixmap icon = Icons::pixmap(m_symbol, size, c, devicePixelRatioF());
        p.drawPixmap(QPointF(2, (height() - size) / 2.0), icon);
    }
    p.setPen(c);
    p.setFont(font());
    p.drawText(rect().adjusted(2 + lead, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text());
    if (showsFocusRing(this) || underMouse()) {
        const QFontMetrics metrics(font());
        const int y = rect().center().y() + metrics.ascent() / 2 + 2;
        p.fillRect(QRect(2 + lead, y, metrics.horizontalAdvance(text()), 1), c);
    }
}

RoundSymbolButton::RoundSymbolButton(QString symbol, int side, int symbolSize, QColor tint, QColor hoverFill,
                                     QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_side(side), m_symbolSize(symbolSize),
      m_tint(tint), m_hoverFill(hoverFill) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
}

void RoundSymbolButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundSymbolButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RoundSymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the smoothed edge of the circle is not cut off by the
    // widget's border.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_hover || isDown()) {
        QColor fill = m_hoverFill;
        // Scales the fill's own alpha rather than replacing it: a fill at 0.2 shows at 0.14 under
        // the pointer and at 0.2 while pressed.
        fill.setAlphaF(fill.alphaF() * (isDown() ? 1.0f : 0.7f));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(r);
    }
    if (showsFocusRing(this)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_tint, 1.5));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
    const QPixmap icon = Icons::pixmap(m_symbol, m_symbolSize, m_tint, devicePixelRatioF());
    p.drawPixmap(QPointF(r.center().x() - m_symbolSize / 2.0, r.center().y() - m_symbolSize / 2.0), icon);
}

} // namespace ludora

namespace ludora {

IconPillButton::IconPillButton(QString symbol, const QString& title, PillButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_style(style) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    // The colours are looked up in paintEvent(), so a repaint is enough.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize IconPillButton::sizeHint() const {
    const QSize label = m_style.sizeFor(text());
    return {label.width() + kIcon + kGap, label.height()};
}

bool IconPillButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void IconPillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The style gets an empty title because symbol and text are drawn below as one centred group.
    m_style.paint(p, QRectF(rect()), QString(), isDown() ? 1.0 : 0.0, isEnabled());
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QColor ink = m_style.foreground();
    const QFontMetrics metrics(m_style.font());
    const int contentWidth = kIcon + kGap + metrics.horizontalAdvance(text());
    // With a width of 140 and a text of 60, the group is 14 + 6 + 60 = 80 wide, starts at 30, and
    // its text at 50.
    const int left = (width() - contentWidth) / 2;
    p.drawPixmap(QPointF(left, (height() - kIcon) / 2.0),
                 Icons::pixmap(m_symbol, kIcon, ink, devicePixelRatioF()));
    p.setFont(m_style.font());
    p.setPen(ink);
    p.drawText(QRect(left + kIcon + kGap, 0, width() - left - kIcon - kGap, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, text());
    if (showsFocusRing(this)) {
        // Undoes the dimming of a disabled button, so that the ring is drawn at full strength.
        p.setOpacity(1);
        p.setPen(QPen(Palette::accent(), 1.5));
        p.setBrush(Qt::NoBrush);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
}

} // namespace ludora
