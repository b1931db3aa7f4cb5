#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The reader is dark whatever the application's theme: its colours are
// fixed here rather than taken from the dynamic palette.
namespace ludora::ReaderColors {

inline QColor background() { return {7, 10, 20}; }
inline QColor foreground() { return {243, 245, 251}; }
inline QColor muted() { return {169, 179, 206}; }
inline QColor accent() { return {255, 112, 89}; }
inline QColor grey() { return {42, 45, 51}; }
inline QColor emptySlot() { return {15, 22, 42}; }

// 0 black, 1 grey, 2 white; anything else black.
QColor stageBackground(int background);

// A Qt palette in these colours, for the reader's own widgets.
QPalette palette();

QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace ludora::ReaderColors
