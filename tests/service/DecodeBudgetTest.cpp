#include "service/DecodeBudget.h"
#include "service/JpegLayout.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace ludora;

namespace {

QByteArray jpeg(QSize size, bool progressive, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(Qt::darkCyan);
    for (int y = 0; y < size.height(); y += 7)
        for (int x = 0; x < size.width(); x += 5)
            image.setPixel(x, y, format == QImage::Format_Grayscale8 ? 0x40 : qRgb(x % 256, y % 256, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A progressive file whose last scan comes `times` more times before the end
// marker: each repeat is valid to a decoder and costs it a pass.
QByteArray scanBomb(int times) {
    const QByteArray file = jpeg({64, 64}, true);
    const qsizetype last = file.lastIndexOf("\xFF\xDA");
    const qsizetype end = file.lastIndexOf("\xFF\xD9");
    const QByteArray scan = file.mid(last, end - last);
    return file.left(end) + scan.repeated(times) + file.mid(end);
}

} // namespace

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

    auto progressive = readJpegLayout(jpeg({300, 200}, true), 500);
    ASSERT_TRUE(progressive);
    EXPECT_TRUE(progressive->progressive);
    EXPECT_GT(progressive->scans, 1);
    // Luma alone is 38 x 25 blocks of 64 two-byte coefficients, whatever the
    // chroma sampling adds.
    EXPECT_GE(progressive->coefficientBytes(), 38 * 25 * 128);
    EXPECT_LE(progressive->coefficientBytes(), 3 * 38 * 26 * 128);

    auto grey = readJpegLayout(jpeg({16, 16}, false, QImage::Format_Grayscale8), 500);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->components.size(), 1);
}

TEST(JpegLayoutTest, StopsPastTheScanLimitAndOnDamage) {
    const QByteArray bomb = scanBomb(600);
    auto layout = readJpegLayout(bomb, 500);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->scans, 501);
    EXPECT_FALSE(layout->ended);

    const QByteArray file = jpeg({120, 80}, false);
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
    EXPECT_EQ(budget.tryAcquire(50).bytes(), 0);

    std::atomic<bool> got{false};
    QSemaphore started;
    std::unique_ptr<QThread> waiter(QThread::create([&] {
        started.release();
        auto hold = budget.acquire(50);
        got = true;
    }));
    waiter->start();
    started.acquire();
    QThread::msleep(50);
    EXPECT_FALSE(got); // 60 + 50 does not fit
    first.release();
    waiter->wait();
    EXPECT_TRUE(got);
    EXPECT_EQ(budget.inUse(), 0);

    // Beyond the capacity: taken as the whole of it, so it waits for all.
    {
        auto huge = budget.acquire(1'000);
        EXPECT_EQ(huge.bytes(), 100);
        EXPECT_EQ(budget.tryAcquire(1).bytes(), 0);
        DecodeBudget::Hold moved = std::move(huge);
        EXPECT_EQ(budget.inUse(), 100);
    }
    EXPECT_EQ(budget.inUse(), 0);
}
