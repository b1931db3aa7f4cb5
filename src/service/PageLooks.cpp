/*
 * Recolours 32-bit pixels with a matrix of three rows by four columns, using integer arithmetic.
 * matrix() looks a look up by index, toFixed() turns its floats into fixed-point coefficients, and
 * row() runs those over a span of pixels, either from a whole picture or from a caller's own rows.
 * Where AVX2 can be used, avx2Row() takes the pixels eight at a time and plainRow() finishes the
 * remainder, so both loops have to give the same bytes for the same pixel. The tables and the
 * processor check are set up once on first use and then only read.
 */
#include "service/PageLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace ludora::PageLooks {

namespace {

constexpr int kShift = 12; // fixed point: coefficients in 1/4096
constexpr int kOne = 1 << kShift;
// Biases are kept in multiples of this, so the vector loop can carry a bias
// as a 16-bit factor of a constant lane and still match the plain loop.
constexpr int kBiasUnit = 32;

using Fixed = RowFilter::Fixed;
using Clamp = RowFilter::Clamp;

// Scales the matrix by 4096 and works out which output ends it can pass. For 0.94 the coefficient
// is 3850; an input of 255 gives 3850 * 255 + 2048 = 983798, and shifting by 12 yields 240, the
// rounded value of 239.7.
Fixed toFixed(const Matrix& m) {
    Fixed f{};
    f.fits16 = true;
    bool below = false, above = false;
    for (int row = 0; row < 3; ++row) {
        int low = 0, high = 0;
        for (int col = 0; col < 3; ++col) {
            const int k = int(std::lround(m.rows[row][col] * kOne));
            // Inputs run from 0 to 255, so the lowest sum takes just the negative coefficients at
            // 255 and the highest just the positive ones.
            f.k[row][col] = k;
            (k < 0 ? low : high) += k * 255;
            f.fits16 = f.fits16 && k >= -32768 && k <= 32767;
        }
        // Rounds to nearest: half a unit added before the shift.
        const double bias = m.rows[row][3] * kOne + kOne / 2.0;
        // Snapping to a multiple of kBiasUnit moves the result by at most 16/4096 of a level, and
        // it makes the later division by kBiasUnit exact.
        f.bias[row] = int(std::lround(bias / kBiasUnit)) * kBiasUnit;
        // The inverted look comes closest to the limit: 255 * 4096 + 2048 = 1046528, which is
        // 32704 units.
        f.fits16 = f.fits16 && std::abs(f.bias[row] / kBiasUnit) <= 32767;
        below = below || f.bias[row] + low < 0;
        above = above || f.bias[row] + high >= 256 * kOne;
    }
    // The low end is tested first, so Both is also reported when only the low end can be passed.
    f.clamp = below ? Clamp::Both : above ? Clamp::High : Clamp::None;
    return f;
}

inline quint32 channel(int value) {
    // Clamps before shifting, since a negative sum cast to unsigned would spill into the
    // neighbouring channels once plainRow() joins them. The upper bound is the largest value that
    // still shifts down to 255.
    value = std::clamp(value, 0, 255 * kOne + (kOne - 1));
    return quint32(value >> kShift);
}

void plainRow(const quint32* src, quint32* dst, qsizetype count, const Fixed& f) {
    const int rr = f.k[0][0], rg = f.k[0][1], rb = f.k[0][2], r0 = f.bias[0];
    const int gr = f.k[1][0], gg = f.k[1][1], gb = f.k[1][2], g0 = f.bias[1];
    const int br = f.k[2][0], bg = f.k[2][1], bb = f.k[2][2], b0 = f.bias[2];
    for (qsizetype i = 0; i < count; ++i) {
        // The pixel is copied out before dst is written, which is what lets src and dst be the
        // same buffer.
        const quint32 p = src[i];
        const int r = int((p >> 16) & 0xff);
        const int g = int((p >> 8) & 0xff);
        const int b = int(p & 0xff);
        const quint32 outR = channel(rr * r + rg * g + rb * b + r0);
        const quint32 outG = channel(gr * r + gg * g + gb * b + g0);
        const quint32 outB = channel(br * r + bg * g + bb * b + b0);
        dst[i] = (p & 0xff000000u) | (outR << 16) | (outG << 8) | outB;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define LUDORA_LOOKS_AVX2 1

// Eight pixels at a time in 16-bit lanes: each pixel split into the pairs
// (blue, red) and (green, kBiasUnit), so two multiply-adds per channel give
// the whole sum with its bias. The sums are packed down to bytes with
// saturation, which is the clamp to 0...255 for free, and put back in pixel
// order with one shuffle. Reads each pixel before it writes it, so src and
// dst may be the same buffer. Returns how many pixels it did.
__attribute__((target("avx2"))) qsizetype avx2Row(const quint32* src, quint32* dst, qsizetype count,
                                                  const Fixed& f) {
    __m256i blueRed[3], greenBias[3];
    for (int c = 0; c < 3; ++c) {
        // The cast to quint16 cuts off the sign extension: -4096 becomes 0xF000. Without it the
        // upper bits of a negative blue coefficient would overwrite the red one.
        blueRed[c] = _mm256_set1_epi32(int(quint32(quint16(f.k[c][2])) | quint32(quint16(f.k[c][0])) << 16));
        greenBias[c] = _mm256_set1_epi32(
            int(quint32(quint16(f.k[c][1])) | quint32(quint16(f.bias[c] / kBiasUnit)) << 16));
    }
    const __m256i pairs = _mm256_set1_epi32(0x00ff00ff);
    const __m256i low = _mm256_set1_epi32(0xff);
    const __m256i unit = _mm256_set1_epi32(kBiasUnit << 16);
    // Within each 128-bit lane the packs leave B0..B3 G0..G3 R0..R3 A0..A3.
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    qsizetype i = 0;
    // Stops while fewer than eight pixels are left, so nothing past count is read or written;
    // row() gives the remainder to plainRow(). Loads and stores are the unaligned kind, as src and
    // dst may start at any pixel.
    for (; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i br = _mm256_and_si256(p, pairs);
        // Green sits in the low half of each lane and kBiasUnit in the high half, so the
        // multiply-add yields green * coefficient + kBiasUnit * (bias / kBiasUnit), the full bias.
        const __m256i gu = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(p, 8), low), unit);
        __m256i out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = _mm256_srai_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(br, blueRed[c]), _mm256_madd_epi16(gu, greenBias[c])),
                kShift);
        const __m256i alpha = _mm256_srli_epi32(p, 24);
        // The first pack keeps signs and the second saturates to bytes. High contrast takes white
        // to 300 and black to -45 here, and they leave as 255 and 0.
        const __m256i blueGreen = _mm256_packs_epi32(out[2], out[1]);
        const __m256i redAlpha = _mm256_packs_epi32(out[0], alpha);
        const __m256i q = _mm256_shuffle_epi8(_mm256_packus_epi16(blueGreen, redAlpha), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), q);
    }
    return i;
}

