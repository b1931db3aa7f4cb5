/*
 * Follows pictures from the demo media service through an ImageCache into RemoteImage, CoverLoader
 * and the widgets that draw covers. The fixture gives every test a cache in a temporary folder of
 * its own, so an earlier test cannot have filled it. The service's request log tells what was
 * fetched and the loaders' counters tell what was started. Results arrive through the event loop,
 * so the tests wait or let the cache settle before they judge the outcome.
 */
#include "ComponentSupport.h"

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "components/CardButton.h"
#include "components/ComicRow.h"
#include "components/CoverImage.h"
#include "components/CoverLoader.h"
#include "components/Palette.h"
#include "components/RemoteImage.h"
#include "components/RowButton.h"
#include "demo/DemoCatalog.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

// Pictures from the demo service through a cache of their own.
class Pictures : public test::DemoFixture {
protected:
    void SetUp() override {
        test::DemoFixture::SetUp();
        ImageCache::Options options;
        options.directory = folder.path();
        // Short pauses keep the tests that ask for failing addresses from waiting long between
        // attempts.
        options.retryPausesMs = {10, 10};
        cache = std::make_unique<ImageCache>(options);
    }
    QString cover(int id) const { return service->mediaUrl(demo::DemoCatalog::coverPath(id)); }
    // Requests for this cover's path: all that were logged, less those for other paths. Five
    // requests with two for other paths give 3.
    int transfers(int id) const { return int(service->requests().size() - countOthers(id)); }
    qsizetype countOthers(int id) const {
        qsizetype others = 0;
        for (const auto& r : service->requests())
            others += r.path != demo::DemoCatalog::coverPath(id);
        return others;
    }

    // Declared before the cache, so it is destroyed after it and the folder outlasts its user.
    QTemporaryDir folder;
    std::unique_ptr<ImageCache> cache;
};

// Runs the event loop for up to ten seconds. False means the time ran out, so callers assert on
// it.
bool waitForImage(const RemoteImage& image) {
    return QTest::qWaitFor([&] { return image.hasImage(); }, 10000);
}

} // namespace

TEST_F(Pictures, SameAddressLoadsOnceWhateverTheWidth) {
    RemoteImage image(nullptr, cache.get());
    image.load(cover(1), 320);
    image.load(cover(1), 640);
    ASSERT_TRUE(waitForImage(image));
    EXPECT_EQ(image.startedLoads(), 1);
    EXPECT_EQ(transfers(1), 1);
    // Decoded for the width asked first, never at full size.
    EXPECT_LE(image.image().width(), 320);
    EXPECT_GE(image.image().width(), 200);
}

TEST_F(Pictures, LateResultOfAnEarlierAddressIsDropped) {
    service->fault(demo::DemoCatalog::coverPath(2), demo::Fault::delayed(600));
    RemoteImage image(nullptr, cache.get());
    image.load(cover(2), 240);
    // The first request must have reached the service before the address changes. Otherwise the
    // load might be dropped unsent and no late reply would be tested.
    ASSERT_TRUE(test::waitUntil([&] { return transfers(2) == 1; }, "A's transfer to be under way"));
    image.load(cover(3), 240);
    ASSERT_TRUE(waitForImage(image));
    const QImage shown = image.image();
    ASSERT_TRUE(test::settlePictures({cache.get()})); // A's reply arrives meanwhile
    EXPECT_EQ(image.url(), cover(3));
    // Equal cache keys mean the very same image data, so the picture was not even replaced by one
    // that looks alike.
    EXPECT_EQ(image.image().cacheKey(), shown.cacheKey());
}

TEST_F(Pictures, EmptyAndMissingAddressesKeepThePlaceholder) {
    RemoteImage image(nullptr, cache.get());
    int changes = 0;
    QObject::connect(&image, &RemoteImage::imageChanged, [&] { ++changes; });
    image.load(QString(), 200);
    EXPECT_FALSE(image.hasImage());
    image.load(u"/no/such/file.jpg"_s, 200);
    image.load(u"file:///etc/hostname"_s, 200); // outside the downloads: refused
    ASSERT_TRUE(test::settlePictures({cache.get()}));
    EXPECT_FALSE(image.hasImage());
    EXPECT_EQ(changes, 0);
}

TEST_F(Pictures, DecodedCoverIsShownAtOnce) {
    RemoteImage first(nullptr, cache.get());
    first.load(cover(4), 240);
    ASSERT_TRUE(waitForImage(first));

    RemoteImage second(nullptr, cache.get());
    second.load(cover(4), 240);
    EXPECT_TRUE(second.hasImage()); // in the same call, no task
    // The first view has already had this cover decoded, so the second takes it from the shared
    // cache without a load or a transfer.
    EXPECT_EQ(second.startedLoads(), 0);
    EXPECT_EQ(transfers(4), 1);
}

TEST_F(Pictures, GoneViewAsksForNothing) {
    {
        RemoteImage image(nullptr, cache.get());
        image.load(cover(5), 240);
    }
    // Settling gives a stray request the chance to show up before the log is read.
    ASSERT_TRUE(test::settlePictures({cache.get()}));
    EXPECT_EQ(transfers(5), 0);
}

