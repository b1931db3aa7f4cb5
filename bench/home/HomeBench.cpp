// What the Home page costs as its shelves grow: 40 collection shelves of 30
// comics each against 4 of 30, from the in-process demo service.
// - applying the collections reply and laying the page out at 1600 wide;
// - one frame of the page scrolled to its middle;
// - a hero slide change with its backdrop made, against the first slide
//   (its backdrop made, then painted);
// - the longest stall of the GUI thread while the panel of the day's picture
//   is fetched and cropped, against one frame at 60 Hz;
// - the first frame after the 40-shelf collections reply, from the moment
//   the service makes it, against a plain Qt page of the same reply (a
//   scroll area of titled QListViews in icon mode, covers not yet fetched).
// Methods alternate round by round; the figures are medians of per-round
// ratios. Nothing is asserted.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "../FirstFrame.h"
#include "catalog/HomeHero.h"
#include "catalog/HomeModel.h"
#include "catalog/HomeScreen.h"
#include "components/Palette.h"
#include "components/Shelf.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"
#include "platform/SecretStore.h"
#include "service/Api.h"
#include "service/ImageCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 31;
constexpr int kComicsPerShelf = 30;
constexpr QSize kPage(1600, 1000);

// Nothing kept: the bench signs nobody in.
class NoSecrets final : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return false; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QJsonObject collectionsReply(const demo::DemoService& service, int shelves) {
    const QList<demo::DemoComic>& all = service.catalog().comics();
    QJsonArray out;
    for (int i = 0; i < shelves; ++i) {
        QJsonArray items;
        for (int k = 0; k < kComicsPerShelf; ++k)
            items.append(demo::replies::comic(service, all.at((i * 7 + k) % all.size())));
        out.append(QJsonObject{{u"id"_s, i + 1},
                               {u"title"_s, QString(u"Shelf "_s + QString::number(i + 1))},
                               {u"description"_s, u"A shelf of the bench"_s},
                               {u"items"_s, items}});
    }
    return QJsonObject{{u"collections"_s, out}};
}

// Runs the event loop until the task ends, and not a moment longer: a
// polling wait would round every figure up to its polling step.
template <typename T> void wait(QCoro::Task<T> task) {
    bool done = false;
    QEventLoop loop;
    auto runner = [](QCoro::Task<T> t, bool* flag, QEventLoop* l) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
        l->quit();
    }(std::move(task), &done, &loop);
    if (!done) {
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bench::check(done, "a load did not finish");
}

// What a Qt programmer would write plainly for the same shelves: titled
// rows of QListViews in icon mode inside one scroll area.
class PlainShelves final : public QScrollArea {
public:
    bool built = false;

    void build(const QJsonObject& reply) {
        static const QIcon cover = bench::placeholderCover(QSize(150, 225));
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        for (const QJsonValue& c : reply.value(u"collections"_s).toArray()) {
            const QJsonObject shelf = c.toObject();
            auto* title = new QLabel(shelf.value(u"title"_s).toString());
            title->setTextFormat(Qt::PlainText);
            auto* note = new QLabel(shelf.value(u"description"_s).toString());
            note->setTextFormat(Qt::PlainText);
            auto* list = new QListView;
            list->setViewMode(QListView::IconMode);
            list->setFlow(QListView::LeftToRight);
            list->setWrapping(false);
            list->setUniformItemSizes(true);
            list->setIconSize(QSize(150, 225));
            list->setFixedHeight(290);
            auto* model = new QStandardItemModel(list);
            for (const QJsonValue& item : shelf.value(u"items"_s).toArray())
                model->appendRow(new QStandardItem(cover, item.toObject().value(u"title"_s).toString()));
            list->setModel(model);
            layout->addWidget(title);
            layout->addWidget(note);
            layout->addWidget(list);
        }
        setWidget(page);
        setWidgetResizable(true);
        built = true;
    }
};

struct Page {
    std::unique_ptr<HomeScreen> screen;
    QImage frame{kPage, QImage::Format_ARGB32_Premultiplied};
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance(u"dark"_s);

    demo::DemoService service;
    bench::check(service.listenLoopback() != 0, "the demo service did not start");
    Api api(Api::Options{service.endpoint(), std::make_shared<NoSecrets>(), home.path() + u"/api"_s});
    ImageCache images(ImageCache::Options{.directory = home.path() + u"/images"_s});
    wait(api.bootstrap(false));

