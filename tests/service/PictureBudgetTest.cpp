// Pictures that ask for far more memory or time than a page needs: refused
// from their header, decoded by a cheaper path, or held to one budget.
#include "../support/HostilePictures.h"
#include "../support/TestSupport.h"
#include "service/DecodeBudget.h"
#include "service/PageImages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <webp/encode.h>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

class PictureBudgetTest : public ::testing::Test {
protected:
    void SetUp() override { PageImages::clearMemory(); }
    void TearDown() override { PageImages::clearMemory(); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

// A progressive JPEG's frame header made to claim full-resolution chroma:
// its coefficients alone would pass one decode's budget at 10,000 x 10,000.
QByteArray fullChromaClaim(QSize size) {
    QByteArray file = hostile::jpegClaiming(size);
    const qsizetype sof = file.indexOf("\xFF\xC2");
    const int count = uchar(file[sof + 9]);
    for (int i = 0; i < count; ++i)
        file[sof + 10 + 3 * i + 1] = char(0x11);
    return file;
}

// An animated WebP whose only frame (red, 2 x 2) stands at (4, 6) on a canvas
// of `canvas`.
QByteArray animatedWithFrameAt(QSize canvas) {
    QByteArray file = hostile::animatedWebpBomb(canvas);
    const uint8_t red[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessBGRA(red, 2, 2, 8, &out);
    const QByteArray still(reinterpret_cast<const char*>(out), qsizetype(n));
    WebPFree(out);
    const QByteArray frame = still.mid(still.indexOf("VP8L"));
    // Rebuild the ANMF chunk: offsets are stored halved, sizes minus one.
    const qsizetype anmf = file.indexOf("ANMF");
    QByteArray body;
    auto le24 = [&](int v) {
        body.append(char(v & 0xFF));
        body.append(char((v >> 8) & 0xFF));
        body.append(char((v >> 16) & 0xFF));
    };
    le24(2);
    le24(3);
    le24(1);
    le24(1);
    le24(100);
    body.append('\0');
    body.append(frame);
    QByteArray chunk("ANMF");
    char len[4];
    qToLittleEndian<quint32>(quint32(body.size()), len);
    chunk.append(len, 4).append(body);
    if (body.size() % 2)
        chunk.append('\0');
    QByteArray result = file.left(anmf) + chunk;
    qToLittleEndian<quint32>(quint32(result.size() - 8), result.data() + 4);
    return result;
}

} // namespace

TEST_F(PictureBudgetTest, HugeClaimsAreRefusedOrDecodedByTheCheapPath) {
    const QSize huge(10'000, 10'000);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool decodes;
    };
    const Case cases[] = {
        // Whole pictures the budget allows, scaled down to the asked size.
        {"gif.gif", hostile::gifBomb(huge), true},
        {"bmp.bmp", hostile::bmpBomb(huge), true},
        // The coefficients of every block, 600 MB before a pixel is made.
        {"chroma.jpg", fullChromaClaim(huge), false},
        // A first frame of one pixel, however large the canvas.
        {"anim.webp", hostile::animatedWebpBomb(huge), true},
    };
    for (const Case& c : cases) {
        const auto result = PageImages::render(write(QString::fromLatin1(c.name), c.bytes), 800, 0, false);
        EXPECT_EQ(result.has_value(), c.decodes) << c.name;
        if (result) {
            // Never larger than asked, whatever the reader said first.
            EXPECT_LE(std::max(result->image.width(), result->image.height()), 800) << c.name;
            EXPECT_EQ(result->image.size(), QSize(800, 800)) << c.name;
        }
    }
    EXPECT_EQ(DecodeBudget::shared().inUse(), 0);
}

TEST_F(PictureBudgetTest, AnAnimationShowsItsFirstFrameWhereItStands) {
    const auto result =
        PageImages::render(write(u"frame.webp"_s, animatedWithFrameAt({20, 20})), 200, 0, false);
    ASSERT_TRUE(result);
    const QImage& image = result->image;
    ASSERT_EQ(image.size(), QSize(20, 20)); // never enlarged
    EXPECT_EQ(QColor(image.pixel(5, 7)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
    EXPECT_EQ(qAlpha(image.pixel(3, 7)), 0);
}

// A scan bomb is stopped at the limit before decoding; a refusal is kept for
// that file (by path, size and time) until the memory is cleared.
TEST_F(PictureBudgetTest, AScanBombIsRefusedAndRememberedUntilTheMemoryIsCleared) {
    const QByteArray bomb = hostile::jpegScanBomb({64, 64}, PageImages::kMaxJpegScans + 10);
    const QString path = write(u"scans.jpg"_s, bomb);
    EXPECT_FALSE(PageImages::render(path, 400, 0, false));

    // A sound picture of the same size and time under that name: the
    // refusal still stands, until the memory is cleared.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray sound = hostile::jpeg({64, 64}, false);
    ASSERT_LT(sound.size(), bomb.size());
    sound.append(QByteArray(bomb.size() - sound.size(), '\0')); // trailing bytes are fine
    const QDateTime when = QFileInfo(path).lastModified();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sound);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(PageImages::render(path, 400, 0, false));
    PageImages::clearMemory();
    EXPECT_TRUE(PageImages::render(path, 400, 0, false));

    // Under the limit a progressive picture with many scans still decodes.
    EXPECT_TRUE(
        PageImages::render(write(u"many.jpg"_s, hostile::jpegScanBomb({64, 64}, 100)), 400, 0, false));
}

// Pages decode on their own pool: a global pool held by slow work (trims,
// copies) does not stop them.
TEST_F(PictureBudgetTest, PagesDecodeWhileTheGlobalPoolIsBusy) {
    const QString path = write(u"page.jpg"_s, hostile::jpeg({300, 400}, false));
    std::optional<PageImages::Result> result;
    bool done = false;
    auto task = [&]() -> QCoro::Task<> {
        result = co_await PageImages::load(path, 300, 0, false);
        done = true;
    };
    {
        BusyGlobalPool busy;
        ASSERT_TRUE(busy.started);
        auto running = task();
        EXPECT_TRUE(waitUntil([&] { return done; }, "the decode beside a busy pool"));
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(result);
}
