#pragma once

#include <QImage>
#include <QSize>

// PNG through libspng: one full decode, then one smooth scale. Any file it
// refuses is left to Qt's reader, which judges it as before.
namespace ludora::Png {

bool isPng(const uchar* data, qsizetype size);
// The size its header claims, or an invalid size without a readable header.
QSize storedSize(const uchar* data, qsizetype size);

// Decodes at exactly `out` (at most the picture's own size): RGB32, or
// non-premultiplied ARGB32 for pictures with alpha. Null when libspng refuses
// the file or its full decode would pass `budgetBytes`.
QImage decode(const uchar* data, qsizetype size, QSize out, qint64 budgetBytes);

} // namespace ludora::Png
