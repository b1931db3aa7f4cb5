#pragma once

#include <QImage>
#include <QSize>

// JPEG through TurboJPEG, straight into RGB32 pixels, scaled in the IDCT where
// that is the cheaper way to the wanted size. Files it refuses (CMYK, YCCK,
// 12-bit, odd warnings) are left to Qt's reader.
namespace ludora::Jpeg {

bool isJpeg(const uchar* data, qsizetype size);

// The EXIF orientation (1...8) of the first Exif APP1 segment before the
// first scan; 1 when there is none or it is malformed.
int exifOrientation(const uchar* data, qsizetype size);

// The stored size from the header, or an invalid size when TurboJPEG cannot
// decode the file into RGB pixels.
QSize decodableSize(const uchar* data, qsizetype size);

// The numerator M of the M/8 IDCT scale to decode a `stored` picture at for an
// `out` picture (at most `stored`): the cheapest of the scales that reach
// `out` in both sides, a smooth scale counted where the scale does not land
// on `out` exactly. Scales whose pixels pass `budgetBytes` are left out; when
// all are, the smallest that reaches `out`.
int scaleNumerator(QSize stored, QSize out, qint64 budgetBytes);

enum class Outcome { Decoded, Truncated, Refused };

// Decodes at exactly `out` (stored orientation, at most the stored size) as
// RGB32. Truncated when the decoder ran out of data; Refused for a file to
// hand to another decoder.
QImage decode(const uchar* data, qsizetype size, QSize out, qint64 budgetBytes, Outcome* outcome);

} // namespace ludora::Jpeg
