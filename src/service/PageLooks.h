#pragma once

#include <QImage>
#include <QStringList>
#include <array>
#include <optional>

// The ten page looks: colour matrices over 8-bit sRGB values as they are
// stored (not linear light), so a look maps known pixel values exactly as its
// table says. Alpha passes through.
namespace ludora::PageLooks {

inline constexpr int kCount = 10;

// Rows for red, green and blue output: (a, b, c, bias) with
// out = a * red + b * green + c * blue + bias, bias in 0...255 units.
struct Matrix {
    std::array<std::array<float, 4>, 3> rows;
};

// Index 0 ("Original") and indices outside 0...9 have no matrix.
std::optional<Matrix> matrix(int look);
// The looks' names in index order, as the stored setting numbers them.
const QStringList& names();

// Recoloured copy of `image` (any format; the result is RGB32, or
// non-premultiplied ARGB32 when the picture has alpha). A null image when the
// look has no matrix or the picture is empty.
QImage apply(const QImage& image, int look);

// Recolours `image` on its own bytes (copied first only when shared), turning
// it into RGB32 or non-premultiplied ARGB32. False, the picture untouched,
// when the look has no matrix or the picture is empty.
bool applyInPlace(QImage& image, int look);

// A look prepared once for many rows: the coefficients in the fixed-point
// form the pixel loop uses.
class RowFilter {
public:
    explicit RowFilter(const Matrix& matrix);
    // Over 0xAARRGGBB pixels; `src` and `dst` may be the same buffer, or
    // overlap with `dst` before `src` (each pixel is read before anything
    // is written over it).
    void apply(const quint32* src, quint32* dst, qsizetype count) const;

    enum class Clamp { None, High, Both };
    struct Fixed {
        int k[3][3];
        int bias[3];
        Clamp clamp; // which ends of 0...255 an output can pass
        bool fits16; // coefficients and bias / kBiasUnit fit 16-bit lanes
    };

private:
    Fixed m_fixed;
};

// The pixel loop itself, over 0xAARRGGBB pixels; `src` and `dst` may be the
// same buffer. Exposed for the benchmark.
void applyRow(const quint32* src, quint32* dst, qsizetype count, const Matrix& matrix);

} // namespace ludora::PageLooks
