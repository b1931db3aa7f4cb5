#pragma once

#include <QImage>
#include <QSize>
#include <optional>

// WebP through libwebp, which scales while it decodes (Qt's handler decodes
// at full size first).
namespace ludora::Webp {

bool isWebp(const uchar* data, qsizetype size);
// The canvas size from the header, or none when it is not a still WebP
// picture libwebp can decode.
std::optional<QSize> stillPictureSize(const uchar* data, qsizetype size);
// Decodes at `size` (at most the picture's own size): RGB32, or
// non-premultiplied ARGB32 when the picture has alpha. Null on failure.
QImage decode(const uchar* data, qsizetype size, QSize outSize);

} // namespace ludora::Webp
