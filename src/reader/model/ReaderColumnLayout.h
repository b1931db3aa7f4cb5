#pragma once

#include <QList>
#include <optional>

namespace ludora {

// Where each page of the vertical column sits: one common width, each page
// as high as its shape asks, no gap. Only numbers, so a column of a
// thousand pages costs two arrays, and the views paint what it says.
class ReaderColumnLayout {
public:
    static constexpr int kMinHeight = 80;
    static constexpr double kMinAspect = 0.05;

    // The reading position: a page and how much of it lies above the top.
    struct Anchor {
        int index = 0;
        double fraction = 0;
        friend bool operator==(const Anchor&, const Anchor&) = default;
    };

    // A page's height at the column width, for aspect = height / width.
    static int heightFor(double width, double aspect);

    // Lays the pages out at `width`; `aspects` holds one per page (the
    // estimate for a page whose size is not known yet).
    void layout(double width, const QList<double>& aspects);

    // Lays out again and answers the offset that keeps the page under `top`
    // at the top with the same part of it scrolled past, so a page above the
    // visible area that gets its real height moves nothing on screen.
    double relayout(double width, const QList<double>& aspects, double top);

    double width() const { return m_width; }
    int count() const { return int(m_heights.size()); }
    const QList<int>& heights() const { return m_heights; }
    const QList<double>& tops() const { return m_tops; }
    double total() const { return m_total; }

    // The page at offset y: the last one whose top is at or above y.
    int rowAt(double y) const;
    // A page's top; past the table (or below 0) the end of the column.
    double topOf(int index) const;
    int heightOf(int index) const;
    std::optional<Anchor> anchorAt(double y) const;
    double offsetOf(const Anchor& anchor) const;
    // Offsets the visible top may take: 0 ... total minus the visible height.
    double clampTop(double y, double visibleHeight) const;
    // Pages worth a slot: from half a screen above the top to one and a half
    // screens below it.
    struct Range {
        int first = 0;
        int last = -1;
        friend bool operator==(const Range&, const Range&) = default;
    };
    Range wanted(double top, double visibleHeight) const;

private:
    double m_width = 0;
    QList<int> m_heights;
    QList<double> m_tops;
    double m_total = 0;
};

} // namespace ludora
