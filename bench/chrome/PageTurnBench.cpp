// A page turn as the reader feels it, printed as a ratio; nothing is asserted.
// Offscreen at 1920 x 1080, one picture a page, device pixel ratio 1 and 2
// (each in a process of its own). The reader walks forward through issues of
// this process's demo service; before each turn the next page is decoded and
// everything has settled. Timed: from the key press to the first painted
// frame of the whole reader that shows the new page at its size (its
// picture drawn one to one on device pixels), against one drawImage of that
// page's copy at the same size into a plain widget of the same size. The
// first frame is printed too, whatever it drew.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "../ReaderWorld.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPageDecoder.h"
#include "reader/model/ReaderSettings.h"
#include "reader/model/ReaderZoomLayout.h"
#include "reader/views/ReaderPageCanvas.h"
#include "reader/views/ReaderScreen.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/ReaderZoomScrollView.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/Prefs.h"
#include "service/SharedInstances.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoAwake;
using bench::NoSecrets;
using bench::OnePicture;
using bench::waitUntil;

namespace {

constexpr QSize kWindow(1920, 1080);
constexpr int kTurns = 60;

// Notes each paint of the reader's pages, and whether it drew the page
// waited for one to one.
class PaintWatch final : public QObject {
public:
    std::function<bool()> atSize;
    int paints = 0;
    int paintsAtSize = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (atSize && atSize())
                ++paintsAtSize;
        }
        return false;
    }
};

QSize deviceSize(const QRectF& frame, double dpr) {
    return {int(std::lround(frame.width() * dpr)), int(std::lround(frame.height() * dpr))};
}

bool oneToOne(QSize image, QSize device) {
    return std::abs(image.width() - device.width()) <= 1 && std::abs(image.height() - device.height()) <= 2;
}

