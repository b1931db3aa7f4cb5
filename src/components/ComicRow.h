#pragma once

#include "service/Comic.h"

#include <QPixmap>
#include <QRectF>
#include <optional>

class QPainter;

namespace ludora {

// A comic as a wide list row: cover, genre eyebrow, title, one line of
// context and, for comics being read, a progress bar. A value painted by row
// buttons and by the grid's list mode.
struct ComicRow {
    Comic comic;
    std::optional<QString> line;

    static constexpr int kHeight = 100; // an 84-high cover and 8 above and below
    static constexpr QSize kCoverSize{56, 84};
    static constexpr int kCoverWidth = 60; // the width the cover is decoded for
    static constexpr qreal kCoverRadius = 8;
    static constexpr qreal kRadius = 14;
    static constexpr qreal kMaxBarWidth = 280;

    // `line` when given (even empty), else the note, else the reading
    // progress, else the rating line and the status.
    static QString lineText(const Comic& comic, const std::optional<QString>& line);
    // The first genre, or "Comic", in capitals.
    static QString eyebrow(const Comic& comic);
    // The share read, when the row shows its bar.
    static std::optional<qreal> progress(const Comic& comic);

    static QRectF coverRect(const QRectF& row);
    // The bar's track, or an empty rectangle without a bar.
    QRectF barRect(const QRectF& row) const;

    struct Look {
        QPixmap cover;
        qreal coverOpacity = 1;
        bool hover = false;
        bool pressed = false;
        bool focused = false;
        qreal devicePixelRatio = 1;
    };
    void paint(QPainter& painter, const QRectF& row, const Look& look) const;
};

} // namespace ludora