TEST_F(Pictures, CoverImagePlaceholderThenPictureFillingTheFrame) {
    CoverImage view(cover(6), 120, nullptr, cache.get());
    view.resize(120, 90); // wider than the picture's shape: cropped, not letterboxed
    EXPECT_TRUE(view.showsPlaceholder());
    view.show();
    ASSERT_TRUE(waitForImage(*view.loader()));
    test::spin(300); // the picture's 200 ms fade-in runs its course
    const QImage shot = view.grab().toImage();
    // The corners show the picture, not the placeholder's surface3.
    const QColor placeholder = Palette::surface3();
    // Opposite corners, one pixel in from the edge. A letterboxed picture would leave bare strips
    // that reach at least some of the corners.
    EXPECT_NE(shot.pixelColor(1, 1).rgb(), placeholder.rgb());
    EXPECT_NE(shot.pixelColor(118, 88).rgb(), placeholder.rgb());
}

TEST_F(Pictures, LoaderStartsOneLoadPerAddressAndScalesHits) {
    CoverLoader loader(nullptr, cache.get());
    int ready = 0;
    QObject::connect(&loader, &CoverLoader::coverReady, [&] { ++ready; });
    // A cover not yet decoded comes back as a null pixmap and is queued. Asking again before it is
    // ready must not queue a second load.
    EXPECT_TRUE(loader.cover(cover(7), {100, 150}, 8, 1).isNull());
    EXPECT_TRUE(loader.cover(cover(7), {100, 150}, 8, 1).isNull());
    EXPECT_EQ(loader.queuedLoads(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 1; }, 10000));
    EXPECT_EQ(loader.startedLoads(), 1);
    const QPixmap drawn = loader.cover(cover(7), {100, 150}, 8, 1);
    EXPECT_EQ(drawn.size(), QSize(100, 150));
    // A slightly wider column is scaled from the picture decoded before.
    EXPECT_EQ(loader.cover(cover(7), {110, 165}, 8, 1).size(), QSize(110, 165));
    EXPECT_EQ(loader.startedLoads(), 1);
    // A denser screen decodes anew, for its pixels.
    EXPECT_TRUE(loader.cover(cover(7), {110, 165}, 8, 2).isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 2; }, 10000));
    // The pixmap is sized in real pixels: 110 by 165 at a ratio of 2.
    EXPECT_EQ(loader.cover(cover(7), {110, 165}, 8, 2).size(), QSize(220, 330));
    EXPECT_EQ(loader.startedLoads(), 2);

    // A failed address is not asked for again.
    const QString missing = service->mediaUrl(u"/media/cover/999999.jpg"_s);
    loader.cover(missing, {100, 150}, 8, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loader.isLoading(missing); }, 15000));
    EXPECT_TRUE(loader.cover(missing, {100, 150}, 8, 1).isNull());
    // Two loads for the cover and one for the missing address; the repeated call after the failure
    // adds none.
    EXPECT_EQ(loader.startedLoads(), 3);
}

TEST(CoverLoaderWidths, DecodeWidthsComeInSteps) {
    // The drawn width times the ratio goes up to the next multiple of 40 in these rows: 177 at 2
    // is 354 and becomes 360, 60 at 1.5 is 90 and becomes 120. Nearby column widths can thus share
    // one decoded picture.
    EXPECT_EQ(CoverLoader::decodeWidth(160, 1), 160);
    EXPECT_EQ(CoverLoader::decodeWidth(161, 1), 200);
    EXPECT_EQ(CoverLoader::decodeWidth(177, 1), 200);
    EXPECT_EQ(CoverLoader::decodeWidth(177, 2), 360);
    EXPECT_EQ(CoverLoader::decodeWidth(60, 1.5), 120);
}

TEST_F(Pictures, CoversAreRedoneForADenserScreen) {
    CoverImage view(cover(8), 150, nullptr, cache.get());
    view.resize(150, 225);
    Comic first = test::sampleComic(0), second = test::sampleComic(1);
    first.cover = cover(9);
    second.cover = cover(10);
    CardButton card(first, 150, std::nullopt, {}, nullptr, cache.get());
    RowButton row(second, std::nullopt, {}, nullptr, cache.get());
    struct Case {
        QWidget* widget;
        RemoteImage* loader;
        int width; // drawn width of the cover
    };
    const Case cases[] = {{&view, view.loader(), 150},
                          {&card, card.loader(), 150},
                          {&row, row.loader(), ComicRow::kCoverWidth}};
    for (const Case& c : cases) {
        c.widget->show();
        // Grabbing paints the widget at once, and it is the paint that settles the width to ask
        // for.
        c.widget->grab();
        EXPECT_EQ(c.loader->width(), c.width);
    }
    // A picture has to be in place before the ratio changes, or the check that it is kept
    // meanwhile would have nothing to keep.
    ASSERT_TRUE(waitForImage(*view.loader()));
    const int before = view.loader()->image().width();

    // The window moves to a screen of twice the density: the next paint
    // asks for twice the pixels, keeping the picture shown meanwhile.
    CoverImage::setPixelRatioForTests(2.0);
    for (const Case& c : cases) {
        c.widget->grab();
        EXPECT_EQ(c.loader->width(), c.width * 2);
    }
    EXPECT_TRUE(view.loader()->hasImage());
    // 150 drawn pixels at a ratio of 2 need at least 300 in the decoded picture.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.loader()->image().width() >= 300; }, 10000));
    EXPECT_GT(view.loader()->image().width(), before);
    // A paint at the same ratio asks for nothing more.
    const int loads = view.loader()->startedLoads();
    view.grab();
    test::drainEvents();
    EXPECT_EQ(view.loader()->startedLoads(), loads);
    CoverImage::setPixelRatioForTests(0);
}
