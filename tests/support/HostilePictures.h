#pragma once

// Small files that ask a decoder for far more than they hold.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>
#include <webp/encode.h>

namespace ludora::hostile {

inline QByteArray jpeg(QSize size, bool progressive, QImage::Format format = QImage::Format_RGB32,
                       bool flat = false) {
    QImage image(size, format);
    image.fill(Qt::darkCyan);
    for (int y = 0; y < size.height() && !flat; y += 7)
        for (int x = 0; x < size.width(); x += 5)
            image.setPixel(x, y, format == QImage::Format_Grayscale8 ? 0x40 : qRgb(x % 256, y % 256, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A progressive file whose last scan comes `times` more times before the end
// marker: each repeat is valid to a decoder and costs it a full pass. The
// picture is flat, so a scan is a few bytes however large the picture.
inline QByteArray jpegScanBomb(QSize size, int times) {
    const QByteArray file = jpeg(size, true, QImage::Format_RGB32, true);
    const qsizetype last = file.lastIndexOf("\xFF\xDA");
    const qsizetype end = file.lastIndexOf("\xFF\xD9");
    const QByteArray scan = file.mid(last, end - last);
    return file.left(end) + scan.repeated(times) + file.mid(end);
}

// A small progressive JPEG whose frame header claims `size`.
inline QByteArray jpegClaiming(QSize size) {
    QByteArray file = jpeg({16, 16}, true);
    const qsizetype sof = file.indexOf("\xFF\xC2");
    qToBigEndian<quint16>(quint16(size.height()), file.data() + sof + 5);
    qToBigEndian<quint16>(quint16(size.width()), file.data() + sof + 7);
    return file;
}

// An 8-bit run-length BMP of `size` whose data is only the end-of-bitmap code.
inline QByteArray bmpBomb(QSize size) {
    QByteArray b(54 + 1024 + 2, '\0');
    char* d = b.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), d + 2);
    qToLittleEndian<quint32>(54 + 1024, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(size.width(), d + 18);
    qToLittleEndian<qint32>(size.height(), d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(8, d + 28);
    qToLittleEndian<quint32>(1, d + 30); // BI_RLE8
    qToLittleEndian<quint32>(2, d + 34);
    qToLittleEndian<quint32>(256, d + 46);
    d[54 + 1024 + 1] = 1; // 00 01: end of bitmap
    return b;
}

// A GIF whose logical screen is `size`, holding one 1 x 1 image.
inline QByteArray gifBomb(QSize size) {
    QByteArray b("GIF89a");
    auto le16 = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    le16(size.width());
    le16(size.height());
    b.append(char(0x80)); // a global table of two colours
    b.append('\0');
    b.append('\0');
    b.append(QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    b.append(',');
    le16(0);
    le16(0);
    le16(1);
    le16(1);
    b.append('\0');
    b.append(char(2));                           // LZW minimum code size
    b.append(QByteArray("\x02\x44\x01\x00", 4)); // one pixel, then the block end
    b.append(';');
    return b;
}

// An animated WebP with a canvas of `size` and one 1 x 1 frame.
inline QByteArray animatedWebpBomb(QSize size) {
    const uint8_t pixel[4] = {10, 20, 30, 255};
    uint8_t* out = nullptr;
    const size_t length = WebPEncodeLosslessRGBA(pixel, 1, 1, 4, &out);
    const QByteArray still(reinterpret_cast<const char*>(out), qsizetype(length));
    WebPFree(out);
    const QByteArray frameData = still.mid(still.indexOf("VP8L"));
    auto le24 = [](QByteArray& into, int v) {
        into.append(char(v & 0xFF));
        into.append(char((v >> 8) & 0xFF));
        into.append(char((v >> 16) & 0xFF));
    };
    auto chunk = [](const char* tag, const QByteArray& body) {
        QByteArray c(tag, 4);
        char n[4];
        qToLittleEndian<quint32>(quint32(body.size()), n);
        c.append(n, 4);
        c.append(body);
        if (body.size() % 2)
            c.append('\0');
        return c;
    };
    QByteArray vp8x(1, char(0x02)); // animation
    vp8x.append(3, '\0');
    le24(vp8x, size.width() - 1);
    le24(vp8x, size.height() - 1);
    const QByteArray anim("\0\0\0\0\0\0", 6);
    QByteArray anmf;
    le24(anmf, 0);
    le24(anmf, 0);
    le24(anmf, 0);
    le24(anmf, 0);
    le24(anmf, 100);
    anmf.append('\0');
    anmf.append(frameData);
    const QByteArray body = "WEBP" + chunk("VP8X", vp8x) + chunk("ANIM", anim) + chunk("ANMF", anmf);
    QByteArray riff("RIFF");
    char n[4];
    qToLittleEndian<quint32>(quint32(body.size()), n);
    riff.append(n, 4);
    return riff + body;
}

} // namespace ludora::hostile
