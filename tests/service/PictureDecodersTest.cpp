// The direct JPEG and PNG decoders against Qt's reader: the same size,
// orientation and colours, the same verdict on broken files, Qt's reader for
// what they refuse, and the choice of the JPEG decode scale.
#include "service/JpegDecoding.h"
#include "service/PageImages.h"
#include "service/PngDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <turbojpeg.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Paints small pictures in memory, turns them into files of many kinds and checks what the
// decoders make of them. `quadrants` gives each corner its own colour, `encoded` and `cmykJpeg`
// turn pixels into bytes, and `withOrientation` adds an Exif turn. The bytes then go straight to
// the `Jpeg` or `Png` functions, or through `write` into a temporary file for
// `PageImages::decode`. The reference comes from `readByQt`, and `expectSameQuadrants` compares
// the two within a tolerance, because lossy coding and scaling shift colours a little.
const QRgb kCorners[4] = {qRgb(230, 20, 20), qRgb(20, 200, 20), qRgb(20, 20, 230), qRgb(240, 240, 240)};

// Four quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
QImage quadrants(QSize size, QImage::Format format = QImage::Format_RGB32) {
    // The new image holds uninitialised pixels. The four rectangles below cover all of it, so no
    // fill is needed.
    QImage image(size, QImage::Format_ARGB32);
    // Halves round down and the right and bottom quadrants take the rest: a width of 5 splits into
    // 2 and 3.
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter p(&image);
    p.fillRect(0, 0, w, h, QColor(kCorners[0]));
    p.fillRect(w, 0, size.width() - w, h, QColor(kCorners[1]));
    p.fillRect(0, h, w, size.height() - h, QColor(kCorners[2]));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(kCorners[3]));
    // Painting ends before the pixels are converted and handed out, not when `p` leaves scope
    // after the return value is made.
    p.end();
    return image.convertToFormat(format);
}

// Quality 95 keeps JPEG colours close to the source, so the tests can use small tolerances; PNG
// stays lossless whatever the quality. The result of the write is not passed on, so an encoder
// that fails shows up only through the bytes returned.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// An Exif APP1 segment carrying only an orientation, little- or big-endian.
QByteArray withOrientation(QByteArray jpeg, int orientation, bool bigEndian) {
    // One directory entry: tag 0x0112, type SHORT, count 1, the value, then
    // no next directory.
    const QByteArray tiff = bigEndian ? QByteArray::fromHex("4D4D002A00000008"
                                                            "0001"
                                                            "011200030000000100") +
                                            char(orientation) + QByteArray::fromHex("000000000000")
                                      : QByteArray::fromHex("49492A0008000000"
                                                            "0100"
                                                            "1201030001000000") +
                                            char(orientation) + QByteArray::fromHex("00000000000000");
    // Marker, two bytes held free for the length, the "Exif" signature with its two zeros, then
    // the 26 bytes of TIFF data: 36 bytes in either byte order.
    QByteArray segment =
        QByteArray::fromHex("FFE1") + QByteArray(2, '\0') + "Exif" + QByteArray(2, '\0') + tiff;
    // A JPEG segment length counts its own two bytes but not the marker: 36 - 2 = 34, written high
    // byte first as 00 22, even when the TIFF data inside is little-endian.
    const int length = int(segment.size()) - 2;
    segment[2] = char(length >> 8);
    segment[3] = char(length & 0xff);
    // Offset 2 is just past the FFD8 start marker, so this segment comes before everything the
    // encoder wrote.
    jpeg.insert(2, segment);
    return jpeg;
}

