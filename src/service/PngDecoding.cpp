/*
 * Reads PNG data held in memory through libspng, giving either the size from the header or a
 * picture at a wanted size. decode() checks the header against the budget and the wanted size
 * before it allocates pixels, then decodes, shrinks and converts.
 */
#include "service/PngDecoding.h"

#include <cstring>
#include <memory>
#include <spng.h>

namespace ludora::Png {

namespace {

// Lets unique_ptr free the context on every return path of decode().
struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

} // namespace

bool isPng(const uchar* data, qsizetype size) {
    return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
}

QSize storedSize(const uchar* data, qsizetype size) {
    // The signature takes 8 bytes, the chunk length 4 and its type 4, so the width starts at byte
    // 16, the height at 20, and 24 bytes are enough.
    if (!isPng(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return {};
    const auto read32 = [&](qsizetype at) {
        return quint32(data[at]) << 24 | quint32(data[at + 1]) << 16 | quint32(data[at + 2]) << 8 |
               data[at + 3];
    };
    const quint32 width = read32(16), height = read32(20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return {};
    return {int(width), int(height)};
}

QImage decode(const uchar* data, qsizetype size, QSize out, qint64 budgetBytes) {
    if (!isPng(data, size) || out.isEmpty())
        return {};
    const std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
    spng_ihdr header{};
    if (!ctx || spng_set_png_buffer(ctx.get(), data, size_t(size)) != 0 ||
        spng_get_ihdr(ctx.get(), &header) != 0)
        return {};
    const QSize full(int(header.width), int(header.height));
    // Widened to 64 bits before multiplying: 30000 x 30000 x 4 is 3.6 billion, more than an int
    // holds.
    if (qint64(full.width()) * full.height() * 4 > budgetBytes || out.width() > full.width() ||
        out.height() > full.height())
        return {};
    spng_trns trns{};
    const bool alpha = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                       header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                       spng_get_trns(ctx.get(), &trns) == 0;
    // RGBA bytes; without alpha libspng writes 0xff, so they are RGBX.
    QImage image(full, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    size_t needed = 0;
    // The sizes must agree, since libspng writes straight into the image's own buffer.
    if (image.isNull() || spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &needed) != 0 ||
        needed != size_t(image.sizeInBytes()) ||
        spng_decode_image(ctx.get(), image.bits(), needed, SPNG_FMT_RGBA8, alpha ? SPNG_DECODE_TRNS : 0) != 0)
        return {};
    // Scaled first, so the byte order is turned on the smaller picture.
    if (full != out)
        image = image.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.convertTo(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}

} // namespace ludora::Png
