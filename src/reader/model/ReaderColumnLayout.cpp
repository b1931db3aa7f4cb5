/*
 * Computes page tops and heights for the column and converts between offsets, rows and anchors.
 * layout() rebuilds both tables and the total, and the lookups answer from the last layout.
 * rowAt() is the search behind anchorAt() and wanted(), which both check for an empty column
 * first.
 */
#include "reader/model/ReaderColumnLayout.h"

#include <algorithm>
#include <cmath>

namespace ludora {

int ReaderColumnLayout::heightFor(double width, double aspect) {
    // std::round rounds halves away from zero.
    return std::max(kMinHeight, int(std::round(width * std::max(aspect, kMinAspect))));
}

void ReaderColumnLayout::layout(double width, const QList<double>& aspects) {
    m_width = width;
    m_heights.resize(aspects.size());
    m_tops.resize(aspects.size());
    double top = 0;
    for (qsizetype i = 0; i < aspects.size(); ++i) {
        m_heights[i] = heightFor(width, aspects[i]);
        m_tops[i] = top;
        top += m_heights[i];
    }
    m_total = top;
}

double ReaderColumnLayout::relayout(double width, const QList<double>& aspects, double top) {
    // Must be taken before layout() overwrites the old tables. With page 1 at 100 and 200 high,
    // top 150 gives fraction 0.25; if page 0 then grows to 300, the answer is 300 + 0.25 * 200 =
    // 350.
    const std::optional<Anchor> anchor = anchorAt(top);
    layout(width, aspects);
    if (!anchor || anchor->index >= count())
        return top;
    return offsetOf(*anchor);
}

int ReaderColumnLayout::rowAt(double y) const {
    if (m_tops.size() < 2 || y < m_tops.front())
        return 0;
    // With tops 0, 100, 250, y = 100 finds 250 and steps back to row 1.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(it - m_tops.cbegin()) - 1;
}

double ReaderColumnLayout::topOf(int index) const {
    if (index >= 0 && index < count())
        return m_tops[index];
    return m_total;
}

int ReaderColumnLayout::heightOf(int index) const {
    return index >= 0 && index < count() ? m_heights[index] : 0;
}

std::optional<ReaderColumnLayout::Anchor> ReaderColumnLayout::anchorAt(double y) const {
    if (m_tops.isEmpty())
        return std::nullopt;
    const int i = rowAt(y);
    const double h = m_heights[i];
    return Anchor{i, h == 0 ? 0 : (y - m_tops[i]) / h};
}

double ReaderColumnLayout::offsetOf(const Anchor& anchor) const {
    return topOf(anchor.index) + anchor.fraction * heightOf(anchor.index);
}

double ReaderColumnLayout::clampTop(double y, double visibleHeight) const {
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires, when the column is
    // shorter than the screen.
    return std::clamp(y, 0.0, std::max(0.0, m_total - visibleHeight));
}

ReaderColumnLayout::Range ReaderColumnLayout::wanted(double top, double visibleHeight) const {
    if (m_heights.isEmpty())
        return {};
    const double h = std::max(visibleHeight, 1.0);
    return Range{rowAt(std::max(0.0, top - h / 2)), rowAt(top + 1.5 * h)};
}

} // namespace ludora
