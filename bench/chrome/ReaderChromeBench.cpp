// The reader's chrome and input, figures printed as ratios; nothing is
// asserted. Offscreen at 1920 x 1080, device pixel ratio 1, against this
// process's demo service:
// - a frame of column scrolling (a 2-point step, as auto-scroll moves) over
//   the 120-page strip with the top bar, control bar, rail and pill shown,
//   against the bare column in a stage without chrome, median and p99 (a
//   frame repaints the column and the chrome that lies over it);
// - the thumbnail rail of a 1,000-page issue opened at page 500 against
//   page 5 (made, centred and painted), and one frame of it there.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderPageCanvas.h"
#include "reader/views/ReaderRootView.h"
#include "reader/views/ReaderScreen.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/ReaderZoomScrollView.h"
#include "reader/views/chrome/ReaderRail.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/Prefs.h"
#include "service/SharedInstances.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoAwake;
using bench::NoSecrets;
using bench::waitUntil;

namespace {

constexpr QSize kWindow(1920, 1080);

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

bool columnSettled(const ReaderColumnView& column) {
    for (int i : column.livePages()) {
        const ReaderPageCanvas* canvas = column.canvasAt(i);
        if (!canvas || !canvas->page() || !canvas->page()->hasImage() || canvas->scaling() ||
            canvas->page()->loading)
            return false;
    }
    return !column.livePages().isEmpty();
}

ChapterPages longIssue(const demo::DemoService& service, int count) {
    ChapterPages c;
    c.id = 1;
    c.comicId = 1;
    c.comicTitle = u"A long strip"_s;
    c.label = u"1"_s;
    for (int i = 0; i < count; ++i)
        c.pages.append(service.mediaUrl(u"/bench/page-"_s + QString::number(i) + u".jpg"_s));
    return c;
}

void paint(QWidget& widget, QImage& target) {
    QPainter p(&target);
    widget.render(&p);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DATA_HOME", root + "/data");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-chrome-bench"_s);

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
            if (!c.strip && !paged && issue->pageCount >= 8)
                paged = issue;
        }
    }
    bench::check(strip && paged, "the demo has a long strip and a paged issue");

    Api api(Api::Options{service.endpoint(), std::make_shared<NoSecrets>(), home.path() + u"/api"_s});
    ImageCache images(ImageCache::Options{.directory = home.path() + u"/images"_s});
    Downloads downloads(Downloads::Options{&api, &images, home.path() + u"/downloads"_s});
    SharedInstanceScope<Api> apiScope(api);
    SharedInstanceScope<ImageCache> imageScope(images);
    SharedInstanceScope<Downloads> downloadScope(downloads);
    NoAwake awake;
    ReaderServices services;
    services.api = &api;
    services.downloads = &downloads;
    services.images = &images;
    services.awake = &awake;
    services.applicationActive = [] { return true; };

    // 2. An auto-scroll frame with the chrome up, against the bare column.
    {
        ReaderModel chromeModel(services);
        ReaderRootView rootView(chromeModel, ReaderParts::standard(), [] {});
        rootView.resize(kWindow);
        rootView.show();
        ReaderModel bareModel(services);
        ReaderStage bare(bareModel, ReaderParts{}, [] {});
        bare.resize(kWindow);
        bare.show();
        for (ReaderModel* m : {&chromeModel, &bareModel})
            m->start(ReaderRequest{1, strip->id, 20, -1});
        waitUntil([&] { return rootView.stage().column() && bare.column(); }, "the strip shows as a column");
        ReaderColumnView* withChrome = rootView.stage().column();
        ReaderColumnView* plain = bare.column();
        waitUntil([&] { return columnSettled(*withChrome) && columnSettled(*plain); },
                  "the visible strip pages");
        // Auto-scroll on for its pill; the frames below are driven by hand,
        // the same steps for both, and no timer runs while they are timed.
        chromeModel.startAuto();
        chromeModel.setChrome(true);
        spin(600); // the bars and the pill have slid in
        bench::check(chromeModel.chrome() && chromeModel.autoScroll(), "the chrome and the pill are up");
        const double startChrome = withChrome->visibleTop();
        const double startBare = plain->visibleTop();
        constexpr int kFrames = 400;
        std::vector<double> chromeMs;
        std::vector<double> bareMs;
        for (int f = 0; f < kFrames; ++f) {
            // A frame paints what the step dirtied: the column, and whatever
            // chrome lies over it.
            chromeMs.push_back(bench::timeMs([&] {
                withChrome->scrollToOffset(startChrome + f * 2.0, false);
                withChrome->viewport()->repaint();
            }));
            bareMs.push_back(bench::timeMs([&] {
                plain->scrollToOffset(startBare + f * 2.0, false);
                plain->viewport()->repaint();
            }));
        }
        std::printf(
            "auto-scroll frame over the %d-page strip, top bar, control bar and rail shown: median %.2fx, "
            "p99 %.2fx the bare column (%.3f / %.3f ms vs %.3f / %.3f ms)  goal <= 1.5x at p99\n",
            strip->pageCount, bench::median(chromeMs) / std::max(bench::median(bareMs), 1e-6),
            percentile(chromeMs, 0.99) / std::max(percentile(bareMs, 0.99), 1e-6), bench::median(chromeMs),
            percentile(chromeMs, 0.99), bench::median(bareMs), percentile(bareMs, 0.99));
        chromeModel.stop();
        bareModel.stop();
    }

    // 3. The thumbnail rail of a long issue.
    {
        constexpr int kPages = 1000;
        const ChapterPages issue = longIssue(service, kPages);
        ReaderModel model(services);
        model.applyChapter(issue, 1);
        QImage target(QSize(ReaderRail::kThickness, 1000), QImage::Format_ARGB32_Premultiplied);
        const auto open = [&](int page) {
            return [&, page] {
                model.setCurrent(page - 1);
                ReaderRail rail(model, false);
                rail.resize(ReaderRail::kThickness, 1000);
                rail.show();
                paint(rail, target);
                bench::check(rail.offset() == rail.centreOffset(page - 1),
                             "the rail opens centred on the page");
            };
        };
        const bench::Rounds opened = bench::alternate(21, {open(5), open(500)});

        ReaderModel earlyModel(services);
        earlyModel.applyChapter(issue, 5);
        ReaderModel lateModel(services);
        lateModel.applyChapter(issue, 500);
        ReaderRail early(earlyModel, false);
        ReaderRail late(lateModel, false);
        for (ReaderRail* r : {&early, &late}) {
            r->resize(ReaderRail::kThickness, 1000);
            r->show();
        }
        bench::check(late.offset() == late.centreOffset(499) && early.offset() == early.centreOffset(4),
                     "both rails are centred on their page");
        const bench::Rounds frames =
            bench::alternate(41, {[&] { paint(early, target); }, [&] { paint(late, target); }});
        std::printf(
            "thumbnail rail, %d-page issue: open on page 500 %.2fx page 5 (%.2f ms vs %.2f ms)  goal <= "
            "2x; a frame there %.2fx (%.3f ms vs %.3f ms)\n",
            kPages, opened.ratio(1, 0), opened.medianMs(1), opened.medianMs(0), frames.ratio(1, 0),
            frames.medianMs(1), frames.medianMs(0));
    }
    return 0;
}
