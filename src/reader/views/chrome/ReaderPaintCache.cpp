/*
 * Paints a widget from a stored pixmap and redraws that pixmap when its key, device size or pixel
 * ratio changes. ReaderCachedText builds on it: paintEvent() packs what the text looks like into a
 * key, and the drawing callback, which lays out the lines, runs when the stored picture no longer
 * fits. Its size hint is remembered in the same way, and lines() reuses that measurement to skip a
 * layout.
 */
#include "reader/views/chrome/ReaderPaintCache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <QtMath>
#include <cmath>

namespace ludora {

void ReaderPaintCache::paint(QPainter& painter, const QWidget& widget, Key key,
                             const std::function<void(QPainter&)>& draw) {
    const qreal dpr = widget.devicePixelRatioF();
    // Rounded up so that a fraction of a device pixel is still covered: a width of 101 at ratio
    // 1.5 is 151.5 and gets 152 pixels.
    const QSize device(int(std::ceil(widget.width() * dpr)), int(std::ceil(widget.height() * dpr)));
    if (device.isEmpty())
        return;
    if (m_picture.isNull() || m_picture.size() != device || m_picture.devicePixelRatio() != dpr ||
        m_key != key) {
        m_picture = QPixmap(device);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        m_key = std::move(key);
        ++m_draws;
        QPainter p(&m_picture);
        draw(p);
    }
    painter.drawPixmap(QPointF(0, 0), m_picture);
}

ReaderCachedText::ReaderCachedText(Qt::Alignment alignment, QWidget* parent)
    : TextLabel(parent), m_alignment(alignment) {
    setAlignment(alignment);
}

bool ReaderCachedText::oneLine() const {
    return maxLines() == 1 && !text().isEmpty() && !text().contains(u'\n');
}

QSize ReaderCachedText::sizeHint() const {
    if (m_hint.lines != maxLines() || m_hint.text != text() || m_hint.font != textFont()) {
        m_hint = {text(), textFont(), maxLines(), {}};
        if (oneLine()) {
            // A page number: one line as tall as any, as wide as its
            // advance, measured once rather than laid out for the height too.
            m_hint.size = {qCeil(QFontMetricsF(textFont()).horizontalAdvance(text())) + 1,
                           textLineHeight(textFont())};
        } else {
            m_hint.size = TextLabel::sizeHint();
        }
    }
    return m_hint.size;
}

QStringList ReaderCachedText::lines() const {
    // One line given the room it asked for is the text itself: laying it
    // out again to find so costs as much as measuring it did.
    if (oneLine() && sizeHint().width() <= width())
        return {text().trimmed()};
    return linesForWidth(width());
}

void ReaderCachedText::paintEvent(QPaintEvent*) {
    if (text().isEmpty())
        return;
    QPainter p(this);
    const QColor color = currentColor();
    // The size and ratio are left out because paint() compares them itself, and the alignment
    // because it is set once, in the constructor.
    ReaderPaintCache::Key key{{double(color.rgba()), double(maxLines())}, text(), textFont()};
    m_look.paint(p, *this, std::move(key), [&](QPainter& look) {
        look.setRenderHint(QPainter::TextAntialiasing);
        look.setFont(textFont());
        look.setPen(color);
        const QStringList lines = this->lines();
        const int lh = textLineHeight(textFont());
        int y = 0;
        // Two lines of 15 in a height of 40 start at 5. With more lines than fit, y is negative
        // and the text is cut equally at both ends.
        if (m_alignment & Qt::AlignVCenter)
            y = (height() - static_cast<int>(lines.size()) * lh) / 2;
        const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
        for (const QString& line : lines) {
            look.drawText(QRect(0, y, width(), lh),
                          static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), line);
            y += lh;
        }
    });
}

} // namespace ludora
