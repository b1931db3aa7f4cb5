// The reader model against hand-written baselines, figures printed as ratios;
// nothing is asserted. The forward walk runs in child processes that read
// from this process's demo service. Memory along the strip is measured by
// ludora-strip-memory-bench.
#include "../BenchFakes.h"
#include "../BenchHome.h"
#include "../BenchRounds.h"
#include "../ReaderWorld.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPageDecoder.h"
#include "reader/model/ReaderZoomLayout.h"
#include "reader/views/ReaderPageCanvas.h"
#include "reader/views/ReaderScreen.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/ReaderZoomScrollView.h"
#include "service/Api.h"
#include "service/ChapterPages.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"
#include "service/Prefs.h"
#include "service/SharedInstances.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <functional>
#include <qcoro/qcorotask.h>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoAwake;
using bench::NoSecrets;
using bench::OnePicture;
using bench::waitUntil;

namespace {

bool settled(const ReaderModel& m) {
    return std::none_of(m.pages().cbegin(), m.pages().cend(), [](const auto& p) { return p->loading; });
}

struct Reader {
    QTemporaryDir dir;
    Api api;
    ImageCache images;
    Downloads downloads;
    NoAwake awake;
    std::unique_ptr<ReaderModel> model;

    explicit Reader(const QUrl& endpoint)
        : api(Api::Options{endpoint, std::make_shared<NoSecrets>(), dir.path() + u"/cache"_s}),
          images(ImageCache::Options{.directory = dir.path() + u"/images"_s}),
          downloads(Downloads::Options{&api, &images, dir.path() + u"/downloads"_s}) {}

    ReaderModel& make() {
        ReaderServices s;
        s.api = &api;
        s.downloads = &downloads;
        s.images = &images;
        s.awake = &awake;
        s.applicationActive = [] { return true; };
        model = std::make_unique<ReaderModel>(s);
        model->setStageSize(1920, 1080);
        return *model;
    }
};

// Child: reads the first `pages` pages of an issue forward, one after the
// other, and prints the decodes it made.
int walk(const QUrl& endpoint, qint64 issue, int pages) {
    Reader reader(endpoint);
    ReaderModel& model = reader.make();
    model.start(ReaderRequest{1, issue, 1, -1});
    waitUntil([&] { return !model.loading(); }, "open");
    bench::check(bool(model.chapter()), "the issue opened");
    const int count = std::min<int>(pages, int(model.pages().size()));
    for (int i = 0; i < count; ++i) {
        model.setCurrent(i);
        waitUntil([&] { return model.pages()[i]->hasImage() && settled(model); }, "a page of the walk");
    }
    std::printf("%d %d\n", count, model.decoder().decodesStarted());
    model.stop();
    return 0;
}

struct WalkFigures {
    int pages = 0;
    int decodes = 0;
};

WalkFigures runWalk(const QUrl& endpoint, qint64 issue, int pages) {
    QProcess child;
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--walk"_s, endpoint.toString(), QString::number(issue), QString::number(pages)});
    loop.exec(); // the demo service answers meanwhile
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || out.size() != 2)
        bench::fail("the walk of %d pages failed: %s", pages, child.readAllStandardError().constData());
    return {out[0].toInt(), out[1].toInt()};
}

// Notes the first paint of the reader's pages that draws the first page's
// picture, whatever widget the reader made for it.
class FirstPagePainted final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted)
            return false;
        auto* zoom = qobject_cast<ReaderZoomScrollView*>(watched->parent());
        if (!zoom || zoom->viewport() != watched)
            return false;
        for (const auto& canvas : zoom->canvases())
            if (canvas->page() && canvas->page()->index() == 0 && canvas->drawnPicture())
                painted = true;
        return false;
    }
};

