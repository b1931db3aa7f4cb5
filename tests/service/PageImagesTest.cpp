// Picture decoding at display size, its bounds, margin detection, the looks,
// the crop box and the memory cache; and the demo catalog's pictures through
// the cache.
#include "service/PageImages.h"
#include "../support/DemoFixture.h"
#include "../support/LogCapture.h"
#include "../support/TestSupport.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoCatalogCases.h"
#include "service/ImageCache.h"
#include "service/PageLooks.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <webp/encode.h>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Goes through Qt's own image writer into memory, so that a test can cut, extend or patch the
// bytes before they reach the disk. The buffer writes through a pointer to bytes, which is
// declared first and so outlives it.
QByteArray encoded(const QImage& image, const char* format, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Calls libwebp directly. The conversion to ARGB32 matters: on a little-endian machine its bytes
// lie in the order blue, green, red, alpha, which is what WebPEncodeBGRA reads. Rows are stepped
// by bytesPerLine, not by width times four.
QByteArray webpOf(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    uint8_t* out = nullptr;
    const size_t size =
        WebPEncodeBGRA(argb.constBits(), argb.width(), argb.height(), int(argb.bytesPerLine()), 90, &out);
    // The byte array takes a copy, so the encoder's buffer, which libwebp allocated and must free
    // itself, can go right after.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

// Left half red, right half blue, so orientation and crops can be told apart.
QImage halves(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary and ends with this statement, so nothing is still painting on the
    // image when it is returned. With an odd width the spare column stays blue.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    return image;
}

// A JPEG whose EXIF orientation says "turn 90 degrees clockwise to show".
QByteArray jpegTurnedClockwise(const QImage& stored) {
    QByteArray jpeg = encoded(stored, "JPEG");
    // The segment's length field, 0x22 or 34, counts itself but not the marker: 2 bytes of length,
    // 6 of name, 8 of TIFF header, 2 of entry count, 12 of entry and 4 of closing zeros. A change
    // to the entries has to change it too.
    const QByteArray exif = QByteArray::fromHex("FFE10022"
                                                "457869660000"             // "Exif\0\0"
                                                "4D4D002A00000008"         // big-endian TIFF, first IFD at 8
                                                "0001"                     // one entry
                                                "011200030000000100060000" // orientation = 6
                                                "00000000");
    // Offset 2 is just behind the start-of-image marker, so the segment stands ahead of whatever
    // the writer put there and the compressed picture stays as it was.
    jpeg.insert(2, exif);
    return jpeg;
}

// Works bit by bit without a table. It starts from all ones and inverts at the end, as PNG chunk
// checksums require.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        // Without the cast a byte of 0x80 or more would be sign-extended where char is signed, and
        // would disturb the upper 24 bits as well.
        crc ^= quint8(ch);
        // 0u - (crc & 1u) is zero for a clear low bit and all ones for a set one, so the
        // polynomial is mixed in exactly when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG header that claims a size; the pixel data is missing.
QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray ihdr = "IHDR";
    ihdr.append(8, '\0');
    // The four letters of the chunk type come first, so the width fills bytes 4 to 7 and the
    // height 8 to 11. With the five bytes appended next the data makes 13, the 0x0D of the length
    // field below. PNG stores numbers big-endian.
    qToBigEndian(width, ihdr.data() + 4);
    qToBigEndian(height, ihdr.data() + 8);
    ihdr.append(QByteArray::fromHex("0802000000"));
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D") + ihdr;
    QByteArray crc(4, '\0');
    // The checksum of a PNG chunk covers its type and data but not the length before them, which
    // is why ihdr begins with the type. It has to be right, or a reader could reject the header as
    // damaged before the claimed size counts.
    qToBigEndian(crc32(ihdr), crc.data());
    return png + crc + QByteArray::fromHex("0000000049454E44AE426082");
}

// White page with a black block, in pixels.
QImage pageWithBlock(QSize size, QRect block, QColor paper = Qt::white) {
    // An empty block paints nothing and leaves plain paper; the "all white" margin case relies on
    // that.
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter(&image).fillRect(block, Qt::black);
    return image;
}

// Tests for single pictures. The memory cache belongs to PageImages and is shared by the whole
// process, so it is emptied before each test; otherwise the checks on its count and on misses
// would depend on which tests ran earlier.
class PageImagesTest : public ::testing::Test {
protected:
    void SetUp() override { PageImages::cache().clear(); }

    // The file is closed, and so flushed, when f goes out of scope, so the returned path can be
    // decoded at once. A failed open is reported with EXPECT because ASSERT can only be used in
    // functions that return void.
    QString write(const QString& name, const QByteArray& bytes) {
        QString path = dir.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // GoogleTest builds a new fixture for each test, so each has its own folder, which is deleted
    // with its contents afterwards. It lies outside the picture cache's folder, and
    // CorruptCacheFilesAreRemovedOthersKept depends on that.
    QTemporaryDir dir;
};

// A failure is reported at these lines and not at the caller's, so a loop over cases needs a
// SCOPED_TRACE to show which one it was.
void expectBox(const Box& got, const Box& want, double tolerance = 1e-9) {
    EXPECT_NEAR(got.l, want.l, tolerance);
    EXPECT_NEAR(got.t, want.t, tolerance);
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

} // namespace

// The bound is for the longer side, while the target is a width. A portrait page of 1000 x 3000
// shown 400 wide needs 400 * 3000 / 1000 = 1200; for a landscape page the width is the longer
// side, so 400 stays 400. The picture's own longer side and the limits of 64 and 16000 then apply.
TEST_F(PageImagesTest, DecodeBoundFollowsTheShownWidth) {
    struct Case {
        QSize source;
        int target;
        int want;
    } cases[] = {
        {{1000, 3000}, 400, 1200},     // portrait: comes out 400 wide
        {{1000, 3000}, 2000, 3000},    // never beyond its own size
        {{3000, 1000}, 400, 400},      // landscape
        {{3000, 3000}, 5000, 3000},    // square counts as landscape
        {{100, 100}, 10, 64},          // at least 64
        {{1000, 100000}, 1000, 16000}, // at most 16000
        {{0, 500}, 300, 500},          // width taken as at least 1
        {{800, 6000}, 800, 6000},      // a strip page at its own width
        {{1000, 3000}, 1 << 30, 3000}, // no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageImages::maxPixelSize(c.source, c.target), c.want)
            << c.source.width() << "x" << c.source.height();
}

TEST_F(PageImagesTest, DecodesAtTheWantedSizeAndNeverEnlarges) {
    const QImage portrait = halves({1000, 3000});
    const QString jpeg = write(u"portrait.jpg"_s, encoded(portrait, "JPEG"));
    const QString png = write(u"landscape.png"_s, encoded(halves({3000, 1000}), "PNG"));
    const QString webp = write(u"portrait.webp"_s, webpOf(portrait));
    const QString tiny = write(u"tiny.png"_s, encoded(halves({50, 40}), "PNG"));
    struct Case {
        QString file;
        int target;
        QSize want;
    } cases[] = {
        {jpeg, 400, {400, 1200}}, {jpeg, 2000, {1000, 3000}}, {png, 400, {400, 133}},
        {webp, 400, {400, 1200}}, {webp, 5000, {1000, 3000}}, {tiny, 400, {50, 40}},
    };
    // The sizes follow from the bound: 3000 x 1000 at 400 gives a height of 133.3, kept as 133,
    // and the 50 x 40 picture stays as it is because 400 is more than it has. The same halves go
    // through three formats and must all come out as RGB32.
    for (const Case& c : cases) {
        SCOPED_TRACE(QFileInfo(c.file).fileName().toStdString() + " at " + std::to_string(c.target));
        const QImage image = PageImages::decode(c.file, c.target);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.want);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        // Red on the left, blue on the right.
        EXPECT_GT(qRed(image.pixel(2, image.height() / 2)), 200);
        // Thresholds stand in for exact colours because JPEG and WebP are lossy here. Both samples
        // are far from the middle, where scaling blends red into blue.
        EXPECT_GT(qBlue(image.pixel(image.width() - 3, image.height() / 2)), 200);
    }
}

TEST_F(PageImagesTest, OrientationIsAppliedBeforeSizing) {
    // Stored 300 x 100 (red left); shown turned clockwise: 100 x 300, red on top.
    const QString file = write(u"turned.jpg"_s, jpegTurnedClockwise(halves({300, 100})));
    // As shown, the picture is a 100 x 300 portrait, so the bound is 50 * 300 / 100 = 150.
    // Reckoned from the stored landscape size it would be 50, and the result only about 17 wide.
    const QImage image = PageImages::decode(file, 50);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(50, 150)); // 50 wide as shown, not as stored
    EXPECT_GT(qRed(image.pixel(25, 10)), 200);
    EXPECT_GT(qBlue(image.pixel(25, 140)), 200);

    // 10 * 300 / 100 is 30, which is raised to 64; the width follows as 100 * 64 / 300 = 21.3, so
    // 21.
    EXPECT_EQ(PageImages::decode(file, 10).size(), QSize(21, 64)); // the bound is at least 64
}

// Length and area are separate limits. The 20000 x 20000 case has sides far shorter than the
// accepted strip of 60000, so only its 400 million pixels can rule it out; the accepted strip has
// 48 million.
TEST_F(PageImagesTest, RefusesSizesOutsideTheBoundsAndBrokenFiles) {
    struct Case {
        const char* name;
        QSize size;
        bool within;
    } bounds[] = {
        {"ordinary page", {1600, 2400}, true},
        {"long strip", {800, 60000}, true},
        {"too long", {800, 70000}, false},
        {"too many pixels", {20000, 20000}, false},
        {"empty", {0, 100}, false},
    };
    for (const Case& c : bounds)
        EXPECT_EQ(PageImages::withinDecodeBounds(c.size), c.within) << c.name;

    // Each half file still starts with a sound header and a readable size, so the damage shows up
    // only while the pixels are decoded. The decoder may have filled part of the picture by then,
    // and decode must return a null image instead of that part.
    QByteArray cutPng = encoded(pageWithBlock({400, 400}, {50, 50, 300, 300}), "PNG");
    cutPng.truncate(cutPng.size() / 2);
    QByteArray cutJpeg = encoded(halves({400, 400}), "JPEG");
    cutJpeg.truncate(cutJpeg.size() / 2);
    QByteArray cutWebp = webpOf(halves({400, 400}));
    cutWebp.truncate(cutWebp.size() / 2);
    // The first eight bytes are PNG's real signature, so recognising the format is not enough to
    // reject this one.
    const QByteArray noise = QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(500, '\x5a');
    const std::pair<const char*, QByteArray> files[] = {
        {"huge-claim.png", pngClaiming(70000, 10)},
        {"vast-claim.png", pngClaiming(20000, 20000)},
        {"truncated-page.png", cutPng},
        {"truncated-page.jpg", cutJpeg},
        {"truncated-page.webp", cutWebp},
        {"noise-after-signature.png", noise},
        {"empty.png", QByteArray()},
        {"text.png", "not a picture at all"},
    };
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(PageImages::decode(write(QString::fromLatin1(name), bytes), 400).isNull()) << name;
    EXPECT_TRUE(PageImages::decode(dir.path() + u"/missing.png"_s, 400).isNull());
}

// Many scans carry bytes after the end-of-image marker; only a picture the
// decoder could not finish is broken, and only that one leaves the cache.
TEST_F(PageImagesTest, JpegsAreWholeWhenTheDecoderFinishesThem) {
    const QImage page = halves({400, 600});
    const QByteArray plain = encoded(page, "JPEG");
    QByteArray progressive;
    {
        // Writer and buffer live in a block of their own, so both are finished before the
        // progressive bytes are copied into the cases.
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(page));
    }
    const QByteArray padding(10000, '\0');
    const QByteArray appended = QByteArray("trailing data of the scanner ").repeated(300);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"complete.jpg", plain, true},
        {"complete-progressive.jpg", progressive, true},
        {"zero-padded.jpg", plain + padding, true},
        {"appended-data.jpg", plain + appended, true},
        {"progressive-with-trailer.jpg", progressive + appended, true},
        {"truncated-at-a-quarter.jpg", plain.left(plain.size() / 4), false},
        {"truncated-at-half.jpg", plain.left(plain.size() / 2), false},
        {"truncated-near-the-end.jpg", plain.left(plain.size() * 9 / 10), false},
        {"truncated-progressive.jpg", progressive.left(progressive.size() * 2 / 3), false},
    };
    ImageCache cache; // the default folder: a broken file there is forgotten
    for (const Case& c : cases) {
        // Only the path for an address is wanted here. The test writes the bytes there itself, so
        // no download takes part.
        const QString file = cache.cacheFile(u"https://example.com/"_s + QString::fromLatin1(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closing flushes the data; decode opens the file by name and could otherwise see a
        // shortened one.
        out.close();
        const QImage image = PageImages::decode(file, 400);
        EXPECT_EQ(image.isNull(), !c.whole) << c.name;
        // Here decode alone, before any load, has to have removed a broken file from the cache
        // folder. The check must therefore stand before the clean-up at the end of the loop.
        EXPECT_EQ(QFile::exists(file), c.whole) << c.name;
        if (c.whole) {
            EXPECT_EQ(image.size(), QSize(400, 600)) << c.name;
            // The page is decoded at its own width, so the coordinates are those of the original:
            // x 350 lies well inside the blue half, which starts at 200.
            const QColor right = image.pixelColor(350, 300); // blue, not the grey of missing data
            EXPECT_GT(right.blue(), 200) << c.name;
            EXPECT_LT(right.red(), 60) << c.name;
            const auto loaded = run(PageImages::load(file, 400, 0, false));
            EXPECT_TRUE(loaded.has_value()) << c.name;
        }
        // The default folder does not go away with the fixture as dir does, so whole files are
        // removed by hand. For a broken one, already gone, this does nothing.
        QFile::remove(file);
    }
}

TEST_F(PageImagesTest, CorruptCacheFilesAreRemovedOthersKept) {
    // The bytes begin like a JPEG and continue as filler. The same content goes into the cache
    // folder and into the test's own folder, so only the place can explain why one file is removed
    // and the other kept.
    const QByteArray noise = QByteArray::fromHex("FFD8FFE0") + QByteArray(300, '\x11');
    ImageCache cache; // the default folder
    const QString cached = cache.cacheFile(u"https://example.com/broken.jpg"_s);
    QFile f(cached);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(noise);
    f.close();
    const QString elsewhere = write(u"broken.jpg"_s, noise);

    // Capturing starts after the files are written and covers both loads, but the list is read
    // after the first, so the single warning expected belongs to the cached file.
    const LogCapture log;
    EXPECT_FALSE(run(PageImages::load(cached, 300, 0, false)).has_value());
    const QStringList warnings = log.texts(u"ludora.pictures"_s, QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(warnings[0].contains(QFileInfo(cached).fileName()) && warnings[0].contains(u"damaged"_s))
        << warnings[0].toStdString();
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_FALSE(run(PageImages::load(elsewhere, 300, 0, false)).has_value());
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_EQ(PageImages::cache().count(), 0);
}

TEST_F(PageImagesTest, MarginsOfSyntheticPages) {
    QImage noisy = pageWithBlock({200, 300}, {50, 60, 100, 180});
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            if (qRed(noisy.pixel(x, y)) == 255) {
                // Yields 240 to 255. The test for 255 just above picks out the paper, as the
                // block's red is 0.
                const int v = 240 + int(random.bounded(16));
                noisy.setPixel(x, y, qRgb(v, v, v));
            }
    QImage fullBleed = halves({200, 300});
    QImage edgeLine = pageWithBlock({200, 300}, {50, 60, 100, 180});
    QPainter(&edgeLine).fillRect(QRect(0, 0, 4, 300), Qt::black);
    QImage thinMargins = pageWithBlock({200, 300}, {2, 3, 196, 294});
    QImage dot = pageWithBlock({200, 300}, {96, 146, 8, 8});
    QImage darkPage(200, 300, QImage::Format_RGB32);
    darkPage.fill(qRgb(20, 20, 30));
    QPainter(&darkPage).fillRect(QRect(50, 60, 100, 180), Qt::white);

    // Sample 100 x 150: the block lies at x 25...74, y 30...119.
    const Box block{24.0 / 100, 29.0 / 150, 1 - 24.0 / 100, 1 - 29.0 / 150};
    struct Case {
        const char* name;
        QImage image;
        Box want;
    } cases[] = {
        {"white border", pageWithBlock({200, 300}, {50, 60, 100, 180}), block},
        {"near-white noise", noisy, block},
        {"dark border", darkPage, block},
        {"full bleed", fullBleed, Box::wholePage()},
        {"all white", pageWithBlock({200, 300}, {}), Box{0.25, 0.25, 1, 1}},
        {"thin dark line at the edge", edgeLine, Box::wholePage()},
        {"margins under 0.03 in all", thinMargins, Box::wholePage()},
        {"a dot: each margin at most a quarter", dot, Box{0.25, 0.25, 0.75, 0.75}},
        {"narrower than 4 pixels", pageWithBlock({3, 300}, {1, 100, 1, 10}), Box::wholePage()},
        {"sample under 4 rows", pageWithBlock({400, 15}, {100, 5, 100, 5}), Box::wholePage()},
        {"no picture", QImage(), Box::wholePage()},
    };
    // The sample is 100 wide, so 400 x 15 shrinks to 3.75 rows, too few to judge. The tolerance of
    // 0.011 lets an edge be off by one column, 0.01, but not by two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectBox(PageImages::detectMargins(c.image), c.want, 0.011);
    }
}

TEST_F(PageImagesTest, LooksOnKnownPixels) {
    const QList<QRgb> pixels{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 100, 50), qRgb(12, 240, 128)};
    QImage image(int(pixels.size()), 1, QImage::Format_RGB32);
    for (int i = 0; i < pixels.size(); ++i)
        image.setPixel(i, 0, pixels[i]);

    // A look is passed around as its index in this list, so the order is part of the contract: the
    // 6 used below and in other tests means the night look only while it stays in that place.
    ASSERT_EQ(PageImages::lookNames().size(), 10);
    EXPECT_EQ(PageImages::lookNames()[0], u"Original"_s);
    EXPECT_EQ(PageImages::lookNames()[3], u"Black & white"_s);
    EXPECT_EQ(PageImages::lookNames()[6], u"Inverted (night)"_s);
    EXPECT_EQ(PageImages::lookNames()[9], u"Colour assist: blue-weak"_s);

    for (int look = 1; look < 10; ++look) {
        SCOPED_TRACE(look);
        // The matrix is taken as given and the filter is measured against it. Each row makes one
        // output channel from three factors for red, green and blue and a fourth value added on
        // the 0 to 255 scale.
        const auto m = PageLooks::matrix(look);
        ASSERT_TRUE(m.has_value());
        const QImage out = PageImages::colourFilter(image, look);
        ASSERT_EQ(out.size(), image.size());
        for (int i = 0; i < pixels.size(); ++i) {
            const double in[3] = {double(qRed(pixels[i])), double(qGreen(pixels[i])),
                                  double(qBlue(pixels[i]))};
            const int got[3] = {qRed(out.pixel(i, 0)), qGreen(out.pixel(i, 0)), qBlue(out.pixel(i, 0))};
            for (int ch = 0; ch < 3; ++ch) {
                const auto& row = m->rows[size_t(ch)];
                const double want = std::clamp(
                    std::round(row[0] * in[0] + row[1] * in[1] + row[2] * in[2] + row[3]), 0.0, 255.0);
                // A difference of 1 is allowed, so the filter may round in another way than this
                // floating-point sum.
                EXPECT_NEAR(got[ch], want, 1.0) << "pixel " << i << " channel " << ch;
            }
        }
    }
    // Night: white and black swap exactly.
    const QImage night = PageImages::colourFilter(image, 6);
    EXPECT_EQ(night.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(night.pixel(1, 0), qRgb(255, 255, 255));
    // Each channel becomes 255 minus itself: 200, 100, 50 turn into 55, 155, 205, with no
    // tolerance this time.
    EXPECT_EQ(night.pixel(2, 0), qRgb(55, 155, 205));
    // No look: nothing to apply.
    for (int look : {0, -1, 10, 12})
        EXPECT_TRUE(PageImages::colourFilter(image, look).isNull()) << look;
}

// Wide enough for the vector loop and a tail after it: every channel at both
// ends and in between, under every alpha, so each clamp and the pixel order
// are seen by the fast path as well as by the plain one.
TEST_F(PageImagesTest, LooksOnWholeRowsMatchTheirMatrix) {
    // 61 is odd and leaves a rest for any step that is a power of two above 1: 1 pixel for steps
    // of 4, 5 for steps of 8, 13 for steps of 16.
    QImage image(61, 7, QImage::Format_ARGB32);
    quint32 seed = 7;
    const int levels[] = {0, 1, 127, 128, 254, 255};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A small generator with a fixed start; unsigned arithmetic wraps, so the sequence is
            // the same everywhere. In each column one channel, chosen by x % 3, takes the listed
            // levels while the other two take bytes of the seed.
            seed = seed * 1103515245u + 12345u;
            const int r = x % 3 == 0 ? levels[(x + y) % 6] : int(seed >> 24);
            const int g = x % 3 == 1 ? levels[(x + 2 * y) % 6] : int((seed >> 16) & 0xff);
            const int b = x % 3 == 2 ? levels[(x + 3 * y) % 6] : int((seed >> 8) & 0xff);
            image.setPixel(x, y, qRgba(r, g, b, levels[(x * 7 + y) % 6]));
        }
    for (int look = 1; look < PageLooks::kCount; ++look) {
        SCOPED_TRACE(PageLooks::names()[look].toStdString());
        const auto m = PageLooks::matrix(look);
        ASSERT_TRUE(m.has_value());
        // copy() gives the in-place run its own pixels, so image remains the untouched source for
        // apply and for the comparison.
        QImage inPlace = image.copy();
        ASSERT_TRUE(PageLooks::applyInPlace(inPlace, look));
        const QImage copied = PageLooks::apply(image, look);
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb in = image.pixel(x, y);
                const QRgb got = inPlace.pixel(x, y);
                const double c[3] = {double(qRed(in)), double(qGreen(in)), double(qBlue(in))};
                const int out[3] = {qRed(got), qGreen(got), qBlue(got)};
                // Alpha must survive unchanged and both routes must agree bit for bit. Only the
                // comparison with the matrix has a tolerance.
                bool ok = qAlpha(got) == qAlpha(in) && copied.pixel(x, y) == got;
                for (int ch = 0; ch < 3; ++ch) {
                    const auto& row = m->rows[size_t(ch)];
                    const double want = std::clamp(
                        std::round(row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + row[3]), 0.0, 255.0);
                    ok = ok && std::abs(out[ch] - want) <= 1.0;
                }
                // Every wrong pixel is counted, but only the first three are printed, so a broken
                // look does not flood the output with up to 427 lines.
                if (!ok && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << in << " gave " << got;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PageImagesTest, LooksKeepAlphaAndWorkOnAnyFormat) {
    QImage translucent(2, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(255, 255, 255, 128));
    translucent.setPixel(1, 0, qRgba(10, 20, 30, 0));
    // RGBA8888 orders its bytes differently from ARGB32, so a filter that took the raw bytes as
    // they come would mix up the channels.
    const QImage night = PageImages::colourFilter(translucent.convertToFormat(QImage::Format_RGBA8888), 6);
    ASSERT_EQ(night.format(), QImage::Format_ARGB32); // not premultiplied: the bias stays within range
    EXPECT_EQ(night.pixel(0, 0), qRgba(0, 0, 0, 128));
    // The colour under zero alpha is still inverted, 10 to 245 and so on. A premultiplied format
    // would have lost it, since there each channel is scaled by the alpha.
    EXPECT_EQ(night.pixel(1, 0), qRgba(245, 235, 225, 0));

    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(100);
    const QImage dim = PageImages::colourFilter(grey, 2);
    EXPECT_EQ(dim.pixel(2, 1), qRgb(72, 72, 72));
}

TEST_F(PageImagesTest, CropBoxCutsTheRegionAtItsWidth) {
    // Four quadrants: red, green / blue, white.
    QImage quadrants(400, 400, QImage::Format_RGB32);
    {
        QPainter p(&quadrants);
        p.fillRect(0, 0, 200, 200, Qt::red);
        p.fillRect(200, 0, 200, 200, Qt::green);
        p.fillRect(0, 200, 200, 200, Qt::blue);
        p.fillRect(200, 200, 200, 200, Qt::white);
    }
    const QString file = write(u"quadrants.png"_s, encoded(quadrants, "PNG"));

    // The box is half the page wide, so the page is decoded 100 / 0.5 = 200 wide and the cut comes
    // out at the 100 asked for.
    const QImage green = run(PageImages::cropBox(file, Box{0.5, 0, 1, 0.5}, 100, 0));
    EXPECT_EQ(green.size(), QSize(100, 100));
    EXPECT_EQ(green.pixel(50, 50), qRgb(0, 255, 0));
    // The right and bottom edges are cut back to 1, which leaves the white quadrant; the night
    // look then makes it black.
    const QImage nightWhite = run(PageImages::cropBox(file, Box{0.5, 0.5, 1.4, 1.2}, 100, 6)); // clamped
    EXPECT_EQ(nightWhite.size(), QSize(100, 100));
    EXPECT_EQ(nightWhite.pixel(50, 50), qRgb(0, 0, 0));

    // Non-finite edges must be refused before any clamping: an infinite right edge would clamp to
    // 1 and pass as a whole page. The other boxes are reversed, without height, or empty once
    // clamped, as 1.2 to 1.5 becomes 1 to 1.
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    for (const Box& bad : {Box{nan, 0, 1, 1}, Box{0, 0, inf, 1}, Box{0, -inf, 1, 1}, Box{0.6, 0, 0.4, 1},
                           Box{0, 0.5, 1, 0.5}, Box{1.2, 0, 1.5, 1}})
        EXPECT_TRUE(run(PageImages::cropBox(file, bad, 100, 0)).isNull())
            << bad.l << " " << bad.t << " " << bad.r;
    EXPECT_TRUE(run(PageImages::cropBox(dir.path() + u"/missing.png"_s, Box{}, 100, 0)).isNull());

    // A sliver narrower than 0.05 is decoded for width / 0.05, not width / span.
    const QString wide = write(u"wide.png"_s, encoded(halves({3000, 1000}), "PNG"));
    // The span is 0.01. Decoded for 100 / 0.05 = 2000, the sliver is 20 wide, or 21 when rounded
    // outwards. Dividing by the span would ask for 10000, be held to the picture's own 3000 and
    // give 30.
    const QImage sliver = run(PageImages::cropBox(wide, Box{0.2, 0, 0.21, 1}, 100, 0));
    EXPECT_GE(sliver.width(), 20); // decoded 2000 wide, not 3000
    EXPECT_LE(sliver.width(), 21);
}

TEST_F(PageImagesTest, LoadTrimsRecoloursAndCachesPerKey) {
    const QString file =
        write(u"white-margins.png"_s, encoded(pageWithBlock({400, 600}, {100, 120, 200, 360}), "PNG"));
    EXPECT_FALSE(PageImages::cached(file, 120, 0, false).has_value());

    // A cover at width 120 is decoded 200 wide but kept under 120.
    const auto cover = run(PageImages::load(file, 120, 0, false));
    ASSERT_TRUE(cover.has_value());
    EXPECT_EQ(cover->image.size(), QSize(200, 300));
    EXPECT_DOUBLE_EQ(cover->aspect, 1.5);
    EXPECT_EQ(cover->crop, Box::wholePage());
    // The key joins path, requested width, look and trim flag. It holds the 120 that was asked
    // for, not the 200 decoded, so the same request finds the picture again.
    EXPECT_TRUE(PageImages::cache().contains(file + u"|120|0|false"_s));
    const auto hit = PageImages::cached(file, 120, 0, false);
    ASSERT_TRUE(hit.has_value());
    // Copies of a QImage that share their pixels have the same cacheKey, so equal keys show that
    // nothing was decoded or copied anew.
    EXPECT_EQ(hit->image.cacheKey(), cover->image.cacheKey()); // the very same picture

    const auto trimmed = run(PageImages::load(file, 400, 6, true));
    ASSERT_TRUE(trimmed.has_value());
    expectBox(trimmed->crop, Box{0.24, 29.0 / 150, 0.76, 1 - 29.0 / 150}, 0.011);
    // With the expected crop the cut starts at x 96, y 116 and measures 208 x 368. It is worked
    // out from the crop actually returned and rounded outwards, so an edge that falls between
    // pixels does not fail the test.
    const QRectF cut(400 * trimmed->crop.l, 600 * trimmed->crop.t, 400 * (trimmed->crop.r - trimmed->crop.l),
                     600 * (trimmed->crop.b - trimmed->crop.t));
    EXPECT_EQ(trimmed->image.size(), cut.toAlignedRect().size());
    // Night look: the black block turns white, the white margin left of it black.
    const QImage& img = trimmed->image;
    EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2), qRgb(255, 255, 255));
    // The crop leaves about four pixels of paper beside the block, 96 to 99, so the corner is
    // still margin.
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_DOUBLE_EQ(trimmed->aspect, double(img.height()) / img.width());

    EXPECT_TRUE(PageImages::cached(file, 400, 6, true).has_value());
    EXPECT_FALSE(PageImages::cached(file, 400, 6, false).has_value());
    EXPECT_FALSE(PageImages::cached(file, 400, 0, true).has_value());
    // The two pictures loaded so far. The misses just above only look and add nothing.
    EXPECT_EQ(PageImages::cache().count(), 2);

    // Nothing is cached for a file that does not decode.
    EXPECT_FALSE(run(PageImages::load(dir.path() + u"/missing.png"_s, 400, 0, false)).has_value());
    EXPECT_EQ(PageImages::cache().count(), 2);
    PageImages::cache().clear();
    EXPECT_FALSE(PageImages::cached(file, 120, 0, false).has_value());
}

