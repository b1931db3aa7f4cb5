/*
 * Builds the marks laid over one page and works out a scroll speed from the dialogue in view.
 * Boxes are fractions of the page; smartFactor scales them by the laid-out height to compare them
 * with the band. The functions keep no state, and either source of marks may be null.
 */
#include "reader/model/ReaderPageMarks.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace ludora::ReaderPageMarks {

ReaderOverlayItems pageOverlays(const PageText* text, const ReaderExtras* extras, int page, bool clearText,
                                std::optional<Highlight> highlight) {
    ReaderOverlayItems marks;
    if (text) {
        const QList<Bubble> bubbles = text->pages.value(page);
        // The index counts bubbles without a box too, so it agrees with highlight->bubble.
        for (qsizetype i = 0; i < bubbles.size(); ++i) {
            const Bubble& b = bubbles[i];
            if (!b.box)
                continue;
            if (clearText && !b.sfx)
                marks.append({ReaderOverlayKind::clear, *b.box, b.text, 0});
            if (highlight && highlight->page == page && highlight->bubble == i)
                marks.append({ReaderOverlayKind::ring, *b.box, QString(), 0});
        }
    }
    if (extras) {
        const auto entry = extras->comments.constFind(page);
        if (entry != extras->comments.cend()) {
            const QList<Box> boxes = text ? text->panels.value(page) : QList<Box>();
            // QMap: panel numbers ascending.
            for (auto it = entry->cbegin(); it != entry->cend(); ++it) {
                const qint64 panel = it.key();
                // Panel numbers start at 1; 0 or a number beyond the list puts the badge on the
                // whole page.
                const Box box = panel >= 1 && panel <= boxes.size() ? boxes[panel - 1] : Box::wholePage();
                marks.append({ReaderOverlayKind::badge, badgeBox(box), badgeText(it.value()),
                              int(std::clamp<qint64>(panel, 0, std::numeric_limits<int>::max()))});
            }
        }
    }
    return marks;
}

// A panel from 0.5 to 0.9 across gets a badge from 0.7 to 0.9; one narrower than 0.2 gives its
// full width.
Box badgeBox(const Box& panel) {
    return Box{std::max(panel.l, panel.r - 0.2), panel.t, panel.r, std::min(panel.t + 0.07, panel.b)};
}

QString badgeText(qint64 count) {
    return u"💬 "_s + QString::number(count);
}

int words(const QString& text) {
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++count;
        inWord = !space;
    }
    return count;
}

// Examples: no words 1.2, 2 words 1.0 (capped), 10 words 0.75, 19 or more 0.45.
double factorForWords(int words) {
    if (words == 0)
        return 1.2;
    return std::min(1.0, std::max(0.45, 1.1 - 0.035 * words));
}

double smartFactor(const PageText& text, const QList<BandPage>& pages, double bandTop, double bandBottom) {
    bool inBand = false;
    int total = 0;
    for (const BandPage& p : pages) {
        if (p.top > bandBottom || p.top + p.height < bandTop)
            continue;
        inBand = true;
        for (const Bubble& b : text.pages.value(p.page)) {
            if (!b.box || b.sfx)
                continue;
            // A bubble partly in the band counts with all its words. With top -400 and height
            // 1000, a box from 0.5 to 0.6 lies at 100 to 200 and so touches a band starting at
            // 150.
            if (p.top + b.box->b * p.height >= bandTop && p.top + b.box->t * p.height <= bandBottom)
                total += words(b.text);
        }
    }
    // A page in the band without dialogue gives 1.2, not 1.0.
    return inBand ? factorForWords(total) : 1.0;
}

} // namespace ludora::ReaderPageMarks