// A YCCK JPEG (TurboJPEG makes one from CMYK pixels), which TurboJPEG cannot
// turn into RGB.
QByteArray cmykJpeg(QSize size) {
    // Four bytes a pixel with no padding between rows, which is the layout a pitch of 0 means to
    // `tjCompress2` below.
    std::vector<uchar> cmyk(size_t(size.width()) * size_t(size.height()) * 4);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            uchar* p = cmyk.data() + (size_t(y) * size_t(size.width()) + size_t(x)) * 4;
            const bool left = x < size.width() / 2;
            // Inverted, 255 means no ink: the left half is mainly magenta and the right half
            // mainly cyan, so a mirrored picture or swapped channels would show.
            p[0] = left ? 255 : 40; // stored inverted, as Adobe writes it
            p[1] = left ? 40 : 255;
            p[2] = 200;
            p[3] = 230;
        }
    tjhandle handle = tjInitCompress();
    // A null buffer lets TurboJPEG allocate the output itself, which is why it must be released
    // with `tjFree`.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    QByteArray bytes;
    if (tjCompress2(handle, cmyk.data(), size.width(), 0, size.height(), TJPF_CMYK, &out, &outSize,
                    TJSAMP_444, 95, 0) == 0)
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
    // The bytes were copied into the QByteArray before this. If compression failed, `bytes` is
    // still empty, which the caller can test for.
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// What Qt's reader makes of the file at full size, turned as its EXIF says.
QImage readByQt(const QByteArray& bytes) {
    // The buffer is not opened here, because QImageReader opens a closed device for reading by
    // itself.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A file Qt cannot read gives a null image, and converting that gives a null image again.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The colours at the centres of the four quadrants, against a reference at
// the same size.
void expectSameQuadrants(const QImage& got, const QImage& reference, int tolerance) {
    // Equal sizes make the points below mean the same place in both pictures. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), reference.size());
    const QImage a = got.convertToFormat(QImage::Format_ARGB32),
                 b = reference.convertToFormat(QImage::Format_ARGB32);
    // The centres lie well away from the quadrant borders, where chroma subsampling and smooth
    // scaling mix neighbouring colours. In a 40x20 picture they are (10, 5), (30, 5), (10, 15) and
    // (30, 15).
    for (const QPoint at :
         {QPoint(a.width() / 4, a.height() / 4), QPoint(a.width() * 3 / 4, a.height() / 4),
          QPoint(a.width() / 4, a.height() * 3 / 4), QPoint(a.width() * 3 / 4, a.height() * 3 / 4)}) {
        const QRgb p = a.pixel(at), q = b.pixel(at);
        EXPECT_NEAR(qRed(p), qRed(q), tolerance) << at.x() << "," << at.y();
        EXPECT_NEAR(qGreen(p), qGreen(q), tolerance) << at.x() << "," << at.y();
        EXPECT_NEAR(qBlue(p), qBlue(q), tolerance) << at.x() << "," << at.y();
        EXPECT_NEAR(qAlpha(p), qAlpha(q), tolerance) << at.x() << "," << at.y();
    }
}

// Gives each test its own temporary directory, removed with the fixture, so files of the same name
// in different tests never meet.
class PictureDecodersTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QString path = dir.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The data is flushed when `f` closes at the end of the function, so the file is complete
        // by the time the caller opens the path.
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

// The answer n stands for a decode at n/8 of the stored size, and it must reach the wanted size on
// both sides. For 1600x2400 down to 900x1350, 4/8 gives 800x1200, too small, and 5/8 gives
// 1000x1500, so 5 is right. For 1100x1650, 6/8 would reach with 1200x1800, yet 8 is expected
// because a full decode costs less there.
TEST(JpegScaleChoice, CheapestScaleThatReachesTheSize) {
    constexpr qint64 kBudget = PageImages::kFullDecodeBudgetBytes;
    struct Case {
        const char* what;
        QSize stored, out;
        // At four bytes a pixel, 9000x9000 needs 324,000,000 bytes, which fits within 1 << 30.
        // Under the smaller budget 6/8 is expected, since 5/8 gives 5625, short of 5700. A budget
        // of 1 can hold no picture, and the smallest scale that reaches is still given.
        qint64 budget;
        int want;
    } cases[] = {
        {"own size", {1600, 2400}, {1600, 2400}, kBudget, 8},
        {"5/8 lands exactly: cheaper than a full decode and a scale", {1600, 2400}, {1000, 1500}, kBudget, 5},
        {"5/8 and a small scale", {1600, 2400}, {900, 1350}, kBudget, 5},
        {"half, exactly", {1600, 2400}, {800, 1200}, kBudget, 4},
        {"half and a scale beats 5/8", {1600, 2400}, {700, 1050}, kBudget, 4},
        {"a full decode and a scale beat 6/8", {1600, 2400}, {1100, 1650}, kBudget, 8},
        {"a full decode and a scale beat 7/8", {1600, 2400}, {1300, 1950}, kBudget, 8},
        {"only 8/8 reaches the size", {1600, 2400}, {1500, 2250}, kBudget, 8},
        {"an eighth, exactly", {1600, 2400}, {200, 300}, kBudget, 1},
        {"an eighth and a scale", {1600, 2400}, {150, 225}, kBudget, 1},
        {"3/8 lands exactly", {1600, 2400}, {600, 900}, kBudget, 3},
        {"the taller side rules out half", {1600, 800}, {800, 600}, kBudget, 8},
        {"a strip page at its own width", {800, 6000}, {800, 6000}, kBudget, 8},
        {"a full decode past the budget", {9000, 9000}, {5700, 5700}, kBudget, 6},
        {"the same within a larger budget", {9000, 9000}, {5700, 5700}, qint64(1) << 30, 8},
        {"nothing within the budget: the smallest that reaches", {1600, 2400}, {700, 1050}, 1, 4},
        {"nothing within the budget at own size", {1600, 2400}, {1600, 2400}, 1, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Jpeg::scaleNumerator(c.stored, c.out, c.budget), c.want) << c.what;
}

// Whatever cannot be read as an orientation from 1 to 8 must come back as 1, the upright picture,
// and not as an error.
TEST(JpegExif, OrientationIsReadFromTheFirstExifSegment) {
    const QByteArray plain = encoded(quadrants({40, 20}), "JPEG");
    QByteArray afterScan = plain;
    // The size less 2 is the place just before the end marker, so the segment follows the scan
    // data. Building it on a bare FFD8 and dropping those two bytes leaves the segment alone.
    afterScan.insert(afterScan.size() - 2, withOrientation(QByteArray::fromHex("FFD8"), 6, true).mid(2));
    QByteArray cutTiff = withOrientation(plain, 6, true);
    // Byte 5 is the low byte of the segment length, after FFD8 and FFE1. Lowered from 34 to 12, it
    // leaves 10 bytes of content: the 6 of the signature and 4 of the TIFF header.
    cutTiff[5] = char(12); // the segment claims fewer bytes than its directory needs
    struct Case {
        const char* what;
        QByteArray bytes;
        int want;
    } cases[] = {
        {"none", plain, 1},
        {"big-endian 6", withOrientation(plain, 6, true), 6},
        {"little-endian 8", withOrientation(plain, 8, false), 8},
        {"out of range", withOrientation(plain, 9, true), 1},
        {"segment too short", cutTiff, 1},
        {"only after the scan", afterScan, 1},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n"), 1},
        {"cut inside the segment", withOrientation(plain, 6, true).left(20), 1},
    };
    // The last case keeps 20 bytes: start marker, segment marker, length, signature and the 8-byte
    // TIFF header. The directory is gone although the length still promises 34 bytes, so the
    // reader has to check against the real end of the data too.
    for (const Case& c : cases)
        EXPECT_EQ(Jpeg::exifOrientation(reinterpret_cast<const uchar*>(c.bytes.constData()), c.bytes.size()),
                  c.want)
            << c.what;
}

// A 40x20 picture in every EXIF orientation comes out as Qt's reader shows
// it: 20x40 when turned, the corner colours where they belong.
TEST_F(PictureDecodersTest, EveryOrientationAsQtShowsIt) {
    // The sides differ, so a quarter turn that was missed shows in the size as well as in the
    // colours.
    const QByteArray plain = encoded(quadrants({40, 20}), "JPEG");
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        // Odd orientations are written little-endian and even ones big-endian, so both byte orders
        // go through the whole path.
        const QByteArray bytes = withOrientation(plain, orientation, orientation % 2 == 0);
        const QString file = write(u"oriented-%1.jpg"_s.arg(orientation), bytes);
        // 400 is more than either side, so the picture keeps its own size and only the turn is
        // tested.
        const QImage image = PageImages::decode(file, 400);
        ASSERT_FALSE(image.isNull());
        // Orientations 5 to 8 swap width and height; 1 to 4 keep them.
        EXPECT_EQ(image.size(), orientation >= 5 ? QSize(20, 40) : QSize(40, 20));
        expectSameQuadrants(image, readByQt(bytes), 12);
    }
    // Turned clockwise: red, stored top left, shows top right; blue, stored
    // bottom left, shows top left.
    const QImage turned = PageImages::decode(write(u"turned.jpg"_s, withOrientation(plain, 6, false)), 400);
    // These checks name the colours outright, so they do not lean on Qt's reader as the loop does.
    // Orientation 6 moves the stored point (x, y) to (19 - y, x): stored (5, 4), in the red
    // quadrant, lands at (15, 5). The size is asserted first because the points below must lie
    // inside the picture.
    ASSERT_EQ(turned.size(), QSize(20, 40));
    EXPECT_GT(qRed(turned.pixel(15, 5)), 200);
    EXPECT_GT(qBlue(turned.pixel(5, 5)), 200);
    EXPECT_GT(qGreen(turned.pixel(15, 35)), 180);
    EXPECT_GT(qBlue(turned.pixel(5, 35)), 200);
    // Together with the blue check above: white is the one corner colour strong in both red and
    // blue.
    EXPECT_GT(qRed(turned.pixel(5, 35)), 200); // white
}

// Each kind of file, at its own size and scaled down, against what Qt's
// reader gives scaled to the same size.
TEST_F(PictureDecodersTest, FormatsComeOutAsQtReadsThem) {
    const QImage rgb = quadrants({200, 100});
    QImage translucent = quadrants({200, 100}, QImage::Format_ARGB32);
    {
        QPainter p(&translucent);
        // Source mode replaces the pixels. Under the default mode, painting a transparent colour
        // would leave the green as it was.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(100, 0, 100, 50, Qt::transparent); // top right clear
    }
    // Two palettes: one wholly opaque, expected back as RGB32, and one with a clear entry,
    // expected back as ARGB32.
    QImage paletted = rgb.convertToFormat(QImage::Format_Indexed8);
    QImage palettedClear = translucent.convertToFormat(QImage::Format_Indexed8);
    struct Case {
        const char* name;
        QByteArray bytes;
        QImage::Format format;
        // The JPEG cases get more room for coding loss. PNG keeps its pixels exactly, so 2 covers
        // just the rounding of scaling and of the 16-bit channels.
        int tolerance;
    } cases[] = {
        {"baseline.jpg", encoded(rgb, "JPEG"), QImage::Format_RGB32, 14},
        {"progressive.jpg", encoded(rgb, "JPEG", true), QImage::Format_RGB32, 14},
        {"grey.jpg", encoded(rgb.convertToFormat(QImage::Format_Grayscale8), "JPEG"), QImage::Format_RGB32,
         6},
        {"rgb.png", encoded(rgb, "PNG"), QImage::Format_RGB32, 2},
        {"alpha.png", encoded(translucent, "PNG"), QImage::Format_ARGB32, 2},
        {"palette.png", encoded(paletted, "PNG"), QImage::Format_RGB32, 2},
        {"palette-with-clear.png", encoded(palettedClear, "PNG"), QImage::Format_ARGB32, 2},
        {"grey.png", encoded(rgb.convertToFormat(QImage::Format_Grayscale8), "PNG"), QImage::Format_RGB32, 2},
        {"deep.png", encoded(rgb.convertToFormat(QImage::Format_RGBX64), "PNG"), QImage::Format_RGB32, 2},
    };
    for (const Case& c : cases) {
        const QString file = write(QString::fromLatin1(c.name), c.bytes);
        const QImage full = readByQt(c.bytes);
        // 400 and 200 leave the 200x100 picture as it is. 100 is exactly 4/8 of the width, which a
        // JPEG can be decoded at directly; 80 lies between 3/8 (75) and 4/8 (100), so it also
        // needs a scale.
        for (const int target : {400, 200, 100, 80}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(target));
            const QImage image = PageImages::decode(file, target);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.format(), c.format);
            const QSize want = target >= 200 ? QSize(200, 100) : QSize(target, target / 2);
            ASSERT_EQ(image.size(), want);
            expectSameQuadrants(image, full.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                c.tolerance);
        }
    }
}

