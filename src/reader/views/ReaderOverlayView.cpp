/*
 * Maps marks given on the whole page picture through the crop into overlay points, then paints
 * them and finds the badge under a point. Changing the items or the crop clears the size the text
 * was fitted for, and the next draw fits it again before painting. Fitting and painting share
 * rectFor and the same insets, and badge painting and hit testing share badgeRect, so what is
 * measured or clicked matches what is seen.
 */
#include "reader/views/ReaderOverlayView.h"

#include "reader/views/ReaderColors.h"
#include "service/TextFunctions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ludora {

namespace {

constexpr double kBlankRadius = 10;
// A blank that maps to less than 12 x 8 points is not painted at all.
constexpr double kBlankMinWidth = 12;
constexpr double kBlankMinHeight = 8;
// Shrinking stops at the first trial size at or below this, whether or not the text fits.
constexpr double kSmallestText = 7;

QColor rgba(int r, int g, int b, double alpha = 1) {
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

// The rectangle is practically endless downwards, so the height returned is that of the text
// wrapped at this width.
QRectF measureText(const QFont& font, double width, const QString& text) {
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, text);
}

} // namespace

bool ReaderOverlayView::setItems(const ReaderOverlayItems& items) {
    if (items == m_items)
        return false;
    m_items = items;
    // A default QSizeF is -1 x -1, which matches no real overlay size. Without this, a new list of
    // the same length would keep the old list's text sizes.
    m_fittedFor = QSizeF();
    return true;
}

bool ReaderOverlayView::setCrop(const Box& crop) {
    if (crop == m_crop)
        return false;
    m_crop = crop;
    m_fittedFor = QSizeF();
    return true;
}

QRectF ReaderOverlayView::rectFor(const Box& box, QSizeF size) const {
    // The floor keeps an empty crop from dividing by zero. With a crop from 0.1 to 0.9 and a width
    // of 400, a box from 0.3 to 0.5 starts at 0.2 / 0.8 x 400 = 100 and is 100 wide. Boxes outside
    // the crop are not clipped, but an inverted one gets zero size.
    const double cw = std::max(m_crop.r - m_crop.l, 0.01);
    const double ch = std::max(m_crop.b - m_crop.t, 0.01);
    const double W = size.width();
    const double H = size.height();
    return {(box.l - m_crop.l) / cw * W, (box.t - m_crop.t) / ch * H, std::max(0.0, (box.r - box.l) / cw * W),
            std::max(0.0, (box.b - box.t) / ch * H)};
}

QRectF ReaderOverlayView::badgeRect(const ReaderOverlayItem& item, QSizeF size) const {
    const QRectF R = rectFor(item.box, size);
    // The width is estimated from the character count, with at least three counted: "12" gives 8 x
    // 3 + 18 = 42. In a 300-point overlay, a box ending at 310 puts that badge at 300 - 6 - 42 =
    // 252.
    const double w = 8.0 * static_cast<double>(std::max<qsizetype>(characterCount(item.text), 3)) + 18;
    const double x = std::max(0.0, std::min(size.width(), R.right()) - 6 - w);
    return {x, R.top() + 6, w, 22.0};
}

std::optional<int> ReaderOverlayView::badgeAt(QPointF point, QSizeF size) const {
    for (const ReaderOverlayItem& item : m_items) {
        if (item.kind != ReaderOverlayKind::badge)
            continue;
        // The margin makes the 22-point-high badge a 30-point-high target.
        if (badgeRect(item, size).adjusted(-4, -4, 4, 4).contains(point))
            return item.tag;
    }
    return std::nullopt;
}

double ReaderOverlayView::fittedTextSize(const QString& text, QSizeF box, double* measuredHeight) {
    // A box 200 wide starts at 17, then tries 16.5, 16 and so on. The height handed back belongs
    // to the last size tried and may still exceed the box, which is how drawBlankText knows to cut
    // the text.
    double s = std::clamp(box.width() * 0.085, 9.0, 18.0);
    double height = 0;
    for (;;) {
        height = measureText(ReaderColors::font(s, QFont::Bold), box.width(), text).height();
        if (box.height() >= height || s <= kSmallestText)
            break;
        s -= 0.5;
    }
    if (measuredHeight)
        *measuredHeight = height;
    return s;
}

void ReaderOverlayView::fit(QSizeF size) const {
    if (m_fittedFor == size && m_fitted.size() == size_t(m_items.size()))
        return;
    m_fittedFor = size;
    // One slot per item, at the same index. Slots left at size 0 make drawBlankText draw nothing.
    m_fitted.assign(size_t(m_items.size()), Fitted{});
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ReaderOverlayItem& item = m_items[i];
        if (item.kind != ReaderOverlayKind::clear)
            continue;
        // These insets must equal the ones draw passes to drawBlankText, or the text would be
        // fitted to another rectangle than it is drawn in.
        const QRectF T = rectFor(item.box, size).adjusted(4, 3, -4, -3);
        if (T.width() <= 2 || T.height() <= 2)
            continue;
        Fitted& f = m_fitted[size_t(i)];
        f.size = fittedTextSize(item.text, T.size(), &f.height);
    }
}

