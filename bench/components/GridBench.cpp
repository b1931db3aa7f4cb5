// What a ComicGrid costs against a plain QListView in icon mode holding the
// same items, titles and covers, at 50, 5,000 and 50,000 comics of the demo
// catalog (the grid's covers come from the in-process demo service, each
// comic with an address of its own, so nothing is shared):
// - the first painted frame, each case in a warm process of its own, the
//   cases alternating process by process;
// - frames painted at every 160 px step down the whole list, each once the
//   visible covers are there, grid and list view alternating position by
//   position (ratios: medians of per-position ratios);
// - whole-process resident memory after a full scroll, each view in a
//   process of its own.
// Every frame is checked to show its covers. Nothing is asserted.
#include "../BenchRounds.h"
#include "components/ComicCard.h"
#include "components/ComicGrid.h"
#include "components/CoverImage.h"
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
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

constexpr QSize kWindow(1280, 860);
constexpr int kStep = 160;      // px between the frames measured along the list
constexpr int kFirstRounds = 5; // processes per first-frame case
constexpr int kWaitLimitMs = 60'000;

double residentMiB() {
    return double(bench::statusKb("VmRSS:")) / 1024.0;
}

double decodedMiB() {
    return double(PageImages::cache().totalCost()) / (1 << 20);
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

QList<Comic> baseComics(const demo::DemoService& service) {
    QList<Comic> base;
    for (const demo::DemoComic& c : service.catalog().comics())
        base << Comic::fromJson(demo::replies::comic(service, c));
    return base;
}

QList<Comic> demoComics(const QList<Comic>& base, int count, const QString& tag) {
    QList<Comic> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Comic c = base.at(i % base.size());
        // The same picture under another address: a transfer and a decode of its own.
        c.coverSmall += u"?"_s + tag + u"="_s + QString::number(i);
        c.id = i + 1;
        out << c;
    }
    return out;
}

QSize coverSize(int cardWidth) {
    return {cardWidth, ComicCard::coverHeight(cardWidth)};
}

// Paints the viewport as the window system would, into an image.
double paintFrame(QAbstractScrollArea& view, QImage& target) {
    QElapsedTimer t;
    t.start();
    target.fill(Qt::transparent);
    view.viewport()->render(&target);
    return double(t.nsecsElapsed()) / 1e6;
}

void waitUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > kWaitLimitMs)
            bench::fail("timed out waiting for %s", what);
        spin(5);
    }
}

// The grid under test, with what its checks need.
struct Grid {
    ImageCache cache;
    ComicGrid view;
    QImage frame;

    Grid(const QString& cacheDir, const QList<Comic>& comics)
        : cache(ImageCache::Options{.directory = cacheDir}), view(nullptr, &cache) {
        view.resize(kWindow);
        view.setItems(comics);
        view.show();
        frame = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    // Every visible cover is asked for, loaded and (with `settled`) faded
    // in; one that cannot be had stops the run.
    void waitForCovers(bool settled) {
        paintFrame(view, frame); // asks for the covers on screen
        CoverLoader* loader = view.model()->loader();
        const auto [lo, hi] = view.visibleRange();
        waitUntil(
            [&] {
                for (int i = lo; i <= hi; ++i)
                    if (loader->isLoading(ComicCard::coverUrl(view.items().at(i))))
                        return false;
                return !settled || !loader->isFading();
            },
            "the visible covers");
        const QSize size = coverSize(view.currentColumns().width);
        for (int i = lo; i <= hi; ++i) {
            const QString url = ComicCard::coverUrl(view.items().at(i));
            if (loader
                    ->cover(url, size, ComicCard::kCoverRadius, view.devicePixelRatioF(),
                            ComicCard::frameColor())
                    .isNull())
                bench::fail("comic %d shows no cover", i + 1);
        }
    }
};

// The baseline: a plain QListView in icon mode with the same items, titles
// and covers (each picture scaled once, shared by the items that show it).
struct List {
    QStandardItemModel model;
    QListView view;
    QImage frame;

