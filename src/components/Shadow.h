#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace ludora {

// A soft shadow under a rounded shape, drawn from a cached blurred pixmap so
// that cards and overlays need no graphics effect. `blur` is the shadow's
// radius in device-independent pixels, `color` carries its opacity.
void drawDropShadow(QPainter& painter, const QRectF& shape, qreal cornerRadius, const QColor& color,
                    qreal blur, QPointF offset, qreal devicePixelRatio = 1.0);

// The blurred alpha mask behind drawDropShadow: the shape's size plus
// 2 × blur on every side, in black. Cached by size.
QPixmap shadowMask(QSizeF shape, qreal cornerRadius, qreal blur, qreal devicePixelRatio);

} // namespace ludora