// A JPEG that runs out after its picture data has begun counts as Truncated, even if just the two
// bytes of the end marker are gone, while extra bytes after the end do no harm. In the noise case
// the segment length reads 0x1111 = 4369 with 300 bytes following, so no frame header is ever
// reached and the answer is Refused.
TEST_F(PictureDecodersTest, TurboJpegTellsTruncationFromWhatItRefuses) {
    const QImage page = quadrants({400, 600});
    const QByteArray plain = encoded(page, "JPEG");
    const QByteArray progressive = encoded(page, "JPEG", true);
    struct Case {
        const char* name;
        QByteArray bytes;
        Jpeg::Outcome want;
    } cases[] = {
        {"complete", plain, Jpeg::Outcome::Decoded},
        {"trailing bytes", plain + QByteArray(5000, '\x33'), Jpeg::Outcome::Decoded},
        {"progressive", progressive, Jpeg::Outcome::Decoded},
        {"no end marker", plain.left(plain.size() - 2), Jpeg::Outcome::Truncated},
        {"cut at half", plain.left(plain.size() / 2), Jpeg::Outcome::Truncated},
        {"progressive cut in its first scan", progressive.left(progressive.size() / 3),
         Jpeg::Outcome::Truncated},
        {"CMYK", cmykJpeg({64, 32}), Jpeg::Outcome::Refused},
        {"noise after the start marker", QByteArray::fromHex("FFD8FFE0") + QByteArray(300, '\x11'),
         Jpeg::Outcome::Refused},
    };
    for (const Case& c : cases) {
        // Starting from Decoded means a failing file passes only if the decoder really writes its
        // outcome.
        Jpeg::Outcome outcome = Jpeg::Outcome::Decoded;
        // 200x300 is exactly half of the 400x600 page.
        const QImage image = Jpeg::decode(reinterpret_cast<const uchar*>(c.bytes.constData()), c.bytes.size(),
                                          QSize(200, 300), PageImages::kFullDecodeBudgetBytes, &outcome);
        EXPECT_EQ(outcome, c.want) << c.name;
        // A picture comes back only with Decoded: a cut file must not yield its upper part.
        EXPECT_EQ(image.isNull(), c.want != Jpeg::Outcome::Decoded) << c.name;
        if (c.want == Jpeg::Outcome::Decoded) {
            EXPECT_EQ(image.size(), QSize(200, 300)) << c.name;
        }
    }
}

