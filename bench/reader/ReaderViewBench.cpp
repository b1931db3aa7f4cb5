// The reader's page views against hand-written baselines, figures printed
// as ratios; nothing is asserted. Offscreen at 1920 x 1080 points, device
// pixel ratio 1 and 2 (each in a child process of its own, which reads from
// this process's demo service):
// - one frame of column scrolling (a 2-point step, as auto-scroll moves)
//   over the 120-page strip in the stage, against painting the pictures of
//   the visible pages alone at the same places, median and p99;
// - a frame of an animated zoom at 8x against one at 1x;
// and, in this process, the column's relayout after a width change for
// 1,000 pages against 100.
#include "../BenchFakes.h"
#include "../BenchHome.h"
#include "../BenchRounds.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderPageCanvas.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/ReaderViewBridges.h"
#include "reader/views/ReaderZoomScrollView.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/Prefs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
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
        return *model;
    }
};

// The stage in a window of its own, its issue open.
struct Shown {
    Reader reader;
    std::unique_ptr<ReaderStage> stage;

    Shown(const QUrl& endpoint, qint64 issue, int page) : reader(endpoint) {
        ReaderModel& model = reader.make();
        stage = std::make_unique<ReaderStage>(model, ReaderParts{}, [] {});
        stage->resize(kWindow);
        stage->show();
        model.start(ReaderRequest{1, issue, page, -1});
        waitUntil([&] { return !model.loading() && model.chapter(); }, "the issue opens");
        stage->sync();
    }
    ReaderModel& model() { return *reader.model; }
};

// Every page with a canvas has its picture, at its own size.
bool columnSettled(const ReaderColumnView& column) {
    for (int i : column.livePages()) {
        const ReaderPageCanvas* canvas = column.canvasAt(i);
        if (!canvas || !canvas->page() || !canvas->page()->hasImage() || canvas->scaling() ||
            canvas->page()->loading)
            return false;
    }
    return !column.livePages().isEmpty();
}

// What the window system's next frame paints: the regions made dirty.
void paintNow(QWidget& window) {
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// Every page in sight has its picture.
bool visibleDrawn(const ReaderColumnView& column) {
    const double top = column.visibleTop();
    const double bottom = top + column.visibleHeight();
    for (int i : column.livePages()) {
        const ReaderPageCanvas* canvas = column.canvasAt(i);
        if (canvas->frame.bottom() > top && canvas->frame.top() < bottom && !canvas->drawnPicture())
            return false;
    }
    return true;
}

// The visible pages' pictures alone, where the column shows them.
class PicturesAlone final : public QWidget {
public:
    struct Placed {
        const QImage* image;
        QRectF frame; // document points
    };
    std::vector<Placed> placed;
    double top = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double dpr = devicePixelRatioF();
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        for (const Placed& item : placed) {
            const QRectF target(std::round(item.frame.left() * dpr),
                                std::round((item.frame.top() - top) * dpr),
                                std::round(item.frame.width() * dpr), std::round(item.frame.height() * dpr));
            if (target.bottom() < 0 || target.top() > height() * dpr)
                continue;
            p.drawImage(target.topLeft(), *item.image);
        }
    }
};

// Child: frames of the column and of the zoom view at this process's ratio.
int frames(const QUrl& endpoint, qint64 strip, qint64 paged, qint64 pagedComic) {
    std::printf("ratio %.1f\n", qApp->devicePixelRatio());
    {
        Shown shown(endpoint, strip, 20);
        ReaderColumnView* column = shown.stage->column();
        bench::check(column, "the strip shows as a column");
        waitUntil([&] { return columnSettled(*column); }, "the visible strip pages");
        PicturesAlone alone;
        alone.setAttribute(Qt::WA_OpaquePaintEvent); // the pictures cover what it paints
        alone.resize(kWindow);
        alone.show();
        waitUntil([&] { return alone.windowHandle() && alone.windowHandle()->isExposed(); },
                  "the baseline window");
        const double start = column->visibleTop();
        for (int i : column->livePages()) {
            const ReaderPageCanvas* canvas = column->canvasAt(i);
            alone.placed.push_back({canvas->drawnPicture(), canvas->frame});
        }
        // The baseline paints the column's own strip, as the column does.
        const QRect strip(int(column->canvasAt(*column->livePages().cbegin())->frame.left()), 0,
                          int(column->columnWidth()), kWindow.height());
        constexpr int kFrames = 400;
        std::vector<double> view;
        std::vector<double> base;
        for (int f = 0; f < kFrames; ++f) {
            const double y = start + f * 2.0;
            view.push_back(bench::timeMs([&] {
                column->scrollToOffset(y, false);
                paintNow(*shown.stage);
            }));
            base.push_back(bench::timeMs([&] {
                alone.top = y;
                alone.update(strip);
                paintNow(alone);
            }));
        }
        bench::check(visibleDrawn(*column), "the visible pages kept their pictures while scrolling");
        // Each frame against the baseline frame painted right after it, so a
        // machine that slows down for a while weighs on both alike.
        std::vector<double> pairs;
        for (size_t i = 0; i < view.size(); ++i)
            pairs.push_back(view[i] / std::max(base[i], 1e-6));
        std::printf("column %.3f %.3f %.3f %.3f %.3f\n", bench::median(view), percentile(view, 0.99),
                    bench::median(base), percentile(base, 0.99), bench::median(pairs));
    }
    {
        Prefs::setComicPaged(true, pagedComic);
        Shown shown(endpoint, paged, 1);
        ReaderZoomScrollView* zoom = shown.stage->zoom();
        bench::check(zoom, "the issue shows page by page");
        waitUntil(
            [&] {
                const auto& c = zoom->canvases();
                return !c.empty() && c[0]->page()->hasImage() && !c[0]->page()->loading;
            },
            "the first page");
        zoom->repaint();
        waitUntil([&] { return !zoom->canvases()[0]->scaling(); }, "its copy at the view's size");
        const QPointF centre = zoom->canvases()[0]->frame.center();
        // A long animation that never ticks here keeps the view drawing fast.
        zoom->animateZoom(8, centre, 1000);
        const bench::Rounds r = bench::alternate(301, {[&] {
                                                           zoom->setZoom(8, centre);
                                                           paintNow(*shown.stage);
                                                       },
                                                       [&] {
                                                           zoom->setZoom(1, centre);
                                                           paintNow(*shown.stage);
                                                       }});
        bench::check(!zoom->smooth(), "the frames were drawn as an animation draws them");
        std::printf("zoom %.3f %.3f %.3f\n", r.medianMs(0), r.medianMs(1), r.ratio(0, 1));
    }
    return 0;
}

