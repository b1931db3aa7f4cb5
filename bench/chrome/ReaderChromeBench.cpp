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
#include "../BenchHome.h"
#include "../BenchRounds.h"
#include "../ReaderWorld.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderPageCanvas.h"
#include "reader/views/ReaderRootView.h"
#include "reader/views/ReaderScreen.h"
#include "reader/views/ReaderSlidingChrome.h"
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
#include <QProcess>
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

// The reader's clock, except that frame calls (auto-scroll's steps) run
// only when the bench says so and time moves by a fixed step each frame.
class FrameClock final : public ReaderClock {
public:
    qint64 monotonicMs() const override { return m_now; }
    QDateTime wallNow() const override { return ReaderClock::system().wallNow(); }
    std::unique_ptr<ReaderTimer> after(qint64 delayMs, std::function<void()> fire, bool precise) override {
        if (!precise)
            return ReaderClock::system().after(delayMs, std::move(fire), false);
        auto call = std::make_shared<Call>(Call{m_now + std::max<qint64>(delayMs, 0), std::move(fire)});
        m_calls.push_back(call);
        return std::make_unique<Handle>(call);
    }
    // Moves time on by `ms` and makes the frame calls that fell due.
    void frame(qint64 ms) {
        m_now += ms;
        std::vector<std::shared_ptr<Call>> due;
        std::erase_if(m_calls, [&](const std::shared_ptr<Call>& c) {
            if (!c->fire)
                return true;
            if (c->due > m_now)
                return false;
            due.push_back(c);
            return true;
        });
        for (const auto& c : due)
            if (std::function<void()> fire = std::exchange(c->fire, nullptr))
                fire();
    }

private:
    struct Call {
        qint64 due = 0;
        std::function<void()> fire;
    };
    class Handle final : public ReaderTimer {
    public:
        explicit Handle(std::shared_ptr<Call> call) : m_call(std::move(call)) {}
        ~Handle() override { m_call->fire = nullptr; }

    private:
        std::shared_ptr<Call> m_call;
    };
    qint64 m_now = 1'000'000;
    std::vector<std::shared_ptr<Call>> m_calls;
};

// The pictures the column shows, each at its device-size copy, painted where
// the column paints them and nothing else: what any view must at least do.
class PicturesAlone final : public QWidget {
public:
    struct Placed {
        QImage image;
        QRectF frame; // document points
    };
    std::vector<Placed> placed;
    double top = 0;
    QRect pages; // the column's viewport, in this widget

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double dpr = devicePixelRatioF();
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        p.setClipRect(QRectF(QPointF(pages.topLeft()) * dpr, QSizeF(pages.size()) * dpr));
        const double shift = std::round(top * dpr);
        for (const Placed& item : placed) {
            const double y0 = std::round(item.frame.top() * dpr) - shift;
            const double y1 = std::round(item.frame.bottom() * dpr) - shift;
            if (y1 <= 0 || y0 >= pages.height() * dpr)
                continue;
            const QRectF target(
                pages.left() * dpr + std::round(item.frame.left() * dpr), pages.top() * dpr + y0,
                std::round(item.frame.right() * dpr) - std::round(item.frame.left() * dpr), y1 - y0);
            if (item.image.size() == target.size().toSize())
                p.drawImage(target.topLeft(), item.image);
            else
                p.drawImage(target, item.image);
        }
    }
};

struct ColumnFrames {
    std::vector<double> view;
    std::vector<double> base;
    double step = 0;
};

// One frame as the window gets it: what is posted runs (the repaint of
// every widget made dirty, through the backing store, and its flush).
void deliver() {
    QCoreApplication::sendPostedEvents();
}