    const auto makePage = [&](int shelves) {
        Page page;
        page.screen = std::make_unique<HomeScreen>(api, nullptr, nullptr, &images);
        page.screen->resize(kPage);
        wait(page.screen->model()->load());
        service.script(u"collections"_s, demo::HttpReply::json(collectionsReply(service, shelves)));
        wait(page.screen->model()->loadCollections());
        bench::check(page.screen->collectionShelves().size() == shelves, "the shelves were not applied");
        return page;
    };

    // Applying and laying out: a fresh page each time, its front page loaded
    // (untimed), then the collections reply applied and the page laid out.
    const QJsonObject few = collectionsReply(service, 4);
    const QJsonObject many = collectionsReply(service, 40);
    std::vector<std::unique_ptr<HomeScreen>> pages(2);
    const auto applyAndLayout = [&](size_t which) {
        HomeScreen* screen = pages[which].get();
        wait(screen->model()->loadCollections());
        screen->scrollArea()->widget()->layout()->activate();
        screen->scrollArea()->widget()->adjustSize();
    };
    // The same replies fetched and parsed alone, to take the loopback round
    // trip out of the figures.
    const auto callOnly = [&] { wait(api.call(u"collections"_s)); };
    const bench::Rounds apply = bench::alternate(
        kRounds, {[&] { applyAndLayout(0); }, [&] { applyAndLayout(1); }, callOnly, callOnly},
        [&](size_t which) {
            if (which < 2) {
                pages[which] = std::make_unique<HomeScreen>(api, nullptr, nullptr, &images);
                pages[which]->resize(kPage);
                wait(pages[which]->model()->load());
            }
            service.clearScripts();
            service.script(u"collections"_s, demo::HttpReply::json(which % 2 == 0 ? few : many));
        });
    pages.clear();
    const double fewNet = std::max(0.01, apply.medianMs(0) - apply.medianMs(2));
    const double manyNet = std::max(0.01, apply.medianMs(1) - apply.medianMs(3));

    // A scroll frame: the page scrolled to its middle and painted.
    Page small = makePage(4);
    Page large = makePage(40);
    for (Page* p : {&small, &large}) {
        p->screen->show();
        spin(200);
    }
    const auto frame = [](Page& page) {
        QScrollBar* bar = page.screen->scrollArea()->verticalScrollBar();
        bar->setValue(bar->value() == bar->maximum() / 2 ? bar->maximum() / 2 + 40 : bar->maximum() / 2);
        page.frame.fill(Qt::transparent);
        QPainter painter(&page.frame);
        page.screen->render(&painter);
    };
    const bench::Rounds scroll =
        bench::alternate(kRounds * 2, {[&] { frame(small); }, [&] { frame(large); }});