// Looks after each batch of events: given a time, processEvents would go on
// waiting for more after the frame and add that wait to both sides alike.
void waitForPaint(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    QTimer wake; // never blocks for good
    wake.start(50);
    while (!done()) {
        if (t.elapsed() > 120'000)
            bench::fail("timed out waiting for a paint");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// The chapter request, the GET of its first page, its decode, its copy at
// the size the reader gives it and one paint of that copy.
QCoro::Task<bool> byHand(Api& api, ImageCache& images, qint64 issue, int width, OnePicture* view) {
    const QString action = u"chapter"_s;
    const Params params{{u"chapter_id"_s, QString::number(issue)}};
    const QJsonObject reply = co_await api.call(action, params);
    const ChapterPages chapter = ChapterPages::fromJson(reply);
    const QString file = co_await images.file(chapter.pages.value(0));
    const auto result = co_await PageImages::load(file, width, 0, false);
    if (!result)
        co_return false;
    if (view) {
        const double dpr = view->devicePixelRatioF();
        const ReaderZoomLayout::Spread spread =
            ReaderZoomLayout::place(QSizeF(view->size()), {result->aspect}, ReaderFit::page, false);
        const QRectF frame = spread.frames.value(0);
        view->image = result->image.scaled(
            QSize(int(std::lround(frame.width() * dpr)), int(std::lround(frame.height() * dpr))),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        view->at = frame.topLeft();
        const int before = view->paints;
        view->update();
        waitForPaint([&] { return view->paints > before; });
    }
    co_return true;
}

} // namespace

int main(int argc, char** argv) {
    // Settings, history and caches go to a folder of their own.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    if (argc < 2 || QByteArray(argv[1]) != "--walk") {
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_DATA_HOME", root + "/data");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The walks hold no widgets: their memory is the model's alone.
    const bool walking = argc >= 2 && QByteArray(argv[1]) == "--walk";
    std::unique_ptr<QGuiApplication> app =
        walking ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-bench"_s);
    const QStringList args = app->arguments();
    if (args.size() == 5 && args[1] == u"--walk"_s)
        return walk(QUrl(args[2]), args[3].toLongLong(), args[4].toInt());

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const demo::DemoCatalog& catalog = service.catalog();
    const demo::DemoIssue* strip = bench::longStrip(catalog);
    const demo::DemoIssue* paged = bench::pagedIssue(catalog);

    // 1. Open an issue to its first painted page, cold picture caches, the
    // session started, against the same request, fetch, decode, copy at its
    // size and paint done by hand.
    {
        Reader reader(service.endpoint());
        SharedInstanceScope<Api> apiScope(reader.api);
        SharedInstanceScope<ImageCache> imageScope(reader.images);
        SharedInstanceScope<Downloads> downloadScope(reader.downloads);
        ReaderServices services;
        services.api = &reader.api;
        services.downloads = &reader.downloads;
        services.images = &reader.images;
        services.awake = &reader.awake;
        services.applicationActive = [] { return true; };
        Prefs::setComicPaged(true, paged->comicId);
        constexpr QSize kWindow(1920, 1080);
        OnePicture alone;
        alone.resize(kWindow);
        alone.show();
        waitUntil([&] { return alone.windowHandle() && alone.windowHandle()->isExposed(); },
                  "the baseline window");
        const auto coldImages = [&] {
            PageImages::cache().clear();
            reader.images.clear();
        };
        // One open untimed: the session starts, the service draws the pages
        // (it draws each once) and the reader tells the width it decodes at,
        // which the baseline decodes at too.
        quint64 fresh = 0;
        int width = 0;
        {
            ReaderScreen screen(ReaderRequest{++fresh, paged->id, 1, -1}, services, ReaderParts::standard(),
                                [] {});
            screen.resize(kWindow);
            screen.show();
            ReaderModel& model = screen.model();
            waitUntil(
                [&] {
                    return !model.pages().isEmpty() &&
                           std::none_of(model.pages().cbegin(), model.pages().cend(),
                                        [](const auto& p) { return p->loading; });
                },
                "the untimed open");
            width = model.imageWidth();
            model.stop();
        }
        QCoro::waitFor(byHand(reader.api, reader.images, paged->id, width, nullptr));
        const auto viaReader = [&] {
            FirstPagePainted watch;
            qApp->installEventFilter(&watch);
            QElapsedTimer t;
            t.start();
            auto screen = std::make_unique<ReaderScreen>(ReaderRequest{++fresh, paged->id, 1, -1}, services,
                                                         ReaderParts::standard(), [] {});
            screen->resize(kWindow);
            screen->show();
            waitForPaint([&] { return watch.painted; });
            const double ms = double(t.nsecsElapsed()) / 1e6;
            qApp->removeEventFilter(&watch);
            // Untimed: until the page shows at its size, then closed.
            ReaderModel& model = screen->model();
            waitUntil(
                [&] {
                    ReaderZoomScrollView* zoom = screen->stage().zoom();
                    return zoom && !zoom->canvases().empty() && zoom->canvases()[0]->drawnPicture() &&
                           !zoom->canvases()[0]->scaling();
                },
                "the first page at its size");
            bench::check(model.current() == 0 && model.pages()[0]->hasImage(), "the issue opened at page 1");
            model.stop();
            screen.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ms;
        };
        const auto viaHand = [&] {
            QElapsedTimer t;
            t.start();
            bench::check(QCoro::waitFor(byHand(reader.api, reader.images, paged->id, width, &alone)),
                         "by hand");
            return double(t.nsecsElapsed()) / 1e6;
        };
        std::vector<double> readerMs;
        std::vector<double> handMs;
        std::vector<double> ratios;
        for (int round = 0; round < 21; ++round) {
            // Cold, and nothing left running from the round before.
            const auto cold = [&] {
                waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, "quiet");
                coldImages();
            };
            double a = 0;
            double b = 0;
            if (round % 2 == 0) {
                cold();
                a = viaReader();
                cold();
                b = viaHand();
            } else {
                cold();
                b = viaHand();
                cold();
                a = viaReader();
            }
            readerMs.push_back(a);
            handMs.push_back(b);
            ratios.push_back(a / std::max(b, 1e-6));
        }
        std::printf(
            "open an issue, cold, to its first painted page: %.1f ms / %.1f ms = %.2f x (goal <= 1.3 x); "
            "decoded %d px wide\n",
            bench::median(readerMs), bench::median(handMs), bench::median(ratios), width);
    }

    // 2. A forward walk through the strip.
    const WalkFigures whole = runWalk(service.endpoint(), strip->id, strip->pageCount);
    std::printf("page decodes per page, forward walk through %d pages: %.3f (%d decodes)\n", whole.pages,
                double(whole.decodes) / std::max(whole.pages, 1), whole.decodes);
    return 0;
}
