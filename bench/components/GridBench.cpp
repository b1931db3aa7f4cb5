// What a ComicGrid costs as its list grows, printed side by side for 50 and
// 5,000 comics of the demo catalog (covers served by the in-process demo
// service, each comic with an address of its own, so nothing is shared):
// time to the first painted frame, frame times while the whole list is
// scrolled in fixed steps, and resident memory before, after the first
// frame and after the whole scroll, with what the shared cache of decoded
// pictures holds. Nothing is asserted.
#include "components/ComicGrid.h"
#include "components/CoverLoader.h"
#include "components/Palette.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

double residentMiB() {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

QList<Comic> demoComics(const demo::DemoService& service, int count) {
    QList<Comic> base;
    for (const demo::DemoComic& c : service.catalog().comics())
        base << Comic::fromJson(demo::replies::comic(service, c));
    QList<Comic> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Comic c = base.at(i % base.size());
        // The same picture under another address: a transfer and a decode of its own.
        c.coverSmall += u"?copy="_s + QString::number(i);
        c.id = i + 1;
        out << c;
    }
    return out;
}

struct Figures {
    int comics = 0;
    double firstPaintMs = 0;
    double frameMedianMs = 0, frameP95Ms = 0, frameMaxMs = 0;
    int frames = 0;
    double rssBefore = 0, rssFirst = 0, rssAfter = 0;
    int loads = 0;
    int cachedCovers = 0;
    double decodedMiB = 0;
};

// Paints the viewport as the window system would, into an image.
double paintFrame(ComicGrid& grid, QImage& target) {
    QElapsedTimer t;
    t.start();
    target.fill(Qt::transparent);
    grid.viewport()->render(&target);
    return double(t.nsecsElapsed()) / 1e6;
}

Figures measure(const demo::DemoService& service, int count, const QString& cacheDir) {
    Figures f;
    f.comics = count;
    const QList<Comic> comics = demoComics(service, count);
    ImageCache::Options options;
    options.directory = cacheDir;
    ImageCache cache(options);
    f.rssBefore = residentMiB();

    QElapsedTimer first;
    first.start();
    ComicGrid grid(nullptr, &cache);
    grid.resize(1280, 860);
    grid.setItems(comics);
    grid.show();
    QImage frame(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paintFrame(grid, frame);
    f.firstPaintMs = double(first.nsecsElapsed()) / 1e6;
    spin(400); // the first covers arrive
    f.rssFirst = residentMiB();

    std::vector<double> times;
    QScrollBar* bar = grid.verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += 160) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        times.push_back(paintFrame(grid, frame));
    }
    spin(300);
    f.frames = int(times.size());
    f.frameMedianMs = percentile(times, 0.5);
    f.frameP95Ms = percentile(times, 0.95);
    f.frameMaxMs = percentile(times, 1.0);
    f.rssAfter = residentMiB();
    f.loads = grid.model()->loader()->startedLoads();
    f.cachedCovers = grid.model()->loader()->cachedCovers();
    f.decodedMiB = double(PageImages::cache().totalCost()) / (1 << 20);
    PageImages::cache().clear();
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance(u"dark"_s);
    demo::DemoService service;
    if (service.listenLoopback() == 0) {
        std::fprintf(stderr, "the demo service could not listen\n");
        return 1;
    }
    QTemporaryDir small, large;
    const Figures a = measure(service, 50, small.path());
    const Figures b = measure(service, 5000, large.path());

    std::printf("ComicGrid, 1280 x 860, grid mode, covers from the demo service\n");
    std::printf("%-34s %12s %12s %8s\n", "", "50 comics", "5,000", "ratio");
    auto row = [](const char* name, double x, double y) {
        std::printf("%-34s %12.2f %12.2f %8.2f\n", name, x, y, x > 0 ? y / x : 0.0);
    };
    row("first frame (ms)", a.firstPaintMs, b.firstPaintMs);
    row("frame while scrolling, median (ms)", a.frameMedianMs, b.frameMedianMs);
    row("frame while scrolling, p95 (ms)", a.frameP95Ms, b.frameP95Ms);
    row("frame while scrolling, max (ms)", a.frameMaxMs, b.frameMaxMs);
    row("frames painted", a.frames, b.frames);
    row("resident before (MiB)", a.rssBefore, b.rssBefore);
    row("resident after first frame (MiB)", a.rssFirst, b.rssFirst);
    row("resident after the scroll (MiB)", a.rssAfter, b.rssAfter);
    row("cover loads started", a.loads, b.loads);
    row("scaled covers kept", a.cachedCovers, b.cachedCovers);
    row("decoded pictures cached (MiB)", a.decodedMiB, b.decodedMiB);
    std::printf("(the decoded pictures are the shared memory cache, capped at %lld MiB)\n",
                static_cast<long long>(PageImages::kCacheCostLimit >> 20));
    return 0;
}
