// The reader's page decoder: most wanted first, unwanted dropped, one decode
// for a picture asked twice, and the same pictures PageImages makes.
#include "reader/model/ReaderPageDecoder.h"
#include "../support/TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

using Priority = ReaderPageDecoder::Priority;

// Wraps the decoder's awaiter in a task that test::run can drive. The request and the predicate
// are taken by value because the coroutine may outlive the call; the decoder is held by reference
// and must stay alive until the task ends.
QCoro::Task<ReaderPageDecoder::Outcome> decodeOnce(ReaderPageDecoder& decoder,
                                                   ReaderPageDecoder::Request request, Priority priority,
                                                   ReaderPageDecoder::Wanted wanted) {
    ReaderPageDecoder::Awaiter awaiting = decoder.decode(std::move(request), priority, std::move(wanted));
    co_return co_await awaiting;
}

// A QCoro task starts running when called, so the request is made before this returns, and it
// carries on though callers discard the task. The list behind order must therefore live until the
// answer is in.
QCoro::Task<> decodeInto(ReaderPageDecoder& decoder, QString file, Priority priority, QStringList* order) {
    ReaderPageDecoder::Awaiter awaiting = decoder.decode({file, 400, 0, false}, priority, nullptr);
    const ReaderPageDecoder::Outcome outcome = co_await awaiting;
    // Only the file name is kept. Any outcome without a result is written as "dropped", a failed
    // decode included.
    order->append(outcome.result ? file.section(u'/', -1) : u"dropped"_s);
}

class PageDecoder : public ::testing::Test {
protected:
    // The cache outlives a single test, and a picture left in it could answer a request that
    // should start a decode.
    void SetUp() override { PageImages::cache().clear(); }

    // A page with a coloured panel on white margins.
    QString page(const QString& name, QSize size = {900, 1350}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // At 900 by 1350 the panel starts at 112, 135 and measures 675 by 1080, which leaves white
        // on all four sides for trimming to cut.
        p.fillRect(QRect(size.width() / 8, size.height() / 10, size.width() * 3 / 4, size.height() * 4 / 5),
                   QColor(30, 90, 160));
        p.end();
        const QString path = dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }

    static bool waitFor(const std::function<bool()>& done) {
        return bool(test::waitUntil(done, "the decoder", 20000));
    }

    QTemporaryDir dir;
};

TEST_F(PageDecoder, MostWantedFirst) {
    // With a single thread, the finishing order shows the order in which waiting requests were
    // picked.
    ReaderPageDecoder decoder(nullptr, 1);
    QStringList order;
    // The first starts at once; the rest wait for the one thread.
    decodeInto(decoder, page(u"running.png"_s, {3000, 4500}), Priority::Prefetch, &order);
    // These four are asked for from least to most wanted, the reverse of the expected order, so
    // serving them as they came would fail the test.
    decodeInto(decoder, page(u"prefetch.png"_s), Priority::Prefetch, &order);
    decodeInto(decoder, page(u"previous.png"_s), Priority::Previous, &order);
    decodeInto(decoder, page(u"next.png"_s), Priority::Next, &order);
    decodeInto(decoder, page(u"visible.png"_s), Priority::Visible, &order);
    ASSERT_TRUE(waitFor([&] { return order.size() == 5; }));
    // The running page stays first although it is only a prefetch: a decode that has started is
    // not displaced by a more wanted one.
    EXPECT_EQ(order, (QStringList{u"running.png"_s, u"visible.png"_s, u"next.png"_s, u"previous.png"_s,
                                  u"prefetch.png"_s}));
}

