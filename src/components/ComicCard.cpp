/*
 * Derives the texts of a comic card from its data and draws the card with a painter. The measuring
 * methods and paint go through the same layout helpers, so reported lines and rectangles agree
 * with the drawing. Shaped texts and the cover's frame are cached, the texts for the GUI thread
 * and the frames in QPixmapCache. Painting starts with the shadow and the cover, goes on to the
 * badge, progress bar and focus ring, and ends with the texts, which stay in place while the cover
 * lifts.
 */
#include "components/ComicCard.h"

#include "components/CoverImage.h"
#include "components/HoverLift.h"
#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStaticText>
#include <QThread>
#include <charconv>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
QFont titleFont() {
    return Palette::font(13, QFont::DemiBold);
}
QFont detailFont() {
    return Palette::font(11.5);
}
QFont badgeFont() {
    return Palette::font(11, QFont::Bold);
}

// A card's texts shaped and cut into lines once: painting them again only
// draws the glyphs. Colours are the pen's at paint time, so a palette change
// needs nothing here; a new font or family lays them out again.
struct LaidLine {
    QString text;
    QStaticText shaped;
};
struct LaidText {
    QFont title, detail, badge; // what they were laid out in
    std::vector<LaidLine> titleLines, detailLines;
    QStaticText badgeText;
    QSizeF badgeSize;
};
// All that affects the layout apart from the fonts, which laidText compares separately. The width
// is a whole number, so cards whose widths differ by a fraction of a pixel can share an entry.
struct TextKey {
    QString title, detail, rating;
    int width = 0;
    bool operator==(const TextKey&) const = default;
};
size_t qHash(const TextKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.title, key.detail, key.rating, key.width);
}

std::vector<LaidLine> layLines(const QString& text, const QFont& font, int width) {
    std::vector<LaidLine> out;
    for (const QString& line : elidedLines(text, font, width, 2)) {
        QStaticText shaped(line);
        // Without this QStaticText guesses the format, and a title that looks like markup would be
        // read as rich text.
        shaped.setTextFormat(Qt::PlainText);
        shaped.prepare(QTransform(), font);
        out.push_back({line, shaped});
    }
    return out;
}

LaidText layOut(const TextKey& key) {
    LaidText laid{titleFont(), detailFont(), badgeFont(), {}, {}, {}, {}};
    laid.titleLines = layLines(key.title, laid.title, key.width);
    laid.detailLines = layLines(key.detail, laid.detail, key.width);
    if (!key.rating.isEmpty()) {
        const QFontMetricsF metrics(laid.badge);
        laid.badgeSize = {metrics.horizontalAdvance(key.rating) + 14, metrics.height() + 6};
        laid.badgeText = QStaticText(key.rating);
        laid.badgeText.setTextFormat(Qt::PlainText);
        laid.badgeText.prepare(QTransform(), laid.badge);
    }
    return laid;
}

// The laid-out texts of a card, kept for the cards painted lately (GUI
// thread); elsewhere laid out afresh. Valid until the next call.
const LaidText& laidText(const TextKey& key) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // A scratch for each thread needs no lock, while the cache below is unguarded and is used
        // on the GUI thread alone. The next call on the same thread overwrites the scratch.
        thread_local LaidText scratch;
        scratch = layOut(key);
        return scratch;
    }
    static QCache<TextKey, LaidText> recent(3000);
    if (const LaidText* hit = recent.object(key)) {
        if (hit->title == titleFont() && hit->detail == detailFont() && hit->badge == badgeFont())
            return *hit;
    }
    // Also reached when an entry with outdated fonts was found: insert replaces and deletes it.
    // The cache owns `laid`, and an entry costs 1 of the 3000, so the new one is not evicted by
    // its own insert.
    auto* laid = new LaidText(layOut(key));
    recent.insert(key, laid); // a few thousand entries: never dropped at once
    return *laid;
}

int textWidthOf(qreal cardWidth) {
    // Two pixels stay free at each side: a card 150 wide lays its text out in 146. The minimum of
    // 1 keeps the width positive for tiny cards.
    return qMax(1, qRound(cardWidth) - 4);
}

// Drawn where drawText would put a single left-aligned line vertically
// centred in a box `height` high.
void drawLine(QPainter& painter, QPointF topLeft, qreal width, qreal height, const QFont& font,
              const QStaticText& line) {
    const QFontMetricsF metrics(font);
    qreal x = topLeft.x();
    if (painter.layoutDirection() == Qt::RightToLeft)
        x += width - line.size().width();
    painter.drawStaticText(QPointF(x, topLeft.y() + (height - metrics.height()) / 2), line);
}

