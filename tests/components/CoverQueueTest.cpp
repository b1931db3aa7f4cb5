// The painted views queue their covers and start them from the event loop,
// a few at a time: what was scrolled past before its load started never
// reaches the picture cache, and is asked for again when it comes back.
#include "ComponentSupport.h"

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "components/ComicCard.h"
#include "components/ComicGrid.h"
#include "components/CoverLoader.h"
#include "components/Shelf.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoCatalogCases.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

// A painted view of demo comics, each with a cover of its own.
struct View {
    std::unique_ptr<QWidget> owner;
    QAbstractScrollArea* area = nullptr;
    PaintedComicView* painted = nullptr;
    QScrollBar* bar = nullptr;
    int cardWidth = 0;

    CoverLoader& loader() const { return *painted->comicModel().loader(); }
    QStringList shownUrls() const {
        QStringList urls;
        const auto [lo, hi] = painted->visibleRange();
        for (int i = lo; i <= hi; ++i)
            urls << ComicCard::coverUrl(painted->comicModel().comic(i));
        return urls;
    }
    void paint() const { owner->grab(); } // draws the items on screen, and processes no event
    void scrollTo(int value) const {
        bar->setValue(value);
        paint();
    }
};

class CoverQueue : public test::DemoFixture {
protected:
    void SetUp() override {
        test::DemoFixture::SetUp();
        cache = std::make_unique<ImageCache>(ImageCache::Options{.directory = folder.path()});
        catalog = int(service->catalog().comics().size());
        ASSERT_GE(catalog, 30);
    }

    QList<Comic> comics() const {
        QList<Comic> out;
        for (int i = 0; i < 2 * catalog; ++i) {
            // Each comic of the catalog twice, once with each of its covers
            // (but the large cover the demo cuts short).
            const int id = i % catalog + 1;
            if (i < catalog && id == demo::cases::kBrokenComic)
                continue;
            Comic c = test::sampleComic(int(out.size()));
            c.cover = service->mediaUrl(i < catalog ? demo::DemoCatalog::coverPath(id)
                                                    : demo::DemoCatalog::smallCoverPath(id));
            out << c;
        }
        return out;
    }

public:
    View grid() {
        auto* g = new ComicGrid(nullptr, cache.get());
        g->resize(960, 1000);
        g->setItems(comics());
        g->show();
        return {std::unique_ptr<QWidget>(g), g, g, g->verticalScrollBar(), g->currentColumns().width};
    }

    View shelf() {
        auto* s = new Shelf({u"Popular"_s, {}, {}, {}, {}, 160}, nullptr, cache.get());
        s->resize(900, s->sizeHint().height());
        s->setItems(comics());
        s->show();
        return {std::unique_ptr<QWidget>(s), s->strip(), s->strip(), s->strip()->horizontalScrollBar(), 160};
    }

protected:
    // The cover addresses that reached the service.
    QStringList requested() const {
        QStringList urls;
        for (const auto& r : service->requests())
            if (r.path.startsWith(u"/media/cover"_s))
                urls << service->mediaUrl(r.path);
        return urls;
    }

    static bool waitForCovers(const View& view, const QStringList& urls) {
        return QTest::qWaitFor(
            [&] {
                view.paint();
                return std::none_of(urls.begin(), urls.end(),
                                    [&](const QString& url) { return view.loader().isLoading(url); });
            },
            15000);
    }

    QTemporaryDir folder;
    std::unique_ptr<ImageCache> cache;
    int catalog = 0;
};

} // namespace

