#include "service/JpegDecoding.h"

#include <array>
#include <cstring>
#include <memory>
#include <turbojpeg.h>

namespace ludora::Jpeg {

namespace {

// What a decode at M/8 costs against one at 8/8, measured with
// libjpeg-turbo 2.1 on comic pages from 1600x2400 to 3000x4500 on one core:
// 1/8, 1/4 and 1/2 have fast IDCTs, the others are slower than a full
// decode (5/8 takes 1.8 times as long).
constexpr std::array<double, 9> kDecodeCost = {0, 0.48, 0.57, 0.94, 0.68, 1.77, 2.18, 2.84, 1.0};
// One smooth scale per decoded pixel, in the same unit (a full decode per
// stored pixel).
constexpr double kScaleCost = 1.7;

struct HandleFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// One decompressor per thread, kept: pages decode on the thread pool.
tjhandle decompressor() {
    thread_local std::unique_ptr<void, HandleFree> handle(tjInitDecompress());
    return handle.get();
}

QSize scaled(QSize stored, int m) {
    const tjscalingfactor factor{m, 8};
    return {TJSCALED(stored.width(), factor), TJSCALED(stored.height(), factor)};
}

quint16 read16(const uchar* p, bool big) {
    return big ? quint16(p[0] << 8 | p[1]) : quint16(p[1] << 8 | p[0]);
}

quint32 read32(const uchar* p, bool big) {
    return big ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
               : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

// The orientation tag of IDF0 in a TIFF block; 1 when absent or malformed.
int tiffOrientation(const uchar* tiff, qsizetype size) {
    if (size < 8)
        return 1;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    if (read16(tiff + 2, big) != 42)
        return 1;
    const quint32 ifd = read32(tiff + 4, big);
    if (ifd > quint32(size) - 2)
        return 1;
    const int entries = read16(tiff + ifd, big);
    for (int i = 0; i < entries; ++i) {
        const qsizetype at = qsizetype(ifd) + 2 + qsizetype(i) * 12;
        if (at + 12 > size)
            return 1;
        const uchar* entry = tiff + at;
        if (read16(entry, big) == 0x0112) {
            const int value = read16(entry + 8, big);
            return read16(entry + 2, big) == 3 && value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

} // namespace

bool isJpeg(const uchar* data, qsizetype size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int exifOrientation(const uchar* data, qsizetype size) {
    if (!isJpeg(data, size))
        return 1;
    qsizetype at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return 1;
        const uchar marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the scan starts: no metadata after it counts
            return 1;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const qsizetype length = qsizetype(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            return 1;
        const uchar* body = data + at + 4;
        const qsizetype bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return tiffOrientation(body + 6, bodySize - 6);
        at += 2 + length;
    }
    return 1;
}

QSize decodableSize(const uchar* data, qsizetype size) {
    tjhandle handle = decompressor();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!handle || size <= 0 ||
        tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colourspace) != 0)
        return {};
    // TurboJPEG turns CMYK and YCCK into CMYK pixels only.
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK || width <= 0 || height <= 0)
        return {};
    return {width, height};
}

int scaleNumerator(QSize stored, QSize out, qint64 budgetBytes) {
    int best = 0, smallest = 0;
    double bestCost = 0;
    for (int m = 1; m <= 8; ++m) {
        const QSize s = scaled(stored, m);
        if (s.width() < out.width() || s.height() < out.height())
            continue;
        if (!smallest)
            smallest = m;
        if (qint64(s.width()) * s.height() * 4 > budgetBytes)
            continue;
        const double cost = kDecodeCost[size_t(m)] + (s == out ? 0 : kScaleCost * m * m / 64.0);
        if (!best || cost < bestCost) {
            best = m;
            bestCost = cost;
        }
    }
    return best ? best : smallest ? smallest : 8;
}

QImage decode(const uchar* data, qsizetype size, QSize out, qint64 budgetBytes, Outcome* outcome) {
    *outcome = Outcome::Refused;
    const QSize stored = decodableSize(data, size);
    if (!stored.isValid() || out.isEmpty() || out.width() > stored.width() || out.height() > stored.height())
        return {};
    const QSize at = scaled(stored, scaleNumerator(stored, out, budgetBytes));
    QImage image(at, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // BGRX in memory is RGB32 on little-endian machines; the X byte comes out 0xff.
    const int format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    tjhandle handle = decompressor();
    if (tjDecompress2(handle, data, static_cast<unsigned long>(size), image.bits(), at.width(),
                      int(image.bytesPerLine()), at.height(), format, 0) != 0) {
        // A warning leaves a whole picture unless the data ran out; libjpeg
        // then fills the rest with grey.
        if (tjGetErrorCode(handle) == TJERR_WARNING &&
            std::strstr(tjGetErrorStr2(handle), "Premature end of JPEG file"))
            *outcome = Outcome::Truncated;
        return {};
    }
    *outcome = Outcome::Decoded;
    if (at != out)
        image = image.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace ludora::Jpeg