// Asks the processor once and keeps the answer. avx2Row() may only be called after this returns
// true, since its instructions do not exist on older processors.
bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

void row(const quint32* src, quint32* dst, qsizetype count, const Fixed& f) {
    qsizetype done = 0;
#ifdef LUDORA_LOOKS_AVX2
    // Coefficients wider than 16 bits would be cut short in the vector lanes, so such a matrix
    // takes the plain loop for the whole span.
    if (f.fits16 && hasAvx2())
        done = avx2Row(src, dst, count, f);
#endif
    plainRow(src + done, dst + done, count - done, f);
}

// Indexed by look number, so the order here has to match names(). The empty first slot keeps the
// two lined up.
const std::array<std::optional<Matrix>, kCount>& table() {
    static const std::array<std::optional<Matrix>, kCount> looks = {
        std::nullopt,
        Matrix{{{{0.94f, 0, 0, 0}, {0, 0.8742f, 0, 0}, {0, 0, 0.7332f, 0}}}},
        Matrix{{{{0.72f, 0, 0, 0}, {0, 0.72f, 0, 0}, {0, 0, 0.72f, 0}}}},
        Matrix{{{{0.213f, 0.715f, 0.072f, 0}, {0.213f, 0.715f, 0.072f, 0}, {0.213f, 0.715f, 0.072f, 0}}}},
        Matrix{{{{0.213f, 0.715f, 0.072f, 0},
                 {0.18957f, 0.63635f, 0.06408f, 0},
                 {0.1491f, 0.5005f, 0.0504f, 0}}}},
        Matrix{{{{1.35f, 0, 0, -44.625f}, {0, 1.35f, 0, -44.625f}, {0, 0, 1.35f, -44.625f}}}},
        Matrix{{{{-1, 0, 0, 255}, {0, -1, 0, 255}, {0, 0, -1, 255}}}},
        Matrix{{{{1, 0, 0, 0}, {0.7f, 1, 0, 0}, {0.7f, 0, 1, 0}}}},
        Matrix{{{{1, 0.7f, 0, 0}, {0, 1, 0, 0}, {0, 0.7f, 1, 0}}}},
        Matrix{{{{1, 0, 0.7f, 0}, {0, 1, 0.7f, 0}, {0, 0, 1, 0}}}},
    };
    return looks;
}

} // namespace

