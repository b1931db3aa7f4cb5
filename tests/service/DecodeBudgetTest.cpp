/*
 * Checks the reading of a JPEG's layout from its bytes, the budget that decoders take memory from,
 * and the made-up pictures used as test input. The layout tests feed generated files to
 * readJpegLayout with a limit of 500 scans and compare size, scan count and coefficient memory.
 * The budget test runs a second thread against a budget already partly taken and follows the count
 * in use as holds are released, moved and destroyed. The last test asks real decoders what size
 * the made-up files announce.
 */
#include "service/DecodeBudget.h"
#include "../support/HostilePictures.h"
#include "service/JpegLayout.h"

#include <QBuffer>
#include <QImageReader>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <webp/decode.h>

using namespace ludora;

using hostile::jpeg;

TEST(JpegLayoutTest, ReadsFramesAndCountsScans) {
    const QByteArray baseline = jpeg({300, 200}, false);
    auto plain = readJpegLayout(baseline, 500);
    ASSERT_TRUE(plain);
    EXPECT_EQ(QSize(plain->width, plain->height), QSize(300, 200));
    EXPECT_FALSE(plain->progressive);
    EXPECT_EQ(plain->scans, 1);
    EXPECT_TRUE(plain->ended);
    EXPECT_EQ(plain->components.size(), 3);
    EXPECT_EQ(plain->coefficientBytes(), 0); // decoded row by row

    // Progressive files spread the coefficients over several scans, so the whole picture's
    // coefficients have to stay in memory until the last one. That is why this count is above zero
    // where the baseline file gave 0.
    auto progressive = readJpegLayout(jpeg({300, 200}, true), 500);
    ASSERT_TRUE(progressive);
    EXPECT_TRUE(progressive->progressive);
    EXPECT_GT(progressive->scans, 1);
    // Luma alone is 38 x 25 blocks of 64 two-byte coefficients, whatever the
    // chroma sampling adds.
    EXPECT_GE(progressive->coefficientBytes(), 38 * 25 * 128);
    // The upper bound is three components as large as luma. It takes 26 block rows, not 25,
    // because halved chroma works in units 16 pixels high: 200 / 16 rounds up to 13 units, or 26
    // rows of 8.
    EXPECT_LE(progressive->coefficientBytes(), 3 * 38 * 26 * 128);

    auto grey = readJpegLayout(jpeg({16, 16}, false, QImage::Format_Grayscale8), 500);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->components.size(), 1);
}

TEST(JpegLayoutTest, StopsPastTheScanLimitAndOnDamage) {
    const QByteArray bomb = hostile::jpegScanBomb({64, 64}, 600);
    auto layout = readJpegLayout(bomb, 500);
    ASSERT_TRUE(layout);
    // Counting stops one past the limit, so 501 means "too many" while 500 would still be allowed.
    // The other 99 scans are never counted, and ended stays false because the end of the file was
    // not reached.
    EXPECT_EQ(layout->scans, 501);
    EXPECT_FALSE(layout->ended);

    const QByteArray file = jpeg({120, 80}, false);
    // Half a file still holds the frame header, so a layout comes back with its size, and only
    // ended tells that the data is cut. Without a frame header, as in the three cases below, there
    // is no layout at all.
    auto cut = readJpegLayout(file.left(file.size() / 2), 500);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->ended);
    EXPECT_EQ(cut->width, 120);

    EXPECT_FALSE(readJpegLayout(QByteArray("\x89PNG\r\n\x1a\n"), 500));
    EXPECT_FALSE(readJpegLayout(file.left(20), 500)); // no frame header yet
    EXPECT_FALSE(readJpegLayout(QByteArray(), 500));
}

TEST(DecodeBudgetTest, HoldsQueueForRoomAndAnOversizedOneRunsAlone) {
    DecodeBudget budget(100);
    auto first = budget.acquire(60);
    EXPECT_EQ(budget.inUse(), 60);

    std::atomic<bool> got{false};
    QSemaphore started;
    // The hold inside the lambda goes away when the lambda returns, so once the thread has been
    // waited for its 50 are back in the budget.
    std::unique_ptr<QThread> waiter(QThread::create([&] {
        started.release();
        auto hold = budget.acquire(50);
        got = true;
    }));
    waiter->start();
    // Makes sure the thread is running before the pause, which gives it time to reach its acquire.
    // A slow thread cannot fail the check below, since got stays false until the 60 are released.
    started.acquire();
    QThread::msleep(50);
    EXPECT_FALSE(got); // 60 + 50 does not fit
    // Must come before the wait: the thread is blocked until this room is free, and waiting first
    // would never end.
    first.release();
    waiter->wait();
    EXPECT_TRUE(got);
    EXPECT_EQ(budget.inUse(), 0);

    // Beyond the capacity: taken as the whole of it, so it waits for all.
    {
        auto huge = budget.acquire(1'000);
        EXPECT_EQ(huge.bytes(), 100);
        // Moving hands the room over without taking or returning any: 100 stays in use, and when
        // both objects are destroyed it is given back once.
        DecodeBudget::Hold moved = std::move(huge);
        EXPECT_EQ(budget.inUse(), 100);
    }
    EXPECT_EQ(budget.inUse(), 0);
}

// The fixtures the picture budget tests stand on claim what they should.
TEST(HostilePictures, ClaimTheirSizeFromAFewBytes) {
    const QSize huge(10'000, 10'000);
    for (const auto& [format, bytes] :
         {std::pair{"bmp", hostile::bmpBomb(huge)}, std::pair{"jpeg", hostile::jpegClaiming(huge)}}) {
        // QBuffer wants a QByteArray it may change, and the bound one is const. Only the size is
        // asked for, so the 10,000 x 10,000 picture is never decoded here.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        QImageReader reader(&buffer, format);
        EXPECT_EQ(reader.size(), huge) << format;
        EXPECT_LT(bytes.size(), 2'000) << format;
    }
    const QByteArray webp = hostile::animatedWebpBomb(huge);
    WebPBitstreamFeatures features;
    ASSERT_EQ(
        WebPGetFeatures(reinterpret_cast<const uint8_t*>(webp.constData()), size_t(webp.size()), &features),
        VP8_STATUS_OK);
    EXPECT_TRUE(features.has_animation);
    EXPECT_EQ(QSize(features.width, features.height), huge);
    EXPECT_LT(webp.size(), 200);
}
