#include "service/PageLooks.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora::PageLooks {

namespace {

constexpr int kShift = 12; // fixed point: coefficients in 1/4096
constexpr int kOne = 1 << kShift;

struct Fixed {
    int k[3][3];
    int bias[3];
};

Fixed toFixed(const Matrix& m) {
    Fixed f{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            f.k[row][col] = int(std::lround(m.rows[row][col] * kOne));
        // Rounds to nearest: half a unit added before the shift.
        f.bias[row] = int(std::lround(m.rows[row][3] * kOne)) + kOne / 2;
    }
    return f;
}

inline quint32 channel(int value) {
    value = std::clamp(value, 0, 255 * kOne + (kOne - 1));
    return quint32(value >> kShift);
}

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

// Integer lanes only and no branches, so the compiler vectorises the loop.
// Baseline x86-64 has no 32-bit lane multiply, so an AVX2 copy is made too and
// picked at load time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void applyRow(const quint32* src, quint32* dst, qsizetype count, const Matrix& m) {
    const Fixed f = toFixed(m);
    const int rr = f.k[0][0], rg = f.k[0][1], rb = f.k[0][2], r0 = f.bias[0];
    const int gr = f.k[1][0], gg = f.k[1][1], gb = f.k[1][2], g0 = f.bias[1];
    const int br = f.k[2][0], bg = f.k[2][1], bb = f.k[2][2], b0 = f.bias[2];
    for (qsizetype i = 0; i < count; ++i) {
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

QImage apply(const QImage& image, int look) {
    const std::optional<Matrix> m = matrix(look);
    if (!m || image.isNull())
        return {};
    // Never premultiplied: a bias would push a channel past its alpha.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.format() == format ? image : image.convertToFormat(format);
    QImage out(source.size(), format);
    if (out.isNull())
        return {};
    out.setDevicePixelRatio(source.devicePixelRatio());
    const qsizetype width = source.width();
    if (source.bytesPerLine() == width * 4 && out.bytesPerLine() == width * 4) {
        applyRow(reinterpret_cast<const quint32*>(source.constBits()), reinterpret_cast<quint32*>(out.bits()),
                 width * source.height(), *m);
    } else {
        for (int y = 0; y < source.height(); ++y)
            applyRow(reinterpret_cast<const quint32*>(source.constScanLine(y)),
                     reinterpret_cast<quint32*>(out.scanLine(y)), width, *m);
    }
    return out;
}

} // namespace ludora::PageLooks