    // The hero: every backdrop made first, so a change only paints.
    auto* hero = large.screen->findChild<HomeHero*>();
    bench::check(hero && hero->items().size() > 1, "the hero has no slides");
    const qsizetype slides = hero->items().size();
    large.screen->scrollArea()->verticalScrollBar()->setValue(0); // a hero out of sight paints nothing
    for (int i = 0; i < 3000 && HeroBackdrops::shared().made() < slides; ++i) {
        hero->step(int(i / 20 % slides));
        hero->repaint();
        spin(5);
    }
    bench::check(HeroBackdrops::shared().made() >= slides, "the backdrops were not made");
    QImage cover;
    {
        const QString path = [&] {
            QString out;
            wait([&]() -> QCoro::Task<> { out = co_await images.file(hero->items().first().cover); }());
            return out;
        }();
        cover = QImage(path).scaledToWidth(900, Qt::SmoothTransformation);
        bench::check(!cover.isNull(), "the cover did not load");
    }
    // A second hero with the same slides stands for a first slide: drawn
    // anew each time (its width changes by a pixel), its backdrop made.
    HomeHero fresh(nullptr, nullptr, &images);
    fresh.setItems(hero->items());
    fresh.resize(hero->size());
    fresh.show();
    for (int i = 0; i < 100; ++i) {
        fresh.repaint();
        spin(5);
    }
    const auto paint = [](QWidget* w) {
        QImage frame(w->size() * w->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(w->devicePixelRatioF());
        QPainter painter(&frame);
        w->render(&painter);
    };
    int slide = 0;
    int grow = 0;
    const bench::Rounds heroRounds =
        bench::alternate(kRounds,
                         {[&] {
                              bench::check(!HeroBackdrops::make(cover).isNull(), "no backdrop");
                              grow = 1 - grow;
                              fresh.resize(hero->width() - grow, hero->height());
                              paint(&fresh);
                          },
                          [&] {
                              slide = (slide + 1) % int(slides);
                              hero->step(slide);
                              paint(hero);
                          }},
                         [&](size_t) { spin(600); }); // the turn before has faded and the next slide is drawn

    // The panel of the day with its picture not yet on disk: a fresh picture
    // cache each round; a 1 ms timer finds the longest gap in the event loop.
    std::vector<double> stalls;
    for (int round = 0; round < 9; ++round) {
        QTemporaryDir folder;
        ImageCache fresh(ImageCache::Options{.directory = folder.path()});
        HomeModel model(api, nullptr, nullptr, &fresh);
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        ticker.start(1);
        last = clock.nsecsElapsed();
        wait(model.loadPanelAndMoods());
        ticker.stop();
        bench::check(!model.panelImage().isNull(), "the panel picture did not load");
        stalls.push_back(double(longest) / 1e6);
    }

    // The first frame after the collections reply: the page shown, its front
    // page and other shelves in place, covers not yet fetched.
    bench::FirstFrame first(service);
    const QJsonObject none{{u"collections"_s, QJsonArray()}};
    const auto screenFirst = [&]() -> double {
        QTemporaryDir folder;
        ImageCache cold(ImageCache::Options{.directory = folder.path()});
        service.clearScripts();
        service.script(u"collections"_s, demo::HttpReply::json(none));
        HomeScreen screen(api, nullptr, nullptr, &cold);
        screen.resize(kPage);
        screen.show();
        bench::waitUntil([&] { return !screen.model()->loading(); }, "the front page");
        spin(50);
        first.arm(&screen, {u"collections"_s}, [&] { return screen.collectionShelves().size() == 40; },
                  {{u"collections"_s, many}});
        auto load = screen.model()->loadCollections();
        const double ms = first.wait("Home");
        wait(std::move(load));
        return ms;
    };
    const auto plainFirst = [&]() -> double {
        service.clearScripts();
        PlainShelves plain;
        plain.resize(kPage);
        plain.show();
        spin(50);
        first.arm(&plain, {u"collections"_s}, [&] { return plain.built; }, {{u"collections"_s, many}});
        auto load = [](Api& a, PlainShelves& p) -> QCoro::Task<> {
            p.build(co_await a.request(u"collections"_s, {}));
        }(api, plain);
        const double ms = first.wait("plain shelves");
        wait(std::move(load));
        return ms;
    };
    const auto transportOnly = [&] {
        return bench::replyAlone(first, api, u"collections"_s, {}, {{u"collections"_s, many}}, kPage);
    };
    const bench::Rounds firstFrames = bench::alternateMs(kRounds, {screenFirst, plainFirst, transportOnly});

    std::printf("Home: applying 4 shelves x 30 and laying out   %8.2f ms (%.2f ms of it the request)\n",
                apply.medianMs(0), apply.medianMs(2));
    std::printf("Home: applying 40 shelves x 30 and laying out  %8.2f ms (%.2f ms of it the request)\n",
                apply.medianMs(1), apply.medianMs(3));
    std::printf("Home: 40 shelves against 4, the request included %.2fx, without it %.2fx (goal <= 12x)\n",
                apply.ratio(1, 0), manyNet / fewNet);
    std::printf("Home: a scroll frame with 4 shelves            %8.2f ms\n", scroll.medianMs(0));
    std::printf("Home: a scroll frame with 40 shelves           %8.2f ms   ratio %.2fx (goal <= 1.5x)\n",
                scroll.medianMs(1), scroll.ratio(1, 0));
    std::printf("Home: the first hero slide, backdrop made    %8.2f ms\n", heroRounds.medianMs(0));
    std::printf("Home: a slide change, backdrop kept          %8.2f ms   ratio %.2fx (goal <= 0.1x)\n",
                heroRounds.medianMs(1), heroRounds.ratio(1, 0));
    const double stall = bench::median(stalls);
    std::printf("Home: longest GUI stall, panel picture loads %8.2f ms   ratio %.2fx of a 16.7 ms frame "
                "(goal < 1x)\n",
                stall, stall / (1000.0 / 60));
    bench::printFirstPaint(
        "Home first paint, 40 shelves x 30, reply to first frame / plain QListView shelves", firstFrames, 0,
        1, 2, 2);
    return 0;
}