// Thin margins keep most of the page: the kept rows move up within the
// picture's own bytes with the look applied on the way. Every pixel must be
// what the look makes of the same pixel of the page.
TEST_F(PageImagesTest, ATrimKeptInPlaceRecoloursEveryPixelOnce) {
    QImage page(400, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    quint32 seed = 3;
    for (int y = 12; y < 590; ++y)
        for (int x = 9; x < 393; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Neighbouring pixels differ, so a row or column moved by one shows up. So does a look
            // applied twice, which for the night look would give back the original.
            page.setPixel(x, y, qRgb(int(seed >> 24), int((seed >> 16) & 0xff), int((seed >> 8) & 0xff)));
        }
    const QString file = write(u"thin-margins.png"_s, encoded(page, "PNG"));
    for (const int look : {0, 5, 6, 9}) {
        SCOPED_TRACE(look);
        // A target of 400 is the page's own width and PNG is lossless, so nothing is scaled and
        // the result can be compared with page pixel for pixel.
        const auto result = PageImages::render(file, 400, look, true);
        ASSERT_TRUE(result.has_value());
        const QRect kept =
            QRectF(400 * result->crop.l, 600 * result->crop.t, 400 * (result->crop.r - result->crop.l),
                   600 * (result->crop.b - result->crop.t))
                .toAlignedRect();
        // These two make sure the case is the one meant: at least 180000 of the 240000 pixels are
        // kept, yet some columns are cut. Without them the comparison could pass on an untrimmed
        // page.
        ASSERT_GE(kept.width() * kept.height(), 400 * 600 * 3 / 4);
        ASSERT_LT(kept.width(), 400);
        const QImage part = page.copy(kept);
        const QImage want = look ? PageLooks::apply(part, look) : part;
        ASSERT_EQ(result->image.size(), want.size());
        int wrong = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (result->image.pixel(x, y) != want.pixel(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(wrong, 0);
    }
}

// The decoded pictures take a few screens' worth of pixels: more for more
// or denser screens, never less than a small floor nor more than the cap.
TEST_F(PageImagesTest, TheCacheIsSizedToTheScreens) {
    constexpr qint64 MiB = 1 << 20;
    struct Case {
        const char* name;
        QList<QSize> screens;
        qint64 expected;
    };
    // The budget is in bytes. The 1280 x 800 screen comes to 8192000, below the floor; one 4K
    // screen to 66355200, about 63 MiB; three of them to about 190 MiB, which the cap brings down
    // to 160.
    const Case cases[] = {
        {"no screen", {}, PageImages::kMinCacheCost},
        {"a small screen", {QSize(1280, 800)}, PageImages::kMinCacheCost},
        // Two screens' worth, four bytes a pixel.
        {"a 1440p screen", {QSize(2560, 1440)}, qint64(2560) * 1440 * 4 * 2},
        {"a 4K screen", {QSize(3840, 2160)}, qint64(3840) * 2160 * 4 * 2},
        {"a 1440p and a 1080p screen",
         {QSize(2560, 1440), QSize(1920, 1080)},
         (qint64(2560) * 1440 + qint64(1920) * 1080) * 4 * 2},
        {"three 4K screens", {QSize(3840, 2160), QSize(3840, 2160), QSize(3840, 2160)}, 160 * MiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageImages::cacheBudget(c.screens), c.expected);
    }

    // The cache itself follows the screens attached.
    QList<QSize> attached;
    // QScreen gives its size in device-independent pixels. Multiplied by the ratio it becomes real
    // ones: 1280 x 720 at a ratio of 2 counts as 2560 x 1440.
    for (const QScreen* screen : QGuiApplication::screens())
        attached << (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    EXPECT_EQ(PageImages::cache().maxCost(), PageImages::cacheBudget(attached));
}

TEST_F(PageImagesTest, APictureDearerThanTheWholeCacheIsStillHandedBack) {
    const QString file = write(u"page.png"_s, encoded(halves({300, 300}), "PNG"));
    const qint64 limit = PageImages::cache().maxCost();
    // 300 x 300 pixels at four bytes each are 360000, far over this limit, so the picture cannot
    // stay in the cache. load must return its own result and not read it back from there.
    PageImages::cache().setMaxCost(1000);
    const auto result = run(PageImages::load(file, 300, 3, false));
    // Put back before the first assertion, because a failed ASSERT leaves the test at once and the
    // shared cache would keep the tiny limit for the tests after it.
    PageImages::cache().setMaxCost(limit);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->image.size(), QSize(300, 300));
    EXPECT_EQ(PageImages::cache().count(), 0);
}

// The demo catalog's covers and pages, fetched and decoded as the program does.
class CatalogPicturesTest : public DemoFixture {
protected:
    // The base class goes first, as the fixture's service has to be up before anything is fetched.
    // Both caches are then emptied, pictures in memory and files on disk, so that each test really
    // downloads and decodes.
    void SetUp() override {
        DemoFixture::SetUp();
        PageImages::cache().clear();
        ImageCache::Options options; // the default folder, short pauses
        options.retryPausesMs = {10, 20};
        images = std::make_unique<ImageCache>(options);
        images->clear();
    }
    // Waits for the download and returns the local path. It says nothing about the content: a
    // damaged picture still gives a path, while a failed download comes out as an ApiError.
    QString fetch(const QString& path) { return run(images->file(service->mediaUrl(path))); }

    std::unique_ptr<ImageCache> images;
};

TEST_F(CatalogPicturesTest, CoversAndPagesDecodeAtDisplaySizeTrimmedAndInEveryLook) {
    const demo::DemoCatalog& catalog = service->catalog();
    int trimmedPages = 0;
    for (const demo::DemoComic& comic : catalog.comics()) {
        if (comic.id == demo::cases::kBrokenComic)
            continue;
        const QString cover = fetch(demo::DemoCatalog::coverPath(comic.id));
        const auto shown = run(PageImages::load(cover, 240, 0, false));
        ASSERT_TRUE(shown.has_value()) << comic.id;
        EXPECT_EQ(shown->image.width(), 240);
        if (comic.id > 3)
            continue;
        const demo::DemoIssue* issue = catalog.issueOf(comic.id, 1);
        ASSERT_NE(issue, nullptr);
        for (int page = 1; page <= std::min(issue->pageCount, 3); ++page) {
            const QString file = fetch(catalog.pagePath(*issue, page));
            // The first page goes through all ten looks, the others only through look 0. Trimmed
            // pages are counted at look 0 alone, so none counts more than once.
            for (int look = 0; look < (page == 1 ? 10 : 1); ++look) {
                const auto result = run(PageImages::load(file, 700, look, true));
                ASSERT_TRUE(result.has_value()) << comic.id << " page " << page << " look " << look;
                // Only an upper bound holds, since the margins are cut from a page decoded for 700
                // and what is left is narrower.
                EXPECT_LE(result->image.width(), 700);
                if (look == 0 && result->crop != Box::wholePage())
                    ++trimmedPages;
            }
        }
    }
    EXPECT_GT(trimmedPages, 0); // some pages have white margins
}

TEST_F(CatalogPicturesTest, BrokenPicturesGiveNoneAndAreFetchedAgain) {
    using namespace demo::cases;
    const demo::DemoCatalog& catalog = service->catalog();
    const demo::DemoIssue* issue = catalog.issueOf(kBrokenComic, kBrokenIssue);
    ASSERT_NE(issue, nullptr);
    for (const QString& path :
         {catalog.pagePath(*issue, kTruncatedPage), catalog.pagePath(*issue, kCorruptPage),
          demo::DemoCatalog::coverPath(kBrokenComic)}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared for each path, so that the count at the end of the round covers this picture
        // alone.
        service->clearRequests();
        const QString file = fetch(path);
        EXPECT_FALSE(run(PageImages::load(file, 500, 0, false)).has_value());
        EXPECT_FALSE(QFile::exists(file));
        // load has to run before this second fetch, because it is what removes the damaged file.
        // Had the file stayed, the cache could answer from disk and the service would see one
        // request, not two.
        fetch(path);
        EXPECT_EQ(service->requests().size(), 2); // fetched again
    }
    ApiError missing;
    try {
        fetch(catalog.pagePath(*issue, kMissingPage));
    } catch (const ApiError& e) {
        // Copied out of the handler so it can be compared below. If nothing is thrown, missing
        // keeps its default value and the comparison fails.
        missing = e;
    }
    EXPECT_EQ(missing, ApiError(u"The picture didn't download (404)."_s, 404));
}
