// Whole-process resident memory of the reader after reading the 120-page
// strip of the demo catalog to its end, against after reading its first 12
// pages: each reading in a process of its own (which reads from this
// process's demo service), the column scrolled down a screen at a time as a
// reader does, every page in sight given its picture, then left to settle.
// Offscreen at 1920 x 1080 points, device pixel ratio 1 and 2; the two
// readings alternate round by round and the ratio is the median of the
// per-round ratios. Nothing is asserted.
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
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoAwake;
using bench::NoSecrets;
using bench::waitUntil;

namespace {

constexpr QSize kWindow(1920, 1080);
constexpr int kRounds = 3;
constexpr int kFirstPages = 12;
constexpr int kSettleMs = 2000; // idle time before memory is read, as a reader pauses

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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

bool nothingLoading(const ReaderModel& model) {
    return std::none_of(model.pages().cbegin(), model.pages().cend(),
                        [](const auto& p) { return p->loading; });
}

// Child: the strip read down through `pages` pages; prints the page reached,
// the settled resident memory and the peak, KiB.
int read(const QUrl& endpoint, qint64 strip, int pages) {
    QTemporaryDir dir;
    Api api(Api::Options{endpoint, std::make_shared<NoSecrets>(), dir.path() + u"/cache"_s});
    ImageCache images(ImageCache::Options{.directory = dir.path() + u"/images"_s});
    Downloads downloads(Downloads::Options{&api, &images, dir.path() + u"/downloads"_s});
    NoAwake awake;
    ReaderServices s;
    s.api = &api;
    s.downloads = &downloads;
    s.images = &images;
    s.awake = &awake;
    s.applicationActive = [] { return true; };
    ReaderModel model(s);
    ReaderStage stage(model, ReaderParts{}, [] {});
    stage.resize(kWindow);
    stage.show();
    model.start(ReaderRequest{1, strip, 1, -1});
    waitUntil([&] { return !model.loading() && model.chapter(); }, "the issue opens");
    stage.sync();
    ReaderColumnView* column = stage.column();
    bench::check(column, "the strip shows as a column");
    for (;;) {
        waitUntil([&] { return columnSettled(*column); }, "the visible strip pages");
        stage.repaint();
        // Known only as the pages come in: where the last page wanted ends.
        const double end = std::min(column->topOf(pages), column->documentHeight());
        if (column->visibleTop() + column->visibleHeight() >= end - 1)
            break;
        column->scrollToOffset(column->visibleTop() + column->visibleHeight() * 0.9, false);
    }
    waitUntil([&] { return nothingLoading(model) && PageImages::decodePool().activeThreadCount() == 0; },
              "the reads ahead");
    spin(kSettleMs);
    bench::check(columnSettled(*column), "the pages in sight kept their pictures");
    const qint64 rss = bench::statusKb("VmRSS:");
    const qint64 peak = bench::statusKb("VmHWM:");
    std::printf("%d %lld %lld\n", model.current() + 1, rss, peak);
    return 0;
}

QList<double> runChild(const QStringList& args, double scale) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
    child.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(), args);
    loop.exec(); // the demo service answers meanwhile
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        bench::fail("%s failed: %s", qPrintable(args.join(u' ')), child.readAllStandardError().constData());
    QList<double> values;
    for (const QByteArray& v : child.readAllStandardOutput().simplified().split(' '))
        values.append(v.toDouble());
    if (values.size() != 3)
        bench::fail("%s printed %lld figures", qPrintable(args.join(u' ')), qint64(values.size()));
    return values;
}

} // namespace

int main(int argc, char** argv) {
    const bench::BenchHome home;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-strip-memory-bench"_s);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--read"_s)
        return read(QUrl(args[2]), args[3].toLongLong(), args[4].toInt());

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const demo::DemoCatalog& catalog = service.catalog();
    const demo::DemoIssue* strip = bench::longStrip(catalog);
    const QString endpoint = service.endpoint().toString();
    const QString id = QString::number(strip->id);

    for (double scale : {1.0, 2.0}) {
        std::vector<double> first, whole, firstPeak, wholePeak, ratios;
        double reached = 0;
        for (int round = 0; round < kRounds; ++round) {
            QList<double> a, b;
            const auto readFirst = [&] {
                a = runChild({u"--read"_s, endpoint, id, QString::number(kFirstPages)}, scale);
            };
            const auto readWhole = [&] {
                b = runChild({u"--read"_s, endpoint, id, QString::number(strip->pageCount)}, scale);
            };
            if (round % 2) {
                readWhole();
                readFirst();
            } else {
                readFirst();
                readWhole();
            }
            reached = b[0];
            first.push_back(a[1] / 1024);
            whole.push_back(b[1] / 1024);
            firstPeak.push_back(a[2] / 1024);
            wholePeak.push_back(b[2] / 1024);
            ratios.push_back(b[1] / std::max(a[1], 1.0));
        }
        std::printf(
            "strip memory, device pixel ratio %.0f (whole RSS, settled; %d pages / %d): %.1f MiB / %.1f "
            "MiB = %.2f x (goal <= 1.3 x)\n",
            scale, int(reached), kFirstPages, bench::median(whole), bench::median(first),
            bench::median(ratios));
        std::printf("  peak RSS meanwhile: %.1f MiB / %.1f MiB\n", bench::median(wholePeak),
                    bench::median(firstPeak));
    }
    return 0;
}
