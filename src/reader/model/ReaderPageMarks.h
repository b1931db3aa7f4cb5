#pragma once

#include "reader/model/ReaderOverlay.h"
#include "service/PageText.h"
#include "service/ReaderExtras.h"

#include <QList>
#include <optional>

// The marks the service's data lays over the pages (clear-text bubbles, the
// ring of a found bubble, comment badges) and the smart auto-scroll speed
// from the dialogue in the reading band.
namespace ludora::ReaderPageMarks {

struct Highlight {
    int page = 0;   // page number
    int bubble = 0; // index in the page's bubble list
    friend bool operator==(const Highlight&, const Highlight&) = default;
};

// The marks of page number `page`: the bubbles' marks in list order, then
// one badge per commented panel in panel order.
ReaderOverlayItems pageOverlays(const PageText* text, const ReaderExtras* extras, int page, bool clearText,
                                std::optional<Highlight> highlight);

// A comment badge in the top-right corner of a panel: at most 0.2 of the
// page wide and 0.07 high, never outside the panel.
Box badgeBox(const Box& panel);
QString badgeText(qint64 count);

// The pieces of a text between runs of white space.
int words(const QString& text);

// The speed factor for the words in the reading band.
double factorForWords(int words);

// One page of the column as laid out, relative to the visible top.
struct BandPage {
    int page = 0; // page number
    double top = 0;
    double height = 0;
};
// The factor for the pages around the current one in a band [bandTop,
// bandBottom] of the visible area: 1 when none of them lies in the band.
double smartFactor(const PageText& text, const QList<BandPage>& pages, double bandTop, double bandBottom);

} // namespace ludora::ReaderPageMarks
