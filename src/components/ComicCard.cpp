#include "components/ComicCard.h"

#include "components/CoverImage.h"
#include "components/HoverLift.h"
#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <charconv>
#include <cmath>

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

// The cover's hairline over the placeholder: an antialiased stroke is the
// dearest thing a card draws, so it is drawn once per size into a pixmap.
// Over a cover it is part of the cover's own pixmap.
QPixmap coverFrame(QSizeF size, qreal radius, qreal dpr) {
    const QColor color = ComicCard::frameColor();
    const QString key = u"ludora-card-frame|%1x%2|%3|%4|%5"_s.arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(dpr)
                            .arg(color.rgba(), 0, 16);
    QPixmap frame;
    if (QPixmapCache::find(key, &frame))
        return frame;
    QImage image(qCeil(size.width() * dpr), qCeil(size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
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
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, *comic.rating, std::chars_format::fixed, 1);
    if (error != std::errc())
        return {};
    return u"\u2605 "_s + QString::fromLatin1(buffer, end - buffer);
}

std::optional<qreal> ComicCard::progress(const Comic& comic) {
    if (comic.chapterId <= 0 || comic.pageCount <= 0)
        return std::nullopt;
    return std::clamp(qreal(comic.pageNo) / qreal(comic.pageCount), 0.0, 1.0);
}

qreal ComicCard::progressWidth(qreal strip, qreal fraction) {
    return std::max(strip * std::min(fraction, 1.0), 4.0);
}

QString ComicCard::coverUrl(const Comic& comic) {
    return comic.coverSmall.isEmpty() ? comic.cover : comic.coverSmall;
}

int ComicCard::textHeight() {
    return kSpacing + 4 + 2 * textLineHeight(titleFont()) + kSpacing + 2 * textLineHeight(detailFont());
}

QRectF ComicCard::coverRect(QPointF origin) const {
    return {origin, QSizeF(width, coverHeight(width))};
}

QRectF ComicCard::badgeRect(QPointF origin) const {
    const QString text = ratingText(comic);
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(badgeFont());
    const QSizeF size(metrics.horizontalAdvance(text) + 14, metrics.height() + 6);
    const QRectF cover = coverRect(origin);
    return {QPointF(cover.right() - 7 - size.width(), cover.top() + 7), size};
}

QRectF ComicCard::progressTrack(QPointF origin) const {
    if (!progress(comic))
        return {};
    const QRectF cover = coverRect(origin);
    return {cover.left() + 10, cover.bottom() - 10 - 4, cover.width() - 20, 4};
}

void ComicCard::paint(QPainter& painter, QPointF origin, const Look& look) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (look.pressed)
        painter.setOpacity(painter.opacity() * 0.8);
    const QRectF cover = coverRect(origin);

    // The cover block, lifted from its bottom centre under the pointer.
    HoverLift::paintShadow(painter, cover, kCoverRadius, look.lift, look.devicePixelRatio);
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
        painter.setOpacity(opacity * look.coverOpacity);
        CoverImage::drawCover(painter, cover, look.cover);
        painter.setOpacity(opacity);
    }

    if (const QRectF badge = badgeRect(origin); !badge.isEmpty()) {
        QPainterPath capsule;
        capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.fillPath(capsule, Palette::scrim());
        painter.setFont(badgeFont());
        painter.setPen(Palette::darkGold());
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, ratingText(comic));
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
    const int textWidth = qMax(1, qRound(width) - 4);
    auto drawLines = [&](const QString& text, const QFont& font, const QColor& color) {
        const int lh = textLineHeight(font);
        const QStringList lines = elidedLines(text, font, textWidth, 2);
        painter.setFont(font);
        painter.setPen(color);
        for (const QString& l : lines) {
            if (y + lh > limit + 0.5)
                break;
            painter.drawText(QRectF(origin.x() + 2, y, textWidth, lh),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
            y += lh;
        }
    };
    drawLines(comic.title, titleFont(), Palette::ink());
    const QString detail = detailLine(comic, line);
    if (!detail.isEmpty()) {
        y += kSpacing;
        drawLines(detail, detailFont(), Palette::ink2());
    }
    painter.restore();
}

} // namespace ludora
