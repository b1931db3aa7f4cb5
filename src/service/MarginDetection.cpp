/*
 * Finds a page's uniform border by counting, in each row and column of a small sample, the pixels
 * that stand out from the top-left corner's colour. sampleOf makes the sample; detectMargins
 * checks that the corners agree, counts the ink, looks for the outermost content lines and turns
 * them into a box. The box is in fractions of the page, so it fits the picture at any size.
 */
#include "service/MarginDetection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ludora {

namespace {

constexpr int kSampleWidth = 100;
constexpr int kBorderTolerance = 45; // corners this close to the top-left count as one border
constexpr int kInkDistance = 61;     // a pixel this far from the border colour is ink
constexpr double kRowInk = 0.02;
constexpr double kColumnInk = 0.01;
constexpr double kMaxMargin = 0.25;
constexpr double kMinTotalMargin = 0.03;

// Sum of the red, green and blue differences, 0 to 765; alpha is not compared.
inline int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// A nearest-neighbour sample of sw x sh pixels, each the centre of its cell:
// no pass over the whole picture. Premultiplied, so transparent parts come out
// black, as when drawn over zeroed bytes.
std::vector<QRgb> sampleOf(const QImage& image, int sw, int sh) {
    const QImage::Format format = image.format();
    // These formats hold one QRgb per pixel, so their rows can be read directly below; other
    // formats are converted first.
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_ARGB32_Premultiplied;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool premultiply = source.format() == QImage::Format_ARGB32;
    const qint64 w = source.width(), h = source.height();
    std::vector<int> columns(static_cast<size_t>(sw));
    // Integer cell centres: for 1000 pixels and 100 samples, x = 0 reads column 5 and x = 99
    // column 995, so the index stays inside the row.
    for (int x = 0; x < sw; ++x)
        columns[size_t(x)] = int((2 * x + 1) * w / (2 * qint64(sw)));
    std::vector<QRgb> sample(size_t(sw) * size_t(sh));
    for (int y = 0; y < sh; ++y) {
        const int sy = int((2 * y + 1) * h / (2 * qint64(sh)));
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        QRgb* out = sample.data() + size_t(y) * size_t(sw);
        for (int x = 0; x < sw; ++x) {
            const QRgb p = line[columns[size_t(x)]];
            out[x] = premultiply ? qPremultiply(p) : p;
        }
    }
    return sample;
}

} // namespace

Box detectMargins(const QImage& image) {
    const Box whole = Box::wholePage();
    if (image.isNull())
        return whole;
    const int width = image.width();
    const int sw = std::min(width, kSampleWidth);
    // Keeps the page's proportions: 1000 x 1500 gives 100 x 150. A very wide strip can end with
    // under 4 rows and is left whole.
    const int sh = int(double(image.height()) * sw / std::max(width, 1));
    if (width < 4 || sh < 4)
        return whole;
    const std::vector<QRgb> sample = sampleOf(image, sw, sh);
    const auto pixel = [&](int x, int y) { return sample[size_t(y) * size_t(sw) + size_t(x)]; };
    const QRgb reference = pixel(0, 0);
    if (distance(pixel(sw - 1, 0), reference) > kBorderTolerance ||
        distance(pixel(0, sh - 1), reference) > kBorderTolerance ||
        distance(pixel(sw - 1, sh - 1), reference) > kBorderTolerance)
        return whole;

    std::vector<int> rowInk(size_t(sh), 0), columnInk(size_t(sw), 0);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            if (distance(pixel(x, y), reference) >= kInkDistance) {
                ++rowInk[size_t(y)];
                ++columnInk[size_t(x)];
            }
        }
    }
    // The shares are of the line's length and must be exceeded: in a 100 x 150 sample a row needs
    // 3 ink pixels and a column 2, so lone specks do not count as content.
    const auto contentRow = [&](int y) { return rowInk[size_t(y)] > kRowInk * sw; };
    const auto contentColumn = [&](int x) { return columnInk[size_t(x)] > kColumnInk * sh; };

    // First content line from the start (not the last one), then from the
    // end back to just after it.
    const auto bounds = [](int count, auto isContent) {
        int first = -1;
        for (int i = 0; i <= count - 2; ++i) {
            if (isContent(i)) {
                first = i;
                break;
            }
        }
        if (first < 0)
            return std::pair{count - 1, count - 1};
        for (int i = count - 1; i >= first + 1; --i) {
            if (isContent(i))
                return std::pair{first, i};
        }
        return std::pair{first, first};
    };
    const auto [top, bottom] = bounds(sh, contentRow);
    const auto [left, right] = bounds(sw, contentColumn);

    // One blank sample line is left beside the content on each side: with 100 columns, left = 11
    // and right = 88 both give a margin of 0.1, and the box runs from 0.1 to 0.9.
    const double ml = std::min(kMaxMargin, double(std::max(left - 1, 0)) / sw);
    const double mt = std::min(kMaxMargin, double(std::max(top - 1, 0)) / sh);
    const double mr = std::min(kMaxMargin, double(std::max(sw - 2 - right, 0)) / sw);
    const double mb = std::min(kMaxMargin, double(std::max(sh - 2 - bottom, 0)) / sh);
    if (ml + mt + mr + mb < kMinTotalMargin)
        return whole;
    return Box{ml, mt, 1 - mr, 1 - mb};
}

} // namespace ludora
