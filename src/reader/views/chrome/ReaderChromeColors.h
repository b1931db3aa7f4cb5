#pragma once

#include "components/Palette.h"

#include <QColor>
#include <QFont>
#include <cmath>

// The reader is drawn dark whatever the application's theme; its chrome
// takes these fixed colours, never the dynamic palette.
namespace ludora::ReaderChromeColors {

inline QColor background() {
    return {7, 10, 20};
}
inline QColor foreground() {
    return {243, 245, 251};
}
inline QColor muted() {
    return {169, 179, 206};
}
inline QColor accent() {
    return {255, 112, 89};
}
inline QColor bar() {
    return {15, 22, 42};
}
inline QColor hairline() {
    return {42, 53, 83};
}
inline QColor placeholder() {
    return {28, 38, 65};
}
inline QColor white(double opacity) {
    return {255, 255, 255, int(std::lround(255 * opacity))};
}

// The program's font at a size in points of the reader.
inline QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal) {
    return Palette::font(pixelSize, weight);
}

} // namespace ludora::ReaderChromeColors
