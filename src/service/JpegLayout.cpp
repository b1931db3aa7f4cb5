/*
 * Walks the marker segments of a JPEG in memory and works out from them what coefficient memory a
 * decode would take. readJpegLayout makes one forward pass: the first usable frame header gives
 * size, sampling and the progressive flag, and start-of-scan markers raise the scan count.
 * coefficientBytes works from those fields alone, so its answer covers only what the walk reached.
 * Bytes that break off early still give a layout if a frame header came first.
 */
#include "service/JpegLayout.h"

#include <algorithm>
#include <cstring>

namespace ludora {

namespace {

bool isFrameMarker(uchar m) {
    // SOF0-3, 5-7, 9-11, 13-15; C4 (DHT), C8 (JPG) and CC (DAC) are not frames.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool isProgressive(uchar m) {
    return m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
}

qint64 ceilDiv(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}

} // namespace

qint64 JpegLayout::coefficientBytes() const {
    if (!progressive && scans <= 1)
        return 0;
    int maxH = 1;
    int maxV = 1;
    for (const Component& c : components) {
        maxH = std::max(maxH, c.h);
        maxV = std::max(maxV, c.v);
    }
    qint64 total = 0;
    // For 100x50 with a 2x2 first component and two 1x1 ones, the first has 13 by 7 blocks, padded
    // to 14 by 8, or 14336 bytes. The others have 7 by 4 blocks, 3584 bytes each, 21504 in all.
    for (const Component& c : components) {
        // Blocks across and down, padded to whole MCUs as decoders allocate them.
        const qint64 across = ceilDiv(ceilDiv(qint64(width) * c.h, maxH), 8);
        const qint64 down = ceilDiv(ceilDiv(qint64(height) * c.v, maxV), 8);
        total += ceilDiv(across, c.h) * c.h * ceilDiv(down, c.v) * c.v * 64 * 2;
    }
    return total;
}

std::optional<JpegLayout> readJpegLayout(QByteArrayView bytes, int scanLimit) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    JpegLayout layout;
    bool haveFrame = false;
    qsizetype pos = 2;
    while (pos + 1 < size) {
        if (data[pos] != 0xFF) {
            ++pos; // junk between segments, as decoders tolerate it
            continue;
        }
        while (pos < size && data[pos] == 0xFF)
            ++pos; // fill bytes
        if (pos >= size)
            break;
        const uchar marker = data[pos++];
        if (marker == 0xD9) {
            layout.ended = true;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x00)
            continue; // markers without a length
        if (pos + 2 > size)
            break;
        const int length = (data[pos] << 8) | data[pos + 1];
        // The length counts its own two bytes, so less than 2 is malformed.
        if (length < 2 || pos + length > size)
            break;
        const uchar* segment = data + pos + 2;
        const int body = length - 2;
        if (isFrameMarker(marker) && !haveFrame && body >= 6) {
            layout.height = (segment[1] << 8) | segment[2];
            layout.width = (segment[3] << 8) | segment[4];
            const int count = segment[5];
            if (body < 6 + 3 * count)
                return std::nullopt;
            for (int i = 0; i < count; ++i) {
                const uchar hv = segment[6 + 3 * i + 1];
                // Zero factors become 1 because coefficientBytes divides by them; 0x21 gives h 2,
                // v 1.
                layout.components.append({std::max(1, hv >> 4), std::max(1, hv & 0x0F)});
            }
            layout.progressive = isProgressive(marker);
            haveFrame = true;
        }
        pos += length;
        if (marker != 0xDA)
            continue;
        if (++layout.scans > scanLimit)
            break;
        // Entropy-coded data: an 0xFF in it is followed by a stuffed zero or
        // a restart marker; anything else starts the next segment.
        while (pos + 1 < size) {
            const void* found = std::memchr(data + pos, 0xFF, size_t(size - pos));
            if (!found) {
                pos = size;
                break;
            }
            pos = static_cast<const uchar*>(found) - data;
            if (pos + 1 >= size)
                break;
            const uchar next = data[pos + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                // After a doubled 0xFF only one byte is passed, since the second may itself begin
                // a marker: in FF FF D9 the walk must stop at FF D9.
                pos += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
    if (!haveFrame)
        return std::nullopt;
    return layout;
}

} // namespace ludora
