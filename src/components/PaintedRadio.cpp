/*
 * Draws the whole control by hand from one fetch of the colour callback per paint, while checked
 * state, clicks and keys stay with QRadioButton. sizeHint and paintEvent rely on the same kRing
 * and kGap, so a layout change in one needs its match in the other.
 */
#include "components/PaintedRadio.h"

#include "components/ButtonStyles.h"

#include <QPainter>

namespace ludora {

PaintedRadio::PaintedRadio(const QString& title, std::function<Colors()> colors, QWidget* parent)
    : QRadioButton(title, parent), m_colors(std::move(colors)) {
    setCursor(Qt::PointingHandCursor);
    trackKeyboardFocus(this);
}

QSize PaintedRadio::sizeHint() const {
    const QFontMetrics metrics(font());
    // The text starts at 1 + 16 + 8 = 25, so this width leaves it one spare pixel; the height
    // keeps two above and below the ring for the focus ring.
    return {kRing + kGap + metrics.horizontalAdvance(text()) + 2, std::max(kRing + 4, metrics.height() + 4)};
}

void PaintedRadio::paintEvent(QPaintEvent*) {
    const Colors colors = m_colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF ring(1, (height() - kRing) / 2.0, kRing, kRing);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.chosen);
        p.drawEllipse(ring);
        p.setBrush(colors.dot);
        p.drawEllipse(ring.center(), 3, 3);
    } else {
        p.setPen(QPen(colors.ring, 1.2));
        p.setBrush(colors.well);
        p.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (showsFocusRing(this)) {
        p.setPen(QPen(colors.focus, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring.adjusted(-2, -2, 2, 2));
    }
    p.setPen(colors.text);
    p.setFont(font());
    p.drawText(QRectF(ring.right() + kGap, 0, width() - ring.right() - kGap, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, text());
}

} // namespace ludora