    List(const QList<Comic>& comics, const QList<QPixmap>& covers) {
        const int width = ComicGrid::columns(kWindow.width() - 2 * ComicGrid::kSidePadding).width;
        const ComicCard card{{}, qreal(width), std::nullopt};
        view.setViewMode(QListView::IconMode);
        view.setIconSize(coverSize(width));
        view.setGridSize({width + ComicGrid::kColumnGap, card.height() + ComicGrid::kRowGap});
        view.setUniformItemSizes(true);
        view.setMovement(QListView::Static);
        view.setResizeMode(QListView::Adjust);
        view.resize(kWindow);
        for (qsizetype i = 0; i < comics.size(); ++i) {
            auto* item = new QStandardItem(comics[i].title);
            item->setData(covers.at(i % covers.size()), Qt::DecorationRole);
            item->setEditable(false);
            model.appendRow(item);
        }
        view.setModel(&model);
        view.show();
        frame = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void checkVisible() {
        const QModelIndex first = view.indexAt({ComicGrid::kSidePadding + 10, 10});
        const QModelIndex top = first.isValid() ? first : view.indexAt({20, view.gridSize().height() / 2});
        if (!top.isValid() || top.data(Qt::DecorationRole).value<QPixmap>().isNull())
            bench::fail("the list view shows no cover at the top");
    }
};

QCoro::Task<QImage> decodedCover(ImageCache* cache, QString url, int width) {
    const QString file = co_await cache->file(url);
    auto result = co_await PageImages::load(file, width, 0, false);
    co_return result ? result->image : QImage();
}

// The demo's covers, each loaded and scaled once for the list view.
QList<QPixmap> listCovers(const QList<Comic>& base, const QString& cacheDir) {
    ImageCache cache(ImageCache::Options{.directory = cacheDir});
    const int width = ComicGrid::columns(kWindow.width() - 2 * ComicGrid::kSidePadding).width;
    QList<QPixmap> out;
    for (const Comic& c : base) {
        const QImage image =
            QCoro::waitFor(decodedCover(&cache, ComicCard::coverUrl(c), CoverLoader::decodeWidth(width, 1)));
        if (image.isNull())
            bench::fail("the demo cover %s could not be had", qPrintable(ComicCard::coverUrl(c)));
        out << CoverImage::fillCropped(image, coverSize(width), ComicCard::kCoverRadius, 1);
    }
    PageImages::cache().clear();
    return out;
}

struct Context {
    demo::DemoService service;
    QList<Comic> base;
    QTemporaryDir cacheDir;

