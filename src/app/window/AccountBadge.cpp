/*
 * Paints a round badge in two layers: a ring that appears on hover or keyboard focus, and a disc
 * whose content depends on the stored name. The setter and the hover events only change a field
 * and ask for a repaint, and paintEvent() derives the rest from those fields and the current
 * palette.
 */
#include "app/window/AccountBadge.h"

#include "components/Icons.h"
#include "components/Palette.h"
#include "service/TextFunctions.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ludora {

AccountBadge::AccountBadge(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(u"Account"_s);
    setAccessibleName(u"Account"_s);
    setFixedSize(sizeHint());
}

void AccountBadge::setName(const QString& name) {
    // The toolbar passes the name on each state change, so an equal name must not cost a repaint.
    if (name == m_name)
        return;
    m_name = name;
    update();
}

std::optional<QString> AccountBadge::initial(const QString& name) {
    const QString trimmed = trimSpacesAndTabs(name);
    if (trimmed.isEmpty())
        return std::nullopt;
    // For example, "  anna" gives "A".
    return leftCharacters(trimmed, 1).toUpper();
}

void AccountBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The widget is 32 wide and the disc 24, which leaves 4 pixels on each side. The ring grows
    // the circle by 2 and its 2-pixel pen reaches 1 further, so it ends 3 pixels out and is not
    // clipped.
    const QRectF circle((width() - kSize) / 2.0, (height() - kSize) / 2.0, kSize, kSize);
    if (m_hover || hasFocus()) {
        QColor ring = Palette::accent();
        ring.setAlphaF(0.35);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }
    p.setPen(Qt::NoPen);
    const auto letter = initial(m_name);
    if (letter) {
        p.setBrush(Palette::accent());
        p.drawEllipse(circle);
        p.setPen(Palette::onAccent());
        p.setFont(Palette::font(12, QFont::Bold));
        p.drawText(circle, Qt::AlignCenter, *letter);
    } else {
        p.setBrush(Palette::surface3());
        p.drawEllipse(circle);
        const int symbol = 11;
        const QPixmap person = Icons::pixmap(u"person.fill"_s, symbol, Palette::ink2(), devicePixelRatioF());
        p.drawPixmap(QPointF(circle.center().x() - symbol / 2.0, circle.center().y() - symbol / 2.0), person);
    }
}

void AccountBadge::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AccountBadge::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace ludora
