/*
 * Lays out items in wrapping lines. The arithmetic sits in two static functions, measure() for the
 * total size and place() for the positions, and the QLayout overrides feed them the size hints of
 * the items that are not empty. Both must break lines by the same rule, or the height promised by
 * heightForWidth() would not match what setGeometry() places.
 */
#include "components/FlowLayout.h"

#include <QWidget>
#include <cmath>
#include <limits>

namespace ludora {

FlowLayout::FlowLayout(QWidget* parent, qreal spacing) : QLayout(parent), m_spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items, and takeAt(0) returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSizeF FlowLayout::measure(const QList<QSizeF>& sizes, qreal spacing, std::optional<qreal> proposedWidth) {
    const qreal limit = proposedWidth.value_or(std::numeric_limits<qreal>::infinity());
    qreal x = 0, h = 0, y = 0, widest = 0;
    for (const QSizeF& size : sizes) {
        // The first item of a line is never wrapped, so one wider than the limit gets a line to
        // itself. With widths of 50, spacing 8 and limit 120, two items fit (58 + 50 = 108) and
        // the third wraps (116 + 50 = 166).
        if (x > 0 && x + size.width() > limit) {
            y += h + spacing;
            x = 0;
            h = 0;
        }
        x += size.width() + spacing;
        widest = std::max(widest, x);
        h = std::max(h, size.height());
    }
    return {std::isfinite(limit) ? limit : widest, y + h};
}

QList<QPointF> FlowLayout::place(const QList<QSizeF>& sizes, qreal spacing, const QRectF& bounds) {
    QList<QPointF> points;
    points.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), h = 0;
    for (const QSizeF& size : sizes) {
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            y += h + spacing;
            x = bounds.left();
            h = 0;
        }
        points << QPointF(x, y);
        x += size.width() + spacing;
        h = std::max(h, size.height());
    }
    return points;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items << item;
    invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Ownership passes to the caller.
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSizeF> FlowLayout::itemSizes() const {
    QList<QSizeF> sizes;
    sizes.reserve(m_items.size());
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        sizes << QSizeF(item->sizeHint());
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // Margins come off the width here and go back onto the height below, matching the inner
    // rectangle that setGeometry() fills.
    const QSizeF size = measure(itemSizes(), m_spacing, qreal(width - m.left() - m.right()));
    return qCeil(size.height()) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const QSizeF size = measure(itemSizes(), m_spacing, std::nullopt);
    return QSize(qCeil(size.width()), qCeil(size.height())).grownBy(m);
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item, each item then on its own line.
    QSize widest;
    for (const QSizeF& s : itemSizes())
        widest = widest.expandedTo(QSize(qCeil(s.width()), qCeil(s.height())));
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRectF inner = QRectF(rect).marginsRemoved(QMarginsF(contentsMargins()));
    // Kept in step with sizes and points, so one index addresses the same item in all three;
    // hidden items take no place.
    QList<QLayoutItem*> shown;
    QList<QSizeF> sizes;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        shown << item;
        sizes << QSizeF(item->sizeHint());
    }
    const QList<QPointF> points = place(sizes, m_spacing, inner);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown.at(i)->setGeometry(QRect(points.at(i).toPoint(), sizes.at(i).toSize()));
}

} // namespace ludora
