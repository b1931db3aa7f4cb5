/*
 * Lays out and paints a comic as a row: cover on the left, and beside it a text column centred on
 * the row's height. The column's height is worked out first from the fonts, the wrapped line and
 * the optional bar, and the parts are then drawn downwards from its top. The bar is placed from
 * the column's bottom instead, so painting and barRect() must use the same text, width and
 * measurements to agree.
 */
#include "components/ComicRow.h"

#include "components/ComicCard.h"
#include "components/CoverImage.h"
#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

QFont eyebrowFont() {
    QFont f = Palette::eyebrowFont();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return f;
}
QFont titleFont() {
    return Palette::font(15, QFont::DemiBold);
}
QFont lineFont() {
    return Palette::font(12.5);
}

constexpr int kPadX = 10;
constexpr int kGap = 14;
constexpr int kBarHeight = 5;

// Heights in logical pixels. `height` is the whole column including the gaps between its parts.
struct Column {
    int eyebrow, title, lines, bar, height;
};

Column columnFor(const QString& line, bool bar, int width) {
    Column c{};
    c.eyebrow = textLineHeight(eyebrowFont());
    c.title = textLineHeight(titleFont());
    // An empty line still reserves the height of one, so the title does not shift; longer text
    // takes two lines at most.
    c.lines = line.isEmpty()
                  ? textLineHeight(lineFont())
                  : int(elidedLines(line, lineFont(), width, 2).size()) * textLineHeight(lineFont());
    // The bar part is 4 of space plus the bar's 5, and another 3 separates it from the lines. Text
    // heights of 14, 20 and 16 give 56 without a bar and 68 with one.
    c.bar = bar ? 4 + kBarHeight : 0;
    c.height = c.eyebrow + 3 + c.title + 3 + c.lines + (bar ? 3 + c.bar : 0);
    return c;
}

} // namespace

QString ComicRow::lineText(const Comic& comic, const std::optional<QString>& line) {
    // A context line from the card code takes precedence; votes and status are the fallback, and
    // an empty status leaves out the dot as well.
    if (auto context = ComicCard::contextLine(comic, line))
        return *std::move(context);
    QString text = comic.votesText();
    if (!comic.status.isEmpty())
        text += u" \u00b7 "_s + comic.status;
    return text;
}

QString ComicRow::eyebrow(const Comic& comic) {
    return (comic.genres.isEmpty() ? u"Comic"_s : comic.genres.first()).toUpper();
}

std::optional<qreal> ComicRow::progress(const Comic& comic) {
    return ComicCard::progress(comic);
}

QRectF ComicRow::coverRect(const QRectF& row) {
    // In a row 100 high at the origin the cover spans 10 to 66 across and 8 to 92 down, so the
    // text starts at 80.
    return {row.left() + kPadX, row.center().y() - kCoverSize.height() / 2.0, qreal(kCoverSize.width()),
            qreal(kCoverSize.height())};
}

QRectF ComicRow::barRect(const QRectF& row) const {
    if (!progress(comic))
        return {};
    const qreal x = coverRect(row).right() + kGap;
    // A row 300 wide leaves 210 for text. Very narrow rows are held at 1, so the width never
    // reaches zero or below.
    const int width = qMax(1, int(row.right() - kPadX - x));
    const Column c = columnFor(lineText(comic, line), true, width);
    // The bar ends where the column ends. With a column of 68 centred at 50, it runs from 79 to
    // 84.
    const qreal top = row.center().y() - c.height / 2.0 + c.height - kBarHeight;
    return {x, top, std::min<qreal>(width, kMaxBarWidth), qreal(kBarHeight)};
}

void ComicRow::paint(QPainter& painter, const QRectF& row, const Look& look) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (look.hover) {
        QPainterPath background;
        background.addRoundedRect(row, kRadius, kRadius);
        painter.fillPath(background, Palette::surface2());
    }
    if (look.focused) {
        painter.setPen(QPen(Palette::accent(), 2));
        // The outline is 2 wide and centred on its path, so moving the path in by 1 keeps it
        // inside the row.
        painter.drawRoundedRect(row.adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
    // Set after the hover background and focus outline, which keep their full strength while the
    // contents dim. It multiplies the painter's opacity, so a fade set by the caller is kept.
    if (look.pressed)
        painter.setOpacity(painter.opacity() * 0.8);

    const QRectF cover = coverRect(row);
    CoverImage::paintOverPlaceholder(painter, cover, look.cover, look.coverOpacity, kCoverRadius,
                                     look.devicePixelRatio);

    const qreal x = cover.right() + kGap;
    const int width = qMax(1, int(row.right() - kPadX - x));
    const QString text = lineText(comic, line);
    const auto fraction = progress(comic);
    // Whether a bar exists affects the height, and so where the eyebrow starts, even though the
    // bar is drawn last.
    const Column c = columnFor(text, fraction.has_value(), width);
    qreal y = row.center().y() - c.height / 2.0;
    const auto flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    painter.setFont(eyebrowFont());
    painter.setPen(Palette::accent());
    const QFontMetricsF eyebrowMetrics(eyebrowFont());
    painter.drawText(QRectF(x, y, width, c.eyebrow), flags,
                     eyebrowMetrics.elidedText(eyebrow(comic), Qt::ElideRight, width));
    y += c.eyebrow + 3;

    painter.setFont(titleFont());
    painter.setPen(Palette::ink());
    painter.drawText(QRectF(x, y, width, c.title), flags,
                     QFontMetricsF(titleFont()).elidedText(comic.title, Qt::ElideRight, width));
    y += c.title + 3;

    painter.setFont(lineFont());
    painter.setPen(Palette::ink2());
    const int lh = textLineHeight(lineFont());
    for (const QString& l : elidedLines(text, lineFont(), width, 2)) {
        painter.drawText(QRectF(x, y, width, lh), flags, l);
        y += lh;
    }

    if (fraction) {
        const QRectF track = barRect(row);
        QColor trackColor = Palette::ink3();
        trackColor.setAlphaF(0.22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(trackColor);
        painter.drawRoundedRect(track, kBarHeight / 2.0, kBarHeight / 2.0);
        // Progress of 0 shows the empty track alone. At 0.25 a track of 280 gets a fill of 70.
        if (*fraction > 0) {
            painter.setBrush(Palette::accent());
            painter.drawRoundedRect(
                QRectF(track.topLeft(), QSizeF(track.width() * *fraction, track.height())), kBarHeight / 2.0,
                kBarHeight / 2.0);
        }
    }
    // Undoes the opacity, font, pen, brush and render hints set above, so the next item painted
    // starts from the caller's state.
    painter.restore();
}

} // namespace ludora