std::optional<Matrix> matrix(int look) {
    // Also guards the array access below against an index outside the table.
    if (look <= 0 || look >= kCount)
        return std::nullopt;
    return table()[size_t(look)];
}

const QStringList& names() {
    static const QStringList list = {
        u"Original"_s,
        u"Warm (evening)"_s,
        u"Dim"_s,
        u"Black & white"_s,
        u"Sepia"_s,
        u"High contrast"_s,
        u"Inverted (night)"_s,
        u"Colour assist: red-weak"_s,
        u"Colour assist: green-weak"_s,
        u"Colour assist: blue-weak"_s,
    };
    return list;
}

// Converts the matrix once here, whereas applyRow() repeats the conversion on each call.
RowFilter::RowFilter(const Matrix& matrix) : m_fixed(toFixed(matrix)) {}

void RowFilter::apply(const quint32* src, quint32* dst, qsizetype count) const {
    row(src, dst, count, m_fixed);
}

void applyRow(const quint32* src, quint32* dst, qsizetype count, const Matrix& matrix) {
    row(src, dst, count, toFixed(matrix));
}

QImage apply(const QImage& image, int look) {
    const std::optional<Matrix> m = matrix(look);
    if (!m || image.isNull())
        return {};
    // Never premultiplied: a bias would push a channel past its alpha.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // A picture already in the right format is shared, not copied; it is only read from here on.
    const QImage source = image.format() == format ? image : image.convertToFormat(format);
    QImage out(source.size(), format);
    if (out.isNull())
        return {};
    // A new QImage starts with a ratio of 1, so the source's has to be carried over for the copy
    // to be shown at the same size.
    out.setDevicePixelRatio(source.devicePixelRatio());
    const Fixed f = toFixed(*m);
    const qsizetype width = source.width();
    // With no padding at the row ends the whole picture can run as one span, leaving at most seven
    // pixels in total to the plain loop instead of up to seven per row.
    if (source.bytesPerLine() == width * 4 && out.bytesPerLine() == width * 4) {
        row(reinterpret_cast<const quint32*>(source.constBits()), reinterpret_cast<quint32*>(out.bits()),
            width * source.height(), f);
    } else {
        for (int y = 0; y < source.height(); ++y)
            row(reinterpret_cast<const quint32*>(source.constScanLine(y)),
                reinterpret_cast<quint32*>(out.scanLine(y)), width, f);
    }
    return out;
}

bool applyInPlace(QImage& image, int look) {
    const std::optional<Matrix> m = matrix(look);
    // Tested before the conversion below, so neither of these refusals changes the picture's
    // format or pixels.
    if (!m || image.isNull())
        return false;
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    const Fixed f = toFixed(*m);
    const qsizetype width = image.width();
    uchar* bits = image.bits(); // detaches only a shared picture
    if (!bits)
        return false;
    if (image.bytesPerLine() == width * 4) {
        auto* pixels = reinterpret_cast<quint32*>(bits);
        row(pixels, pixels, width * image.height(), f);
    } else {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            row(line, line, width, f);
        }
    }
    return true;
}

} // namespace ludora::PageLooks
