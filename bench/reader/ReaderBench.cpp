// The reader model against hand-written baselines, figures printed as ratios;
// nothing is asserted. The forward walk runs in child processes that read
// from this process's demo service. Memory along the strip is measured by
// ludora-strip-memory-bench.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPageDecoder.h"
#include "service/Api.h"
#include "service/ChapterPages.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <qcoro/qcorotask.h>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoAwake;
using bench::NoSecrets;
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

QCoro::Task<bool> byHand(Api& api, ImageCache& images, qint64 issue, int width) {
    const QString action = u"chapter"_s;
    const Params params{{u"chapter_id"_s, QString::number(issue)}};
    const QJsonObject reply = co_await api.call(action, params);
    const ChapterPages chapter = ChapterPages::fromJson(reply);
    const QString file = co_await images.file(chapter.pages.value(0));
    const auto result = co_await PageImages::load(file, width, 0, false);
    co_return result.has_value();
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
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-bench"_s);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--walk"_s)
        return walk(QUrl(args[2]), args[3].toLongLong(), args[4].toInt());

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const demo::DemoCatalog& catalog = service.catalog();
    const demo::DemoIssue* strip = nullptr;
    const demo::DemoIssue* paged = nullptr;
    for (const demo::DemoComic& c : catalog.comics()) {
        for (const demo::DemoIssue* issue : catalog.issuesOf(c.id)) {
            if (c.strip && issue->pageCount >= 100)
                strip = issue;
            if (!c.strip && !paged)
                paged = issue;
        }
    }
    bench::check(strip && paged, "the demo has a long strip and a paged issue");

    // 1. Open to the first decoded page, cold picture caches, against the
    // same request, fetch and decode done by hand.
    Reader reader(service.endpoint());
    const int width = reader.make().imageWidth();
    int fresh = 0;
    const auto coldImages = [&] {
        PageImages::cache().clear();
        reader.images.clear();
    };
    // The service draws each page once: draw it before anything is timed.
    QCoro::waitFor(byHand(reader.api, reader.images, paged->id, width));
    const bench::Rounds open = bench::alternate(
        7,
        {[&] {
             ReaderModel& model = reader.make();
             model.start(ReaderRequest{quint64(++fresh), paged->id, 1, -1});
             waitUntil([&] { return !model.pages().isEmpty() && model.pages()[0]->hasImage(); },
                       "first page");
             model.stop();
         },
         [&] {
             bench::check(QCoro::waitFor(byHand(reader.api, reader.images, paged->id, width)), "by hand");
         }},
        [&](size_t) { coldImages(); });
    std::printf(
        "open an issue to its first decoded page, cold: %.2fx the chapter request + fetch + decode by "
        "hand (%.1f ms vs %.1f ms)\n",
        open.ratio(0, 1), open.medianMs(0), open.medianMs(1));

    // 2. A forward walk through the strip.
    const WalkFigures whole = runWalk(service.endpoint(), strip->id, strip->pageCount);
    std::printf("page decodes per page, forward walk through %d pages: %.3f (%d decodes)\n", whole.pages,
                double(whole.decodes) / std::max(whole.pages, 1), whole.decodes);
    return 0;
}