void ReaderOverlayView::draw(QPainter& painter, QSizeF size) const {
    if (m_items.isEmpty())
        return;
    fit(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ReaderOverlayItem& item = m_items[i];
        const QRectF R = rectFor(item.box, size);
        switch (item.kind) {
        case ReaderOverlayKind::clear: {
            if (R.width() < kBlankMinWidth || R.height() < kBlankMinHeight)
                break;
            QPainterPath path;
            path.addRoundedRect(R, kBlankRadius, kBlankRadius);
            painter.fillPath(path, rgba(255, 253, 245, 0.98));
            drawBlankText(painter, R.adjusted(4, 3, -4, -3), item.text, m_fitted[size_t(i)]);
            break;
        }
        case ReaderOverlayKind::ring: {
            painter.setPen(QPen(rgba(255, 209, 102), 3));
            painter.setBrush(Qt::NoBrush);
            // The 3-point stroke is centred 6 points outside the box, so it covers 4.5 to 7.5
            // points out and leaves the content clear.
            painter.drawRoundedRect(R.adjusted(-6, -6, 6, 6), 14, 14);
            break;
        }
        case ReaderOverlayKind::badge: {
            const QRectF b = badgeRect(item, size);
            QPainterPath path;
            // The radius is half the badge's height of 22, which gives round ends.
            path.addRoundedRect(b, 11, 11);
            painter.fillPath(path, rgba(17, 22, 40, 0.88));
            painter.setPen(Qt::white);
            painter.setFont(ReaderColors::font(12, QFont::Bold));
            painter.drawText(b, Qt::AlignCenter | Qt::TextSingleLine, item.text);
            break;
        }
        case ReaderOverlayKind::label: {
            // A fixed 36 x 28 pill centred on the box, whatever the box's size: a centre of (100,
            // 50) puts its corner at (82, 36).
            const QRectF pill(R.center().x() - 18, R.center().y() - 14, 36, 28);
            QPainterPath path;
            path.addRoundedRect(pill, 8, 8);
            painter.fillPath(path, rgba(17, 22, 40, 0.88));
            painter.setPen(Qt::white);
            painter.setFont(ReaderColors::font(16, QFont::Bold));
            painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, item.text);
            break;
        }
        case ReaderOverlayKind::outline: {
            QPainterPath path;
            path.addRoundedRect(R, 4, 4);
            painter.fillPath(path, rgba(255, 112, 89, 0.1));
            painter.setPen(QPen(rgba(255, 112, 89), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            break;
        }
        }
    }
    painter.restore();
}

void ReaderOverlayView::drawBlankText(QPainter& painter, const QRectF& T, const QString& text,
                                      const Fitted& fitted) const {
    if (T.width() <= 2 || T.height() <= 2 || fitted.size <= 0)
        return;
    const QFont font = ReaderColors::font(fitted.size, QFont::Bold);
    // Centres the text vertically: a height of 40 in a box of 60 starts 10 down. Text taller than
    // the box starts at its top and gets the box's full height.
    const QRectF area(T.left(), T.top() + std::max(0.0, (T.height() - fitted.height) / 2), T.width(),
                      std::min(std::ceil(fitted.height) + 1, T.height()));
    painter.setPen(QColor(17, 17, 17));
    painter.setFont(font);
    if (fitted.height <= T.height()) {
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    // Even the smallest size does not fit: the lines that do, the last one
    // cut with an ellipsis.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    QList<QTextLine> lines;
    // createLine returns an invalid line once the text is used up. Each line is placed below the
    // previous one, relative to the layout's own origin.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines[i];
        const bool lastVisible =
            i + 1 < lines.size() && lines[i + 1].position().y() + lines[i + 1].height() > area.height();
        // The first line is drawn even when it alone is too tall, so the blank is not left empty.
        if (line.position().y() + line.height() > area.height() && i > 0)
            break;
        if (lastVisible) {
            // Takes all the text from this line on, not just the line, so that it overflows and
            // gets its ellipsis; simplified() turns line breaks into spaces for the single-line
            // draw.
            const QString rest = text.mid(line.textStart());
            const QString cut = metrics.elidedText(rest.simplified(), Qt::ElideRight, area.width());
            painter.drawText(
                QRectF(area.left(), area.top() + line.position().y(), area.width(), line.height()),
                Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, cut);
            break;
        }
        line.draw(&painter, area.topLeft());
    }
}

} // namespace ludora
