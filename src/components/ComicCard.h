#pragma once

#include "service/Comic.h"

#include <QPixmap>
#include <QRectF>
#include <optional>

class QPainter;

namespace ludora {

// A comic as a card: its cover in a rounded frame, the rating in a small
// badge, the reading progress as a thin bar over the cover's foot, the title
// and one line of context below. A value painted by card buttons, shelves
// and grids alike.
struct ComicCard {
    Comic comic;
    qreal width = 160;
    std::optional<QString> line; // none lets the card choose

    static constexpr qreal kCoverRadius = 12;
    static constexpr int kSpacing = 4;

    // The detail line: `line` when given (even empty), else the note, else
    // the reading progress, else the first genre (or "Comic") and the status.
    static QString detailLine(const Comic& comic, const std::optional<QString>& line);
    // What cards and rows alike show first: `line` when given (even empty),
    // else the note, else the reading progress; none when all are missing.
    static std::optional<QString> contextLine(const Comic& comic, const std::optional<QString>& line);
    // The hairline over every cover.
    static QColor frameColor();
    // A cover ready for Look::cover: filled, cropped, rounded and framed.
    static QPixmap coverPixmap(const QImage& image, QSize size, qreal devicePixelRatio);
    // round(width × 1.5), halves away from zero.
    static int coverHeight(qreal width);
    // "★ 4.5", or empty without a rating.
    static QString ratingText(const Comic& comic);
    // The share of the issue read, when the card shows a progress bar.
    static std::optional<qreal> progress(const Comic& comic);
    // The filled part of a progress strip: at least 4.
    static qreal progressWidth(qreal strip, qreal fraction);
    // The small cover, else the large one.
    static QString coverUrl(const Comic& comic);
    // The room below the cover for two title lines and two detail lines.
    static int textHeight();
    int height() const { return coverHeight(width) + textHeight(); }

    // The title and the detail line as painted, each cut to two lines.
    QStringList titleLines() const;
    QStringList detailLines() const;

    QRectF coverRect(QPointF origin) const;
    QRectF badgeRect(QPointF origin) const;
    QRectF progressTrack(QPointF origin) const;

    struct Look {
        QPixmap cover; // from coverPixmap (framed already); null draws the placeholder
        qreal coverOpacity = 1;
        qreal lift = 0; // HoverLift progress
        bool pressed = false;
        bool focused = false;
        qreal devicePixelRatio = 1;
        qreal maxHeight = 0; // lines that do not fit are left out; 0: no limit
    };
    void paint(QPainter& painter, QPointF origin, const Look& look) const;
};

} // namespace ludora
