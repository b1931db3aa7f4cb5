// The reader's chrome and input, figures printed as ratios; nothing is
// asserted. Offscreen at 1920 x 1080, device pixel ratio 1, against this
// process's demo service:
// - a page turn when the next page is already decoded, from the key press to
//   the painted frame of the whole reader, against one drawImage of the same
//   picture at its drawn size;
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

// One picture, drawn where it lands.
class OnePicture final : public QWidget {
public:
    const QImage* image = nullptr;
    QPointF at;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double dpr = devicePixelRatioF();
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        if (image)
            p.drawImage(QPointF(std::round(at.x() * dpr), std::round(at.y() * dpr)), *image);
    }
};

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

    // 1. A page turn, key to painted frame.
    {
        Prefs::setComicPaged(true, paged->comicId);
        ReaderSettings::store(ReaderSettings::kSpreads, false); // one picture a page
        ReaderSettings::store(ReaderSettings::kRail, false);
        ReaderScreen screen(ReaderRequest{1, paged->id, 3, -1}, services, ReaderParts::standard(), [] {});
        screen.resize(kWindow);
        screen.show();
        screen.setFocus();
        ReaderModel& model = screen.model();
        waitUntil([&] { return !model.loading() && model.chapter() && screen.stage().zoom(); },
                  "the issue opens");
        ReaderZoomScrollView* zoom = screen.stage().zoom();
        // The page on screen (spreads off: one canvas) has its copy at its size.
        const auto drawn = [&](int index) {
            zoom = screen.stage().zoom();
            if (!zoom)
                return false;
            const auto& c = zoom->canvases();
            return c.size() == 1 && c[0]->page() && c[0]->page()->index() == index && c[0]->drawnPicture() &&
                   !c[0]->scaling();
        };
        // Both pages decoded and copied at their size before anything is timed.
        for (int index : {3, 2}) {
            model.goToIndex(index, false);
            waitUntil([&] { return model.pages()[index]->hasImage() && !model.pages()[index]->loading; },
                      "a page's picture");
            screen.repaint();
            waitUntil([&] { return drawn(index); }, "its copy at the view's size");
        }
        OnePicture alone;
        alone.resize(kWindow);
        alone.show();
        waitUntil([&] { return alone.windowHandle() && alone.windowHandle()->isExposed(); },
                  "the baseline window");
        alone.image = zoom->canvases()[0]->drawnPicture();
        alone.at = zoom->canvases()[0]->frame.topLeft();
        int forward = 1;
        const auto key = [&](int k) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &screen,
                                    &press);
        };
        const bench::Rounds turn = bench::alternate(201, {[&] {
                                                              key(forward > 0 ? Qt::Key_Right : Qt::Key_Left);
                                                              forward = -forward;
                                                              screen.repaint();
                                                          },
                                                          [&] { alone.repaint(); }});
        // The same turns, the key alone timed (the model, the chrome's sync),
        // then painted untimed.
        std::vector<double> keyMs;
        for (int i = 0; i < 201; ++i) {
            keyMs.push_back(bench::timeMs([&] {
                key(forward > 0 ? Qt::Key_Right : Qt::Key_Left);
                forward = -forward;
            }));
            screen.repaint();
        }
        bench::check(model.current() == 2 || model.current() == 3, "the turns went between the two pages");
        bench::check(model.pages()[2]->hasImage() && model.pages()[3]->hasImage(),
                     "both pages kept their pictures");
        std::printf(
            "page turn, next page decoded (key to painted frame): %.2fx one drawImage (%.3f ms vs %.3f "
            "ms)  goal <= 2x; the key and the chrome's update alone %.3f ms\n",
            turn.ratio(0, 1), turn.medianMs(0), turn.medianMs(1), bench::median(keyMs));
        model.stop();
        ReaderSettings::store(ReaderSettings::kRail, true);
    }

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