// The cover's hairline over the placeholder: an antialiased stroke is the
// dearest thing a card draws, so it is drawn once per size into a pixmap.
// Over a cover it is part of the cover's own pixmap.
QPixmap coverFrame(QSizeF size, qreal radius, qreal dpr) {
    const QColor color = ComicCard::frameColor();
    // Everything that changes the pixels is in the key, so a new size, radius, ratio or colour
    // gets its own pixmap.
    const QString key = u"ludora-card-frame|%1x%2|%3|%4|%5"_s.arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(dpr)
                            .arg(color.rgba(), 0, 16);
    QPixmap frame;
    if (QPixmapCache::find(key, &frame))
        return frame;
    // Sized in device pixels, rounded up: 150 by 225 at 1.25 gives 188 by 282.
    QImage image(qCeil(size.width() * dpr), qCeil(size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved from.
        QPainter p(&image);
        p.scale(dpr, dpr);
        CoverImage::paintFrame(p, size, radius, color);
    }
    frame = QPixmap::fromImage(std::move(image));
    frame.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, frame);
    return frame;
}
} // namespace

std::optional<QString> ComicCard::contextLine(const Comic& comic, const std::optional<QString>& line) {
    // The caller's line comes first, then the note, then the reading progress. A line that is set
    // but empty still counts, and leaves the card without a detail line.
    if (line)
        return *line;
    if (!comic.note.isEmpty())
        return comic.note;
    QString progress = comic.progressText();
    if (!progress.isEmpty())
        return progress;
    return std::nullopt;
}

QString ComicCard::detailLine(const Comic& comic, const std::optional<QString>& line) {
    if (auto context = contextLine(comic, line))
        return *std::move(context);
    // With no context this gives the first genre and the status, as in "Drama · Ongoing"; an empty
    // status or "Unknown" leaves the genre alone.
    QString text = comic.genres.isEmpty() ? u"Comic"_s : comic.genres.first();
    if (!comic.status.isEmpty() && comic.status != u"Unknown")
        text += u" \u00b7 "_s + comic.status;
    return text;
}

QColor ComicCard::frameColor() {
    return {255, 255, 255, 15}; // white at 0.06, in both themes
}

QPixmap ComicCard::coverPixmap(const QImage& image, QSize size, qreal devicePixelRatio) {
    return CoverImage::fillCropped(image, size, kCoverRadius, devicePixelRatio, frameColor());
}

int ComicCard::coverHeight(qreal width) {
    return static_cast<int>(std::round(width * 1.5));
}

QString ComicCard::ratingText(const Comic& comic) {
    if (!comic.rating)
        return {};
    // As "%.1f" in the C locale, exact halves to even (4.25 gives 4.2); the
    // application's own locale would write a decimal comma.
    char buffer[400];
    // The largest finite double has 309 digits before the point, so 400 characters hold any finite
    // value.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, *comic.rating, std::chars_format::fixed, 1);
    if (error != std::errc())
        return {};
    return u"\u2605 "_s + QString::fromLatin1(buffer, end - buffer);
}

std::optional<qreal> ComicCard::progress(const Comic& comic) {
    if (comic.chapterId <= 0 || comic.pageCount <= 0)
        return std::nullopt;
    // Page 5 of 20 gives 0.25; a page number past the count is held at 1.
    return std::clamp(qreal(comic.pageNo) / qreal(comic.pageCount), 0.0, 1.0);
}

qreal ComicCard::progressWidth(qreal strip, qreal fraction) {
    // A bar just begun stays visible: 1% of a strip 130 wide is 1.3 and is raised to 4.
    return std::max(strip * std::min(fraction, 1.0), 4.0);
}

QString ComicCard::coverUrl(const Comic& comic) {
    return comic.coverSmall.isEmpty() ? comic.cover : comic.coverSmall;
}

int ComicCard::textHeight() {
    // Independent of the comic: two lines are reserved for the title and two for the detail, so
    // cards with short texts report the same height.
    return kSpacing + 4 + 2 * textLineHeight(titleFont()) + kSpacing + 2 * textLineHeight(detailFont());
}

QStringList ComicCard::titleLines() const {
    QStringList out;
    // The key is built as in paint, so these are the lines paint works from, and both can share
    // one cache entry.
    for (const LaidLine& l :
         laidText({comic.title, detailLine(comic, line), ratingText(comic), textWidthOf(width)}).titleLines)
        out << l.text;
    return out;
}

QStringList ComicCard::detailLines() const {
    QStringList out;
    for (const LaidLine& l :
         laidText({comic.title, detailLine(comic, line), ratingText(comic), textWidthOf(width)}).detailLines)
        out << l.text;
    return out;
}

QRectF ComicCard::coverRect(QPointF origin) const {
    return {origin, QSizeF(width, coverHeight(width))};
}