TEST_F(PageDecoder, APictureAskedTwiceIsDecodedOnce) {
    ReaderPageDecoder decoder;
    const QString file = page(u"twice.png"_s);
    QStringList order;
    decodeInto(decoder, file, Priority::Prefetch, &order);
    // Same file, width, look and trim as the request above, so it shares that decode despite its
    // higher priority.
    decodeInto(decoder, file, Priority::Visible, &order);
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    // Each asker still gets an answer of its own.
    EXPECT_EQ(order, (QStringList{u"twice.png"_s, u"twice.png"_s}));
    EXPECT_EQ(decoder.decodesStarted(), 1);
    // Asked again once decoded: the memory cache answers.
    const auto again = test::run(decodeOnce(decoder, {file, 400, 0, false}, Priority::Visible, nullptr));
    EXPECT_TRUE(again.result);
    EXPECT_EQ(decoder.decodesStarted(), 1);
}

TEST_F(PageDecoder, WhatIsNoLongerWantedIsDroppedBeforeItStarts) {
    ReaderPageDecoder decoder(nullptr, 1);
    QStringList order;
    // The predicate below reads this by reference, so changing it changes the answer the decoder
    // gets next time.
    bool stillWanted = true;
    // A large page keeps the only thread busy, so the far page is still waiting when it stops
    // being wanted.
    decodeInto(decoder, page(u"running.png"_s, {3000, 4500}), Priority::Visible, &order);
    auto far = decodeOnce(decoder, {page(u"far.png"_s), 400, 0, false}, Priority::Prefetch,
                          [&] { return stillWanted; });
    stillWanted = false;
    // Makes the decoder ask the waiting requests again whether they are wanted.
    decoder.reconsider();
    const ReaderPageDecoder::Outcome outcome = test::run(std::move(far));
    EXPECT_TRUE(outcome.dropped);
    EXPECT_FALSE(outcome.result);
    // Only the running page writes to order. Waiting for it also keeps the list alive until that
    // coroutine is done.
    ASSERT_TRUE(waitFor([&] { return order.size() == 1; }));
    EXPECT_EQ(decoder.decodesStarted(), 1) << "the far page never started";
}

TEST_F(PageDecoder, MakesWhatPageImagesMakes) {
    ReaderPageDecoder decoder;
    const QString file = page(u"margins.png"_s);
    struct Case {
        int width;
        int look;
        bool trim;
    };
    for (const Case c : {Case{800, 0, false}, Case{800, 0, true}, Case{1200, 3, true}, Case{600, 1, false}}) {
        // Rendered directly, without the decoder, to give the picture to compare with.
        const std::optional<PageImages::Result> expected = PageImages::render(file, c.width, c.look, c.trim);
        ASSERT_TRUE(expected);
        const auto outcome =
            test::run(decodeOnce(decoder, {file, c.width, c.look, c.trim}, Priority::Visible, nullptr));
        ASSERT_TRUE(outcome.result) << c.width << " " << c.look << " " << c.trim;
        EXPECT_EQ(outcome.result->image.size(), expected->image.size())
            << c.width << " " << c.look << " " << c.trim;
        EXPECT_EQ(outcome.result->crop, expected->crop);
        EXPECT_DOUBLE_EQ(outcome.result->aspect, expected->aspect);
        // The centre lies inside the coloured panel, so one pixel is enough to notice a different
        // colour treatment.
        EXPECT_EQ(outcome.result->image.pixel(outcome.result->image.width() / 2,
                                              outcome.result->image.height() / 2),
                  expected->image.pixel(expected->image.width() / 2, expected->image.height() / 2));
        EXPECT_TRUE(PageImages::cached(file, c.width, c.look, c.trim)) << "views find it in the memory cache";
    }
    // A file that is not a picture gives no result, and is not "dropped".
    const QString junk = dir.filePath(u"junk.png"_s);
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closed before decoding, so the bytes are on disk when the decoder reads them.
    f.close();
    const auto bad = test::run(decodeOnce(decoder, {junk, 800, 0, false}, Priority::Visible, nullptr));
    EXPECT_FALSE(bad.result);
    // With no result, this flag alone tells a failed decode from one given up as unwanted.
    EXPECT_FALSE(bad.dropped);
}

} // namespace