    Context() {
        if (service.listenLoopback() == 0)
            bench::fail("the demo service could not listen");
        base = baseComics(service);
        if (base.isEmpty() || !cacheDir.isValid())
            bench::fail("no demo catalog");
    }
    QString dir(const QString& name) const { return cacheDir.path() + u'/' + name; }
};

// --first grid|list N: the first frame in a warm process; a throw-away
// view of the same kind is built, painted and shown its covers first.
int firstFrame(bool grid, int count) {
    Context ctx;
    double ms = 0;
    if (grid) {
        {
            Grid warm(ctx.dir(u"warm"_s), demoComics(ctx.base, 50, u"warm"_s));
            warm.waitForCovers(true);
        }
        PageImages::cache().clear();
        const QList<Comic> comics = demoComics(ctx.base, count, u"copy"_s);
        QElapsedTimer t;
        t.start();
        Grid g(ctx.dir(u"grid"_s), comics);
        paintFrame(g.view, g.frame);
        ms = double(t.nsecsElapsed()) / 1e6;
        if (g.view.items().size() != count)
            bench::fail("the grid holds %lld comics", qint64(g.view.items().size()));
    } else {
        const QList<QPixmap> covers = listCovers(ctx.base, ctx.dir(u"list"_s));
        {
            List warm(demoComics(ctx.base, 50, u"warm"_s), covers);
            paintFrame(warm.view, warm.frame);
        }
        const QList<Comic> comics = demoComics(ctx.base, count, u"copy"_s);
        QElapsedTimer t;
        t.start();
        List l(comics, covers);
        paintFrame(l.view, l.frame);
        ms = double(t.nsecsElapsed()) / 1e6;
        if (l.model.rowCount() != count)
            bench::fail("the list view holds %d comics", l.model.rowCount());
        l.checkVisible();
    }
    std::printf("%.4f\n", ms);
    return 0;
}

// --frames N: grid and list view side by side at every step down the list,
// each position painted once the grid's covers there have arrived and
// faded in.
int frames(int count) {
    Context ctx;
    const QList<Comic> comics = demoComics(ctx.base, count, u"copy"_s);
    const QList<QPixmap> covers = listCovers(ctx.base, ctx.dir(u"list"_s));
    Grid grid(ctx.dir(u"grid"_s), comics);
    List list(comics, covers);
    std::vector<double> g, l, ratios;
    QScrollBar* gridBar = grid.view.verticalScrollBar();
    QScrollBar* listBar = list.view.verticalScrollBar();
    for (int value = 0, p = 0;; value += kStep, ++p) {
        const int at = std::min(value, gridBar->maximum());
        gridBar->setValue(at);
        // The list view lays its content out a little differently: the same share of it.
        listBar->setValue(gridBar->maximum() > 0
                              ? int(std::lround(double(at) / gridBar->maximum() * listBar->maximum()))
                              : 0);
        QCoreApplication::processEvents();
        grid.waitForCovers(true);
        paintFrame(list.view, list.frame);
        list.checkVisible();
        double gm = 0, lm = 0;
        if (p % 2) {
            gm = paintFrame(grid.view, grid.frame);
            lm = paintFrame(list.view, list.frame);
        } else {
            lm = paintFrame(list.view, list.frame);
            gm = paintFrame(grid.view, grid.frame);
        }
        g.push_back(gm);
        l.push_back(lm);
        ratios.push_back(gm / lm);
        if (at >= gridBar->maximum())
            break;
    }
    std::printf("%.4f %.4f %.4f %.4f %.4f %.4f %.4f %zu\n", percentile(g, 0.5), percentile(g, 0.95),
                percentile(g, 1), percentile(l, 0.5), percentile(l, 0.95), percentile(l, 1),
                bench::median(ratios), g.size());
    return 0;
}

// --memory grid|list N: resident memory after the whole list went past a
// screen at a time (each screen painted once, as a quick scroll shows it),
// with what that left running.
int memory(bool grid, int count) {
    Context ctx;
    const QList<Comic> comics = demoComics(ctx.base, count, u"copy"_s);
    const auto scrollThrough = [](QAbstractScrollArea& view, QImage& frame) {
        QScrollBar* bar = view.verticalScrollBar();
        for (int value = 0;; value += view.viewport()->height()) {
            bar->setValue(std::min(value, bar->maximum()));
            QCoreApplication::processEvents();
            paintFrame(view, frame);
            if (value >= bar->maximum())
                break;
        }
        spin(300);
    };
    double rss = 0, decoded = 0;
    int loads = 0;
    if (grid) {
        Grid g(ctx.dir(u"grid"_s), comics);
        scrollThrough(g.view, g.frame);
        // Covers scrolled past before their load started are never loaded.
        loads = g.view.model()->loader()->startedLoads();
        if (loads <= 0 || loads > count)
            bench::fail("%d cover loads for %d comics", loads, count);
        rss = residentMiB();
        decoded = decodedMiB();
    } else {
        const QList<QPixmap> covers = listCovers(ctx.base, ctx.dir(u"list"_s));
        List l(comics, covers);
        scrollThrough(l.view, l.frame);
        l.checkVisible();
        if (l.view.verticalScrollBar()->value() != l.view.verticalScrollBar()->maximum())
            bench::fail("the list view did not reach its end");
        rss = residentMiB();
        decoded = decodedMiB();
    }
    std::printf("%.4f %.4f %d\n", rss, decoded, loads);
    return 0;
}

// Runs this program with `args` and reads the numbers it prints.
std::vector<double> child(const char* self, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(QString::fromLocal8Bit(self), args);
    if (!p.waitForFinished(1'800'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        bench::fail("%s failed", qPrintable(args.join(u' ')));
    }
    std::vector<double> out;
    for (const QByteArray& word : p.readAllStandardOutput().simplified().split(' ')) {
        bool ok = false;
        out.push_back(word.toDouble(&ok));
        if (!ok)
            bench::fail("%s printed %s", qPrintable(args.join(u' ')), word.constData());
    }
    return out;
}

int report(const char* self) {
    std::printf("ComicGrid against a plain QListView (icon mode, same items, titles and covers), %d x %d\n",
                kWindow.width(), kWindow.height());

    // First frames: one warm process per case and round, the cases taking turns.
    const int counts[] = {50, 5000};
    std::vector<double> first[2][2]; // [grid/list][50/5000]
    std::vector<double> firstRatio[2];
    for (int round = 0; round < kFirstRounds; ++round) {
        for (int c = 0; c < 2; ++c) {
            double ms[2];
            for (int k = 0; k < 2; ++k) {
                const int kind = (round + k) % 2; // 0 grid, 1 list
                ms[kind] =
                    child(self, {u"--first"_s, kind == 0 ? u"grid"_s : u"list"_s, QString::number(counts[c])})
                        .at(0);
                first[kind][c].push_back(ms[kind]);
            }
            firstRatio[c].push_back(ms[0] / ms[1]);
        }
    }
    std::printf(
        "\nFirst frame, warm processes, %d rounds (ms: medians; ratio: median of per-round grid/list)\n",
        kFirstRounds);
    std::printf("%-12s %12s %12s %8s\n", "comics", "ComicGrid", "QListView", "ratio");
    for (int c = 0; c < 2; ++c)
        std::printf("%-12d %12.2f %12.2f %8.2f\n", counts[c], bench::median(first[0][c]),
                    bench::median(first[1][c]), bench::median(firstRatio[c]));

    std::printf("\nFrames with the visible covers shown, at every %d px step down the list "
                "(ratio: median of per-position grid/list)\n",
                kStep);
    std::printf("%-12s %10s %10s %10s %10s %10s %10s %8s %10s\n", "comics", "grid med", "grid p95",
                "grid max", "list med", "list p95", "list max", "ratio", "positions");
    double frameFigures[7] = {};
    for (int count : counts) {
        const std::vector<double> f = child(self, {u"--frames"_s, QString::number(count)});
        if (f.size() != 8)
            bench::fail("--frames printed %zu figures", f.size());
        std::printf("%-12d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %8.2f %10.0f\n", count, f[0], f[1], f[2],
                    f[3], f[4], f[5], f[6], f[7]);
        std::copy(f.begin(), f.begin() + 7, frameFigures);
    }

    // Memory: the four cases run at once, each in its own process.
    std::printf("\nWhole-process resident memory after a full scroll, each view in a process of its own\n");
    struct Job {
        bool grid;
        int count;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Job> jobs;
    for (int count : {5000, 50000})
        for (bool grid : {true, false}) {
            Job job{grid, count, std::make_unique<QProcess>()};
            job.process->start(QString::fromLocal8Bit(self),
                               {u"--memory"_s, grid ? u"grid"_s : u"list"_s, QString::number(count)});
            jobs.push_back(std::move(job));
        }
    std::printf("%-12s %14s %14s %8s %20s %12s\n", "comics", "ComicGrid MiB", "QListView MiB", "ratio",
                "grid: decoded MiB", "grid: loads");
    double figures[2][2] = {}, decoded[2] = {}, loads[2] = {};
    for (Job& job : jobs) {
        QProcess& p = *job.process;
        if (!p.waitForFinished(300'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "%s", p.readAllStandardError().constData());
            bench::fail("the memory case of %d comics failed", job.count);
        }
        const QList<QByteArray> words = p.readAllStandardOutput().simplified().split(' ');
        if (words.size() != 3)
            bench::fail("the memory case printed %lld figures", qint64(words.size()));
        const int c = job.count == 5000 ? 0 : 1;
        figures[job.grid ? 0 : 1][c] = words[0].toDouble();
        if (job.grid) {
            decoded[c] = words[1].toDouble();
            loads[c] = words[2].toDouble();
        }
    }
    for (int c = 0; c < 2; ++c)
        std::printf("%-12d %14.1f %14.1f %8.2f %20.1f %12.0f\n", c == 0 ? 5000 : 50000, figures[0][c],
                    figures[1][c], figures[0][c] / figures[1][c], decoded[c], loads[c]);

    std::printf(
        "\ngrid frame, 5,000 comics, every %d px (median): %.2f ms / %.2f ms = %.2f x (goal <= 1.3 x)\n",
        kStep, frameFigures[0], frameFigures[3], frameFigures[6]);
    for (int c = 0; c < 2; ++c)
        std::printf(
            "grid memory, %s comics, whole RSS after a full scroll: %.1f MiB / %.1f MiB = %.2f x (goal <= "
            "1.5 x)\n",
            c == 0 ? "5,000" : "50,000", figures[0][c], figures[1][c], figures[0][c] / figures[1][c]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance(u"dark"_s);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == u"--first"_s)
        return firstFrame(args[1] == u"grid"_s, args[2].toInt());
    if (args.size() == 2 && args[0] == u"--frames"_s)
        return frames(args[1].toInt());
    if (args.size() == 3 && args[0] == u"--memory"_s)
        return memory(args[1] == u"grid"_s, args[2].toInt());
    return report(argv[0]);
}
