#pragma once

#include "reader/model/ReaderSettings.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// The reader is dark whatever the application's theme: its colours are the
// palette's fixed dark roles, never the ones that follow the appearance.
namespace ludora::ReaderColors {

QColor background(); // 7, 10, 20
QColor foreground(); // 243, 245, 251
QColor muted();      // 169, 179, 206
QColor accent();     // 255, 112, 89
QColor bar();        // 15, 22, 42: bars, and a page without its picture
QColor hairline();   // 42, 53, 83
QColor panelTint();  // 21, 29, 50 at 0.9
inline QColor grey() {
    return {42, 45, 51};
}

// The stage behind the pages: 0 black, 1 grey, 2 white; anything else black.
QColor stageBackground(ReaderBackground background);

// A Qt palette in these colours, for the reader's own widgets.
QPalette palette();

QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace ludora::ReaderColors
