#pragma once

#include "service/Box.h"

#include <QList>
#include <QString>

namespace ludora {

// What a mark over a page is.
enum class ReaderOverlayKind { clear, ring, badge, label, outline };

// One mark over a page, placed in fractions of the whole page picture.
struct ReaderOverlayItem {
    ReaderOverlayKind kind = ReaderOverlayKind::clear;
    Box box;
    QString text;
    int tag = 0;

    friend bool operator==(const ReaderOverlayItem&, const ReaderOverlayItem&) = default;
};

using ReaderOverlayItems = QList<ReaderOverlayItem>;

} // namespace ludora