QRectF ComicCard::badgeRect(QPointF origin) const {
    const QString text = ratingText(comic);
    if (text.isEmpty())
        return {};
    const QSizeF size = laidText({comic.title, detailLine(comic, line), text, textWidthOf(width)}).badgeSize;
    const QRectF cover = coverRect(origin);
    return {QPointF(cover.right() - 7 - size.width(), cover.top() + 7), size};
}

QRectF ComicCard::progressTrack(QPointF origin) const {
    if (!progress(comic))
        return {};
    const QRectF cover = coverRect(origin);
    // For a 150 by 225 cover at the origin this is x 10, y 211, 130 wide and 4 high.
    return {cover.left() + 10, cover.bottom() - 10 - 4, cover.width() - 20, 4};
}

void ComicCard::paint(QPainter& painter, QPointF origin, const Look& look) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (look.pressed)
        painter.setOpacity(painter.opacity() * 0.8);
    const QRectF cover = coverRect(origin);
    const QString detail = detailLine(comic, line);
    const QString rating = ratingText(comic);
    const int textWidth = textWidthOf(width);
    // Valid until laidText runs again, so the badge below is placed from `laid` and not through
    // badgeRect, which makes such a call.
    const LaidText& laid = laidText({comic.title, detail, rating, textWidth});

    // The cover block, lifted from its bottom centre under the pointer.
    HoverLift::paintShadow(painter, cover, kCoverRadius, look.lift, look.devicePixelRatio);
    // This inner state carries the lift for the cover, badge, bar and ring. The restore after the
    // ring drops it, so the texts do not move.
    painter.save();
    if (look.lift > 0)
        painter.setTransform(HoverLift::transform(cover, look.lift), true);
    // The placeholder carries the frame a cover has baked in, so a cover
    // fading in over it looks as if the frame were drawn over both.
    if (look.cover.isNull() || look.coverOpacity < 1) {
        CoverImage::paintPlaceholder(painter, cover, kCoverRadius, look.devicePixelRatio);
        CoverImage::drawCover(painter, cover, coverFrame(cover.size(), kCoverRadius, look.devicePixelRatio));
    }
    if (!look.cover.isNull()) {
        const qreal opacity = painter.opacity();
        // The fade multiplies the opacity already set, which includes the 0.8 of a pressed card,
        // and is undone at once so the badge and bar do not fade with the cover.
        painter.setOpacity(opacity * look.coverOpacity);
        CoverImage::drawCover(painter, cover, look.cover);
        painter.setOpacity(opacity);
    }

    if (!rating.isEmpty()) {
        const QRectF badge(QPointF(cover.right() - 7 - laid.badgeSize.width(), cover.top() + 7),
                           laid.badgeSize);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.fillPath(capsule, Palette::scrim());
        painter.setFont(laid.badge);
        painter.setPen(Palette::darkGold());
        const QSizeF text = laid.badgeText.size();
        painter.drawStaticText(
            QPointF(badge.center().x() - text.width() / 2,
                    badge.top() + (badge.height() - QFontMetricsF(laid.badge).height()) / 2),
            laid.badgeText);
    }
    if (const auto fraction = progress(comic)) {
        const QRectF track = progressTrack(origin);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(11, 16, 32, 153));
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(Palette::darkAccent());
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(progressWidth(track.width(), *fraction), 4)),
                                2, 2);
    }
    if (look.focused) {
        painter.setPen(QPen(Palette::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cover.adjusted(-2, -2, 2, 2), kCoverRadius + 2, kCoverRadius + 2);
    }
    painter.restore();

    // The title, then the detail line, each cut to two lines.
    const qreal limit =
        look.maxHeight > 0 ? origin.y() + look.maxHeight : std::numeric_limits<qreal>::infinity();
    qreal y = cover.bottom() + kSpacing + 4;
    auto drawLines = [&](const std::vector<LaidLine>& lines, const QFont& font, const QColor& color) {
        const int lh = textLineHeight(font);
        // This must be the font the lines were prepared with; with another one QStaticText lays
        // them out again when drawn.
        painter.setFont(font);
        painter.setPen(color);
        for (const LaidLine& l : lines) {
            // A line is drawn whole or not at all. The half pixel absorbs rounding: with the limit
            // at 300 and a line height of 18, a y of 282.4 still fits and 283 does not.
            if (y + lh > limit + 0.5)
                break;
            drawLine(painter, QPointF(origin.x() + 2, y), textWidth, lh, font, l.shaped);
            y += lh;
        }
    };
    drawLines(laid.titleLines, laid.title, Palette::ink());
    // Empty when the caller passed an empty line; the gap is then left out too.
    if (!detail.isEmpty()) {
        y += kSpacing;
        drawLines(laid.detailLines, laid.detail, Palette::ink2());
    }
    painter.restore();
}

} // namespace ludora