TEST_F(CoverQueue, CardsScrolledPastBeforeTheirLoadAreDroppedAndAskedForAgain) {
    struct Case {
        const char* name;
        View (CoverQueue::*make)();
    };
    for (const Case& c : {Case{"grid", &CoverQueue::grid}, Case{"shelf", &CoverQueue::shelf}}) {
        SCOPED_TRACE(c.name);
        cache->clear();
        PageImages::cache().clear();
        service->clearRequests();
        const View view = (this->*c.make)();
        view.paint();
        const QStringList first = view.shownUrls();
        ASSERT_FALSE(first.isEmpty());
        for (const QString& url : first)
            EXPECT_TRUE(view.loader().isLoading(url)); // queued by the paint, none started yet
        EXPECT_EQ(view.loader().startedLoads(), 0);

        // Off to the end before the event loop ran: the first screen is dropped.
        view.scrollTo(view.bar->maximum());
        const QStringList last = view.shownUrls();
        ASSERT_FALSE(last.isEmpty());
        for (const QString& url : last)
            ASSERT_FALSE(first.contains(url)) << "the two screens overlap";
        ASSERT_TRUE(waitForCovers(view, last));
        const QStringList asked = requested();
        for (const QString& url : first) {
            EXPECT_FALSE(asked.contains(url)) << qPrintable(url);
            EXPECT_FALSE(view.loader().isLoading(url));
        }
        for (const QString& url : last)
            EXPECT_TRUE(asked.contains(url)) << qPrintable(url);
        EXPECT_EQ(view.loader().startedLoads(), last.size());

        // A dropped cover is no failure: back on screen, it is loaded.
        view.scrollTo(0);
        ASSERT_TRUE(waitForCovers(view, first));
        const QSize size(view.cardWidth, ComicCard::coverHeight(view.cardWidth));
        for (const QString& url : first) {
            EXPECT_TRUE(requested().contains(url)) << qPrintable(url);
            EXPECT_FALSE(
                view.loader().cover(url, size, ComicCard::kCoverRadius, 1, ComicCard::frameColor()).isNull());
        }
    }
}

TEST_F(CoverQueue, ScreensStartAFewAtATimeAndWhatLeftWaitsNoLonger) {
    // Slow covers keep the first loads in flight while the view moves on.
    service->fault(u"/media/cover"_s, demo::Fault::delayed(300));
    const View view = grid();
    view.paint();
    const QStringList first = view.shownUrls();
    ASSERT_GT(first.size(), CoverLoader::kMaxLoadsInFlight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.loader().startedLoads() > 0; }, 5000));
    EXPECT_EQ(view.loader().startedLoads(), CoverLoader::kMaxLoadsInFlight);
    EXPECT_EQ(CoverLoader::loadsInFlight(), CoverLoader::kMaxLoadsInFlight);
    EXPECT_EQ(view.loader().queuedLoads(), first.size() - CoverLoader::kMaxLoadsInFlight);

    // The rest of the first screen is still waiting when the view moves on:
    // once a slot frees, only cards on screen are started.
    view.scrollTo(view.bar->maximum());
    const QStringList last = view.shownUrls();
    ASSERT_TRUE(waitForCovers(view, last));
    const QStringList asked = requested();
    const QStringList started = first.mid(0, CoverLoader::kMaxLoadsInFlight);
    for (const QString& url : first)
        EXPECT_EQ(asked.contains(url), started.contains(url)) << qPrintable(url);
    for (const QString& url : last)
        EXPECT_TRUE(asked.contains(url)) << qPrintable(url);
    EXPECT_EQ(asked.size(), started.size() + last.size());
    EXPECT_TRUE(QTest::qWaitFor([] { return CoverLoader::loadsInFlight() == 0; }, 15000));
}

// Memory follows the screen, but what was just seen is still at hand:
// scrolling back up the screens just read loads and decodes nothing again.
TEST_F(CoverQueue, ScrollingBackShowsWhatWasJustSeenWithoutLoadingIt) {
    cache->clear();
    PageImages::cache().clear();
    const View view = grid();
    const int page = view.bar->pageStep();
    ASSERT_GT(view.bar->maximum(), 2 * page) << "too few comics for three screens";
    std::vector<int> stops;
    for (int at = 0; at < 3 * page && at <= view.bar->maximum(); at += page / 2)
        stops.push_back(at);
    for (int at : stops) {
        view.scrollTo(at);
        ASSERT_TRUE(waitForCovers(view, view.shownUrls()));
    }
    const int loads = view.loader().startedLoads();
    const QSize size(view.cardWidth, ComicCard::coverHeight(view.cardWidth));
    std::reverse(stops.begin(), stops.end()); // back up the way it came
    for (int at : stops) {
        SCOPED_TRACE(at);
        view.scrollTo(at);
        for (const QString& url : view.shownUrls()) {
            EXPECT_FALSE(
                view.loader().cover(url, size, ComicCard::kCoverRadius, 1, ComicCard::frameColor()).isNull())
                << qPrintable(url);
            EXPECT_FALSE(view.loader().isLoading(url)) << qPrintable(url);
        }
    }
    EXPECT_EQ(view.loader().startedLoads(), loads);
}