QByteArray runChild(const QStringList& args, double scale) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
    child.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(), args);
    loop.exec(); // the demo service answers meanwhile
    if (child.exitCode() != 0)
        bench::fail("%s failed: %s", qPrintable(args.join(u' ')), child.readAllStandardError().constData());
    return child.readAllStandardOutput();
}

QList<double> numbersAfter(const QByteArray& out, const QByteArray& key) {
    for (const QByteArray& line : out.split('\n')) {
        if (!line.startsWith(QByteArray(key + ' ')))
            continue;
        QList<double> values;
        for (const QByteArray& v : line.mid(key.size() + 1).split(' '))
            values.append(v.toDouble());
        return values;
    }
    bench::fail("no \"%s\" figures", key.constData());
}

// The column laid out again after a width change, `count` pages.
double relayoutMs(Reader& reader, int count) {
    ReaderModel& model = reader.make();
    ChapterPages chapter;
    chapter.id = 9000 + count;
    chapter.comicId = 9000;
    for (int i = 0; i < count; ++i)
        chapter.pages.append(u"http://127.0.0.1:9/%1.jpg"_s.arg(i));
    model.applyChapter(chapter, 1);
    std::unique_ptr<ReaderColumnView> column(ReaderColumnRep::make(model, nullptr));
    column->resize(1000, 800);
    column->show();
    std::vector<double> ms;
    for (int i = 0; i < 41; ++i)
        ms.push_back(bench::timeMs([&] { column->resize(i % 2 ? 1000 : 1012, 800); }));
    column.reset();
    reader.model.reset();
    return bench::median(ms);
}

} // namespace

int main(int argc, char** argv) {
    const bench::BenchHome home;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-view-bench"_s);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == u"--frames"_s)
        return frames(QUrl(args[2]), args[3].toLongLong(), args[4].toLongLong(), args[5].toLongLong());

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const demo::DemoCatalog& catalog = service.catalog();
    const demo::DemoIssue* strip = bench::longStrip(catalog);
    const demo::DemoIssue* paged = bench::pagedIssue(catalog);
    const QString endpoint = service.endpoint().toString();

    for (double scale : {1.0, 2.0}) {
        const QByteArray out = runChild({u"--frames"_s, endpoint, QString::number(strip->id),
                                         QString::number(paged->id), QString::number(paged->comicId)},
                                        scale);
        const QList<double> c = numbersAfter(out, "column");
        const QList<double> z = numbersAfter(out, "zoom");
        std::printf("device pixel ratio %.0f:\n", scale);
        std::printf(
            "  column frame (2-point step over the %d-page strip, in the stage): %.2fx painting the "
            "visible pictures alone at the median (%.3f ms vs %.3f ms), %.2fx at p99 (%.3f ms vs %.3f ms)\n",
            strip->pageCount, c[0] / std::max(c[2], 1e-6), c[0], c[2], c[1] / std::max(c[3], 1e-6), c[1],
            c[3]);
        std::printf("  zoom animation frame at 8x: %.2fx a frame at 1x (%.3f ms vs %.3f ms)\n", z[2], z[0],
                    z[1]);
    }

    // Timed is the relayout alone, not the making of the model and the view;
    // the sizes alternate round by round.
    Reader reader(service.endpoint());
    std::vector<double> big;
    std::vector<double> small;
    for (int i = 0; i < 6; ++i) {
        if (i % 2) {
            big.push_back(relayoutMs(reader, 1000));
            small.push_back(relayoutMs(reader, 100));
        } else {
            small.push_back(relayoutMs(reader, 100));
            big.push_back(relayoutMs(reader, 1000));
        }
    }
    std::printf("column relayout after a width change: 1,000 pages %.2fx 100 pages (%.4f ms vs %.4f ms)\n",
                bench::median(big) / std::max(bench::median(small), 1e-9), bench::median(big),
                bench::median(small));
    return 0;
}