ColumnFrames columnFrames(ReaderServices services, const demo::DemoIssue& issue) {
    FrameClock clock;
    services.clock = &clock;
    ReaderSettings::store(ReaderSettings::kRail, true);
    // 100 points a second over 20 ms frames: 2 points a step.
    ReaderSettings::store(ReaderSettings::kScrollLevel, 5);
    constexpr qint64 kFrameMs = 20;
    // The reader as the program shows it, its input filter and all.
    ReaderScreen screen(ReaderRequest{1, issue.id, 20, -1}, services, ReaderParts::standard(), [] {});
    screen.resize(kWindow);
    screen.show();
    waitUntil([&] { return screen.windowHandle() && screen.windowHandle()->isExposed(); },
              "the reader window");
    ReaderModel& model = screen.model();
    ReaderRootView& root = screen.root();
    waitUntil([&] { return !model.loading() && model.chapter() && root.stage().column(); },
              "the strip shows as a column");
    ReaderColumnView* column = root.stage().column();
    waitUntil([&] { return columnSettled(*column); }, "the visible strip pages");
    model.startAuto();
    model.setChrome(true);
    model.setOverControls(true); // the pointer rests on the bars: they stay
    waitUntil(
        [&] {
            ReaderStage& stage = root.stage();
            return stage.controlBar()->widget() && stage.controlBar()->progress() == 1 &&
                   stage.autoPill()->widget() && stage.autoPill()->progress() == 1;
        },
        "the bars and the pill have slid in");
    bench::check(model.chrome() && model.autoScroll() && model.showRail(),
                 "the chrome, rail and pill are up");

    PicturesAlone alone;
    alone.setAttribute(Qt::WA_OpaquePaintEvent); // the pictures cover what it paints
    alone.resize(kWindow);
    alone.show();
    waitUntil([&] { return alone.windowHandle() && alone.windowHandle()->isExposed(); },
              "the baseline window");
    alone.pages = QRect(column->viewport()->mapTo(&screen, QPoint(0, 0)), column->viewport()->size());
    const auto note = [&] {
        alone.placed.clear();
        for (int i : column->livePages()) {
            const ReaderPageCanvas* canvas = column->canvasAt(i);
            if (const QImage* image = canvas->drawnPicture())
                alone.placed.push_back({*image, canvas->frame});
        }
    };
    // The baseline repaints the column's strip, as the column does.
    const QRect strip(alone.pages.left() +
                          int(std::floor(column->canvasAt(*column->livePages().cbegin())->frame.left())),
                      alone.pages.top(), int(std::ceil(column->columnWidth())), alone.pages.height());
    // Pictures that came in between frames are painted before the next.
    const auto settle = [&] {
        waitUntil([&] { return columnSettled(*column); }, "the visible strip pages");
        QCoreApplication::processEvents();
        deliver();
    };

    constexpr int kFrames = 1000;
    ColumnFrames out;
    const double start = column->visibleTop();
    note();
    settle();
    for (int f = 0; f < kFrames; ++f) {
        const auto viewFrame = [&] {
            out.view.push_back(bench::timeMs([&] {
                clock.frame(kFrameMs); // auto-scroll's step
                deliver();
            }));
        };
        const auto baseFrame = [&] {
            out.base.push_back(bench::timeMs([&] {
                alone.top = start + (f + 1) * out.step;
                alone.update(strip);
                deliver();
            }));
        };
        if (f == 0) {
            viewFrame();
            out.step = column->visibleTop() - start;
            note();
            baseFrame();
        } else if (f % 2) {
            baseFrame();
            viewFrame();
        } else {
            viewFrame();
            baseFrame();
        }
        note();
        settle();
    }
    bench::check(std::abs(out.step - 2) < 0.01, "auto-scroll moved the column 2 points a frame");
    bench::check(std::abs(column->visibleTop() - (start + kFrames * out.step)) < 0.5,
                 "every frame moved the column one step");
    bench::check(std::abs(alone.top - column->visibleTop()) < 0.01, "the baseline followed the column");
    bench::check(model.chrome() && model.autoScroll(), "the chrome stayed up while scrolling");
    model.stop();
    return out;
}

void printColumnFrames(const ColumnFrames& f, double dpr, int pages) {
    std::vector<double> pairs;
    for (size_t i = 0; i < f.view.size(); ++i)
        pairs.push_back(f.view[i] / std::max(f.base[i], 1e-6));
    std::printf("column frame, %d-page strip, chrome shown, dpr %.0f, median: %.3f ms / %.3f ms = %.2f x "
                "(goal <= 1.5 x; median of per-frame ratios %.2f x)\n",
                pages, dpr, bench::median(f.view), bench::median(f.base),
                bench::median(f.view) / std::max(bench::median(f.base), 1e-6), bench::median(pairs));
    std::printf("column frame, %d-page strip, chrome shown, dpr %.0f, p99: %.3f ms / %.3f ms = %.2f x "
                "(goal <= 1.5 x)\n",
                pages, dpr, percentile(f.view, 0.99), percentile(f.base, 0.99),
                percentile(f.view, 0.99) / std::max(percentile(f.base, 0.99), 1e-6));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const bench::BenchHome home(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-chrome-bench"_s);

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const demo::DemoCatalog& catalog = service.catalog();
    const demo::DemoIssue* strip = bench::longStrip(catalog);

    bench::ReaderWorld world(service.endpoint(), home.path());
    const ReaderServices& services = world.services;

    // Run again for the column frames alone, at another device pixel ratio.
    if (app.arguments().contains(u"--column"_s)) {
        printColumnFrames(columnFrames(services, *strip), qApp->devicePixelRatio(), strip->pageCount);
        return 0;
    }

    // 2. An auto-scroll frame with the chrome up, against the same pictures alone.
    {
        const ColumnFrames f = columnFrames(services, *strip);
        printColumnFrames(f, qApp->devicePixelRatio(), strip->pageCount);
    }
    {
        // The same frames at device pixel ratio 2, in a process of its own.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_SCALE_FACTOR"_s, u"2"_s);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {u"--column"_s});
        if (!child.waitForFinished(600'000) || child.exitCode() != 0)
            bench::fail("the column frames at device pixel ratio 2 failed");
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
