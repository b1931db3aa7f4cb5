#pragma once

#include "reader/model/ReaderOverlay.h"

#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

class QPainter;

namespace ludora {

// The marks over one page (text blanks, rings, comment badges, panel
// numbers and outlines), drawn in the page's own points. Boxes are given on
// the whole page picture and mapped through the part of it that is shown
// (the crop). Text is fitted once per list and size, not on every frame.
class ReaderOverlayView {
public:
    // True when the list differs from the one held, element by element.
    bool setItems(const ReaderOverlayItems& items);
    const ReaderOverlayItems& items() const { return m_items; }
    bool hidden() const { return m_items.isEmpty(); }

    // True when one of the four sides changed.
    bool setCrop(const Box& crop);
    const Box& crop() const { return m_crop; }

    // A page box in the overlay's points, for an overlay of `size`.
    QRectF rectFor(const Box& box, QSizeF size) const;
    // Where a badge item sits: right-aligned 6 points inside its box and the
    // overlay, never left of 0.
    QRectF badgeRect(const ReaderOverlayItem& item, QSizeF size) const;
    // The tag of the first badge whose rectangle, grown by 4 points, holds
    // the point.
    std::optional<int> badgeAt(QPointF point, QSizeF size) const;

    // Draws every item in list order; the painter is in overlay points.
    void draw(QPainter& painter, QSizeF size) const;

    // The bold size a blank's text is drawn at inside a rectangle: from
    // width x 0.085 (9 to 18) down in half points until it fits, never below 7.
    static double fittedTextSize(const QString& text, QSizeF box, double* measuredHeight = nullptr);

private:
    struct Fitted {
        double size = 0;
        double height = 0;
    };
    void fit(QSizeF size) const;
    void drawBlankText(QPainter& painter, const QRectF& rect, const QString& text,
                       const Fitted& fitted) const;

    ReaderOverlayItems m_items;
    Box m_crop = Box::wholePage();
    mutable std::vector<Fitted> m_fitted;
    mutable QSizeF m_fittedFor;
};

} // namespace ludora