TEST_F(PictureDecodersTest, CmykJpegGoesThroughQtsReader) {
    const QByteArray bytes = cmykJpeg({256, 128});
    // Stops here if the encoder failed, since empty bytes would test nothing.
    ASSERT_FALSE(bytes.isEmpty());
    const QString file = write(u"cmyk.jpg"_s, bytes);
    const QImage full = readByQt(bytes);
    // The reference itself must be sound before anything is compared with it.
    ASSERT_EQ(full.size(), QSize(256, 128));
    for (const int target : {400, 128}) {
        SCOPED_TRACE(target);
        const QImage image = PageImages::decode(file, target);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        const QSize want = target >= 256 ? QSize(256, 128) : QSize(128, 64);
        // The source has two halves, not four quadrants, so the upper and lower points on each
        // side share a colour. The size is checked inside the helper.
        expectSameQuadrants(image, full.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 10);
    }
}

TEST_F(PictureDecodersTest, TruncatedPngsAreRefused) {
    const QByteArray png = encoded(quadrants({300, 200}), "PNG");
    // Points at the chunk's type, which comes after its 4 length bytes and before its data.
    const qsizetype data = png.indexOf("IDAT");
    ASSERT_GT(data, 0);
    const qsizetype end = png.indexOf("IEND");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut in the header", png.left(20)},
        {"cut at the start of the pixels", png.left(data + 8)},
        {"cut inside the pixels", png.left((data + end) / 2)},
        {"pixels missing their last bytes", png.left(end - 12)},
    };
    // For the cuts above, `data + 8` keeps the IDAT type and 4 bytes of data, and `end - 12` drops
    // the IEND length, the checksum before it and 4 more bytes.
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const uchar*>(c.bytes.constData());
        EXPECT_TRUE(
            Png::decode(bytes, c.bytes.size(), {300, 200}, PageImages::kFullDecodeBudgetBytes).isNull())
            << c.name;
        // Refused on the whole path as well, so no other reader may step in with a partly filled
        // picture.
        EXPECT_TRUE(PageImages::decode(write(u"cut.png"_s, c.bytes), 400).isNull()) << c.name;
    }
    // The whole file, and libspng declines a full decode past the budget.
    const auto* bytes = reinterpret_cast<const uchar*>(png.constData());
    EXPECT_EQ(Png::decode(bytes, png.size(), {300, 200}, PageImages::kFullDecodeBudgetBytes).size(),
              QSize(300, 200));
    // 300 * 200 * 4 is 240,000 bytes and the budget is one byte less. Asking for 150x100 does not
    // help, because the cost is counted at the full size.
    EXPECT_TRUE(Png::decode(bytes, png.size(), {150, 100}, 300 * 200 * 4 - 1).isNull());
}