void drain() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int child() {
    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const demo::DemoCatalog& catalog = service.catalog();
    QList<const demo::DemoIssue*> issues;
    for (const demo::DemoComic& c : catalog.comics())
        for (const demo::DemoIssue* issue : catalog.issuesOf(c.id))
            if (!c.strip && issue->pageCount >= 8)
                issues.append(issue);
    std::sort(issues.begin(), issues.end(), [](auto* a, auto* b) { return a->pageCount > b->pageCount; });
    bench::check(!issues.isEmpty(), "the demo has paged issues");

    QTemporaryDir home;
    bench::ReaderWorld world(service.endpoint(), home.path());
    const ReaderServices& services = world.services;
    ReaderSettings::store(ReaderSettings::kSpreads, false); // one picture a page
    ReaderSettings::store(ReaderSettings::kRail, false);

    OnePicture alone;
    alone.resize(kWindow);
    alone.show();
    waitUntil([&] { return alone.windowHandle() && alone.windowHandle()->isExposed(); },
              "the baseline window");

    std::vector<double> turnMs;
    std::vector<double> firstMs;
    std::vector<double> aloneMs;
    std::vector<double> ratios;
    std::vector<double> firstRatios;
    int firstAtSize = 0;
    double dpr = 1;
    quint64 requestId = 0;
    for (qsizetype n = 0; int(turnMs.size()) < kTurns; ++n) {
        const demo::DemoIssue* issue = issues[n % issues.size()];
        Prefs::setComicPaged(true, issue->comicId);
        ReaderScreen screen(ReaderRequest{++requestId, issue->id, 1, -1}, services, ReaderParts::standard(),
                            [] {});
        screen.resize(kWindow);
        screen.show();
        screen.setFocus();
        ReaderModel& model = screen.model();
        waitUntil([&] { return !model.loading() && model.chapter() && screen.stage().zoom(); },
                  "the issue opens");
        bench::check(model.paged() && model.spreads().size() == model.pages().size(),
                     "the issue shows one page at a time");
        dpr = screen.devicePixelRatioF();
        const auto canvasOf = [&](int index) -> ReaderPageCanvas* {
            ReaderZoomScrollView* zoom = screen.stage().zoom();
            if (!zoom || zoom->canvases().size() != 1)
                return nullptr;
            ReaderPageCanvas* c = zoom->canvases()[0].get();
            return c->page() && c->page()->index() == index ? c : nullptr;
        };
        const auto settled = [&] {
            const bool loading = std::any_of(model.pages().cbegin(), model.pages().cend(),
                                             [](const auto& p) { return p->loading; });
            return !loading && model.decoder().queued() == 0 &&
                   QThreadPool::globalInstance()->activeThreadCount() == 0;
        };
        const int count = int(model.pages().size());
        // Never onto the last page, which brings the end card. The arrow key
        // brings the bars up: they are part of every frame timed.
        for (int c = 0; c + 2 < count && int(turnMs.size()) < kTurns; ++c) {
            // Page c+1 decoded, nothing else on its way.
            waitUntil([&] { return model.current() == c && model.pages()[c + 1]->hasImage() && settled(); },
                      "the next page decoded and everything settled");
            drain();
            const QImage& decoded = model.pages()[c + 1]->image();
            // The baseline: that page at the size the view will give it, made
            // before anything is timed.
            ReaderZoomScrollView* zoom = screen.stage().zoom();
            const ReaderZoomLayout::Spread place = ReaderZoomLayout::place(
                zoom->contentSize(), {model.pages()[c + 1]->aspect()}, zoom->fit, zoom->rtl);
            const QRectF frame = place.frames.value(0);
            alone.image =
                decoded.scaled(deviceSize(frame, dpr), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            alone.at = frame.topLeft();
            alone.repaint();
            drain();

            // Painted the way the reader paints: the key's updates go through
            // the event loop, the frame too.
            PaintWatch watch;
            watch.atSize = [&] {
                ReaderPageCanvas* canvas = canvasOf(c + 1);
                const QImage* drawn = canvas ? canvas->drawnPicture() : nullptr;
                return drawn && oneToOne(drawn->size(), deviceSize(canvas->frame, dpr));
            };
            zoom->viewport()->installEventFilter(&watch);
            const auto turn = [&] {
                QElapsedTimer t;
                t.start();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &screen,
                                        &press);
                bool first = true;
                for (;;) {
                    const int before = watch.paints;
                    drain();
                    if (first && watch.paints > before && canvasOf(c + 1)) {
                        first = false;
                        firstMs.push_back(double(t.nsecsElapsed()) / 1e6);
                        firstAtSize += watch.paintsAtSize > 0 ? 1 : 0;
                    }
                    if (watch.paintsAtSize > 0)
                        break;
                    if (t.elapsed() > 20'000)
                        bench::fail("page %d never showed at its size", c + 2);
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                }
                return double(t.nsecsElapsed()) / 1e6;
            };
            const auto baseline = [&] {
                QElapsedTimer t;
                t.start();
                const int before = alone.paints;
                alone.update();
                while (alone.paints == before)
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                return double(t.nsecsElapsed()) / 1e6;
            };
            double a = 0;
            double b = 0;
            if (turnMs.size() % 2 == 0) {
                a = turn();
                // The baseline too runs with nothing else going on.
                waitUntil(settled, "the turn's aftermath");
                drain();
                b = baseline();
            } else {
                b = baseline();
                a = turn();
            }
            bench::check(model.current() == c + 1, "the key turned the page");
            turnMs.push_back(a);
            aloneMs.push_back(b);
            ratios.push_back(a / std::max(b, 1e-6));
            firstRatios.push_back(firstMs.back() / std::max(b, 1e-6));
            zoom->viewport()->removeEventFilter(&watch);
        }
        model.stop();
    }
    std::printf("page turn at DPR %.0f, %d fresh pages: %.3f ms / %.3f ms = %.2f x (goal <= 2 x)\n", dpr,
                int(turnMs.size()), bench::median(turnMs), bench::median(aloneMs), bench::median(ratios));
    std::printf("  its first frame: %.3f ms = %.2f x; %d of %d first frames drew the page one to one\n",
                bench::median(firstMs), bench::median(firstRatios), firstAtSize, int(firstMs.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool isChild = argc > 1 && QByteArray(argv[1]) == "--child";
    QTemporaryDir home;
    if (!isChild) {
        // Settings and caches of the children go to a folder of their own.
        const QByteArray root = home.path().toUtf8();
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_DATA_HOME", root + "/data");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!isChild) {
        for (const char* scale : {"1", "2"}) {
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"QT_SCALE_FACTOR"_s, QString::fromLatin1(scale));
            run.setProcessEnvironment(env);
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(QString::fromLocal8Bit(argv[0]), {u"--child"_s});
            if (!run.waitForFinished(600'000) || run.exitCode() != 0)
                bench::fail("the run at scale %s failed", scale);
        }
        return 0;
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-page-turn-bench"_s);
    return child();
}
