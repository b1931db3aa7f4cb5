/*
 * Draws soft shadows by blurring a rounded shape once and reusing the pixmap. drawDropShadow()
 * asks shadowMask() for the mask, which comes from the pixmap cache or is painted, blurred and
 * stored there, and then places it with the colour's alpha as opacity. The mask depends on size,
 * corner, blur and pixel ratio but not on position or colour, so equal shapes share one.
 */
#include "components/Shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// One pass of a box blur over the alpha channel, along rows or columns.
void boxBlurAlpha(QImage& image, int radius, bool horizontal) {
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // Results are written back in place while the sliding sum still has to subtract the original
    // values, hence this copy of the line.
    std::vector<int> source(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> uchar* {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return image.scanLine(y) + ptrdiff_t(x) * 4 + 3; // alpha of ARGB32 on little-endian
        };
        for (int i = 0; i < length; ++i)
            source[static_cast<size_t>(i)] = *pixel(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? source[static_cast<size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            *pixel(i) = static_cast<uchar>(sum / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0)
                sum -= source[static_cast<size_t>(out)];
            if (in < length)
                sum += source[static_cast<size_t>(in)];
        }
    }
}

} // namespace

QPixmap shadowMask(QSizeF shape, qreal cornerRadius, qreal blur, qreal devicePixelRatio) {
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QString key = u"ludora-shadow|%1x%2|%3|%4|%5"_s.arg(shape.width())
                            .arg(shape.height())
                            .arg(cornerRadius)
                            .arg(blur)
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // Room for the blur to run out: with blur 6 at ratio 2, three passes of radius 6 reach 18
    // pixels and the pad is 24.
    const qreal pad = 2 * blur;
    const QSize device(qCeil((shape.width() + 2 * pad) * dpr), qCeil((shape.height() + 2 * pad) * dpr));
    if (device.isEmpty())
        return {};
    QImage image(device, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter ends with this block, before the blur writes to the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(pad, pad), shape), cornerRadius, cornerRadius);
        p.fillPath(path, Qt::black);
    }
    // Three box passes approximate a Gaussian of sigma ≈ blur / 2.
    const int box = qMax(0, qRound(blur * dpr / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurAlpha(image, box, true);
        boxBlurAlpha(image, box, false);
    }
    // Black with the blurred alpha, premultiplied for fast drawing.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba(0, 0, 0, qAlpha(row[x]));
    }
    QPixmap result = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    result.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, result);
    return result;
}

void drawDropShadow(QPainter& painter, const QRectF& shape, qreal cornerRadius, const QColor& color,
                    qreal blur, QPointF offset, qreal devicePixelRatio) {
    if (color.alpha() == 0 || shape.isEmpty())
        return;
    const QPixmap mask = shadowMask(shape.size(), cornerRadius, blur, devicePixelRatio);
    if (mask.isNull())
        return;
    const qreal pad = 2 * blur;
    painter.save();
    // Multiplied into the painter's own opacity, so the shadow of a fading shape fades along with
    // it. Only the alpha of `color` is used.
    painter.setOpacity(painter.opacity() * color.alphaF());
    // Takes the mask's padding off again: a shape at (8, 8) with blur 6 and offset (0, 2) puts the
    // mask at (-4, -2).
    painter.drawPixmap(shape.topLeft() + offset - QPointF(pad, pad), mask);
    painter.restore();
}

} // namespace ludora
