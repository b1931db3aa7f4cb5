/*
 * Recognizes WebP data and decodes still pictures through libwebp straight into a QImage. The size
 * can be read from the header with stillPictureSize() to choose a target, but decode() parses the
 * header again and needs no earlier call. Both refuse animations, and the functions share no
 * state.
 */
#include "service/WebpDecoding.h"

#include <cstring>
#include <webp/decode.h>

namespace ludora::Webp {

// The length is tested first, because the second tag is read from bytes 8 to 11.
bool isWebp(const uchar* data, qsizetype size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

std::optional<QSize> stillPictureSize(const uchar* data, qsizetype size) {
    if (!isWebp(data, size))
        return std::nullopt;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size_t(size), &features) != VP8_STATUS_OK || features.has_animation)
        return std::nullopt;
    return QSize(features.width, features.height);
}

QImage decode(const uchar* data, qsizetype size, QSize outSize) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return {};
    if (WebPGetFeatures(data, size_t(size), &config.input) != VP8_STATUS_OK || config.input.has_animation)
        return {};
    const QSize full(config.input.width, config.input.height);
    // An empty size, or one larger in either direction, falls back to the full size: 1000x500
    // asked of an 800x1200 picture gives 800x1200.
    if (outSize.isEmpty() || outSize.width() > full.width() || outSize.height() > full.height())
        outSize = full;

    QImage image(outSize, config.input.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // 0xAARRGGBB in memory order, not premultiplied; opaque pictures get 0xff alpha.
    config.output.colorspace = Q_BYTE_ORDER == Q_BIG_ENDIAN ? MODE_ARGB : MODE_BGRA;
    // The decoder writes into the pixels of `image` at its stride, so WebPFreeDecBuffer() does not
    // free them and the image stays valid afterwards.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    // One thread: several pages decode at once, and libwebp's second thread
    // costs more CPU than it saves in time.
    config.options.use_threads = 0;
    if (outSize != full) {
        config.options.use_scaling = 1;
        config.options.scaled_width = outSize.width();
        config.options.scaled_height = outSize.height();
    }
    const VP8StatusCode status = WebPDecode(data, size_t(size), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return {};
    return image;
}

} // namespace ludora::Webp
