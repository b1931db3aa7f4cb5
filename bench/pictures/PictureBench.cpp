// What pictures cost, printed side by side in one run:
// 1. the page pipeline (decode at display size, margins, crop, look) against
//    a bare QImageReader scaled decode of the same file to the same size;
// 2. the looks alone against a memcpy of the same bytes;
// 3. peak resident memory while a 120-page strip issue goes through
//    PageImages, against the memory cache's cap;
// 4. the disk cache: trimming 10,000 files and answering a cached address.
// The pictures are drawn at start into a temporary folder. Nothing is asserted.
#include "service/HexString.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"
#include "service/PageLooks.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <webp/encode.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F> double medianMs(int runs, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// A comic page: white margins, panels with gradients, ink strokes and
// hatching, speech bubbles with text, so encoders and decoders work as hard
// as on a real page.
QImage drawPage(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(seed);
    const int margin = size.width() / 20;
    const int rows = std::max(3, size.height() / 800);
    const int panelHeight = (size.height() - 2 * margin) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < 2; ++col) {
            const QRect panel(margin + col * (size.width() - 2 * margin) / 2 + 8,
                              margin + row * panelHeight + 8, (size.width() - 2 * margin) / 2 - 16,
                              panelHeight - 16);
            QLinearGradient sky(panel.topLeft(), panel.bottomRight());
            sky.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 90, 240));
            sky.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 160, 120));
            p.fillRect(panel, sky);
            p.setPen(QPen(Qt::black, 1.2));
            for (int i = 0; i < 120; ++i) {
                const QPoint a(panel.left() + int(random.bounded(panel.width())),
                               panel.top() + int(random.bounded(panel.height())));
                p.drawLine(a, a + QPoint(int(random.bounded(60)) - 30, int(random.bounded(60)) - 30));
            }
            p.setPen(QPen(Qt::black, 5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(panel);
            const QRect bubble(panel.left() + 20, panel.top() + 20, panel.width() / 2, 90);
            p.setBrush(Qt::white);
            p.setPen(QPen(Qt::black, 3));
            p.drawEllipse(bubble);
            p.drawText(bubble, Qt::AlignCenter, u"Where did the\ntrain go?"_s);
        }
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format) {
    if (qstrcmp(format, "webp") == 0) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        uint8_t* out = nullptr;
        const size_t size =
            WebPEncodeBGRA(argb.constBits(), argb.width(), argb.height(), int(argb.bytesPerLine()), 85, &out);
        QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
        WebPFree(out);
        return bytes;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

template <typename T> T wait(QCoro::Task<T> task) {
    std::optional<T> result;
    bool done = false;
    QEventLoop loop;
    auto runner = [](QCoro::Task<T> t, std::optional<T>* out, bool* finished,
                     QEventLoop* l) -> QCoro::Task<> {
        *out = co_await std::move(t);
        *finished = true;
        l->quit();
    };
    auto running = runner(std::move(task), &result, &done, &loop);
    if (!done)
        loop.exec();
    return std::move(*result);
}

qint64 statusKb(const char* field) {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void resetPeak() {
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write("5"); // resets the peak resident size
}

void pipeline(const QString& folder) {
    std::printf("\n1. Page pipeline against a bare scaled decode (median of runs)\n");
    std::printf("%-22s %8s %10s %10s %10s %7s %9s\n", "page", "file KB", "bare ms", "decode ms",
                "pipeline ms", "ratio", "pages/s");
    struct Page {
        const char* name;
        QSize size;
        const char* format;
        int width; // shown at
    } pages[] = {
        {"JPEG 1600x2400", {1600, 2400}, "JPEG", 1000},  {"PNG 1600x2400", {1600, 2400}, "PNG", 1000},
        {"WebP 1600x2400", {1600, 2400}, "webp", 1000},  {"JPEG strip 800x6000", {800, 6000}, "JPEG", 800},
        {"PNG strip 800x6000", {800, 6000}, "PNG", 800}, {"WebP strip 800x6000", {800, 6000}, "webp", 800},
    };
    for (const Page& page : pages) {
        const QByteArray bytes = encode(drawPage(page.size, 11), page.format);
        const QString file =
            writeFile(folder + u"/page-"_s + QString::fromLatin1(page.name).replace(u' ', u'-'), bytes);
        const QSize shown(page.width, page.size.height() * page.width / page.size.width());
        const int runs = 9;
        const double bare = medianMs(runs, [&] {
            QImageReader reader(file);
            reader.setScaledSize(shown);
            const QImage image = reader.read();
            Q_ASSERT(image.size() == shown);
        });
        const double decode = medianMs(runs, [&] { (void)PageImages::decode(file, page.width); });
        const double full = medianMs(runs, [&] { (void)PageImages::render(file, page.width, 6, true); });
        std::printf("%-22s %8lld %10.1f %10.1f %10.1f %7.2f %9.1f\n", page.name, qint64(bytes.size() / 1024),
                    bare, decode, full, full / bare, 1000.0 / full);
    }
    std::printf("(pipeline = decode at display size, margins, crop, look 6; aim: ratio at most 1.3)\n");
}

void looks() {
    std::printf("\n2. Looks alone on a 1600x2400 picture (3.84 MP)\n");
    const QImage image = drawPage({1600, 2400}, 5);
    const double mp = image.width() * double(image.height()) / 1e6;
    const qsizetype bytes = image.sizeInBytes();
    std::vector<quint32> out(size_t(image.width()) * image.height());
    const auto* src = reinterpret_cast<const quint32*>(image.constBits());
    const int runs = 15;
    const double copyMs = medianMs(runs, [&] { std::memcpy(out.data(), src, size_t(bytes)); });
    std::printf("%-28s %10s %10s %10s\n", "look", "ms", "MP/s", "x memcpy");
    std::printf("%-28s %10.2f %10.0f %10.2f\n", "memcpy of the same bytes", copyMs, mp / copyMs * 1000, 1.0);
    for (int look = 1; look < PageLooks::kCount; ++look) {
        const auto matrix = PageLooks::matrix(look);
        const double ms =
            medianMs(runs, [&] { PageLooks::applyRow(src, out.data(), qsizetype(out.size()), *matrix); });
        const double whole = medianMs(runs, [&] { (void)PageLooks::apply(image, look); });
        std::printf("%-28s %10.2f %10.0f %10.2f   (with a new QImage: %.2f ms)\n",
                    PageLooks::names()[look].toUtf8().constData(), ms, mp / ms * 1000, ms / copyMs, whole);
    }
}

QCoro::Task<bool> loadIssue(QStringList files, int width, int inParallel) {
    for (qsizetype i = 0; i < files.size(); i += inParallel) {
        std::vector<QCoro::Task<std::optional<PageImages::Result>>> batch;
        for (qsizetype j = i; j < std::min(files.size(), i + inParallel); ++j)
            batch.push_back(PageImages::load(files[j], width, 0, true));
        for (auto& task : batch)
            (void)co_await std::move(task);
    }
    co_return true;
}

QCoro::Task<bool> askRepeatedly(ImageCache* cache, QString address, int times) {
    for (int i = 0; i < times; ++i)
        (void)co_await cache->file(address);
    co_return true;
}

void memory(const QString& folder, bool title = true) {
    if (title)
        std::printf("\n3. Memory while a 120-page strip issue (800x6000 pages) goes through PageImages\n");
    QDir().mkpath(folder + u"/strip"_s);
    QStringList files;
    {
        const QByteArray pages[3] = {encode(drawPage({800, 6000}, 1), "JPEG"),
                                     encode(drawPage({800, 6000}, 2), "JPEG"),
                                     encode(drawPage({800, 6000}, 3), "JPEG")};
        for (int i = 0; i < 120; ++i)
            files << writeFile(folder + u"/strip/%1.img"_s.arg(i + 1, 4, 10, QChar(u'0')), pages[i % 3]);
    }
    PageImages::cache().clear();
    const qint64 baseline = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer t;
    t.start();
    wait(loadIssue(files, 800, 4));
    const double seconds = double(t.elapsed()) / 1000;
    const qint64 peak = statusKb("VmHWM:");
    const double pageMiB = 800.0 * 6000 * 4 / (1 << 20);
    std::printf("decoded: 120 pages x %.1f MiB = %.0f MiB in %.1f s (%.1f pages/s, 4 at a time)\n", pageMiB,
                pageMiB * 120, seconds, 120 / seconds);
    std::printf("memory cache cap:            %8.1f MiB (holds %lld pages now)\n",
                double(PageImages::kCacheCostLimit) / (1 << 20), qint64(PageImages::cache().count()));
    std::printf("resident before:             %8.1f MiB\n", double(baseline) / 1024);
    std::printf("peak resident while loading: %8.1f MiB (%.1f MiB above the start)\n", double(peak) / 1024,
                double(peak - baseline) / 1024);
    std::printf("in flight at most:           %8.1f MiB (4 decodes, each the page and its trimmed copy)\n",
                4 * 2 * pageMiB);
    PageImages::cache().clear();
}

// The same in a child process whose allocator hands large blocks back to the
// system at once (glibc otherwise raises its mmap threshold after the first
// freed page and keeps freed pages in the heap).
void memoryWithFixedThreshold(const char* self) {
    std::printf("\n3b. The same with glibc's mmap threshold fixed at 1 MiB\n");
    std::fflush(stdout);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"GLIBC_TUNABLES"_s, u"glibc.malloc.mmap_threshold=1048576"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QString::fromLocal8Bit(self), {u"--memory-only"_s});
    child.waitForFinished(-1);
}

void diskCache(const QString& folder) {
    std::printf("\n4. Disk cache\n");
    const QString dir = folder + u"/images"_s;
    QDir().mkpath(dir);
    const auto fill = [&] {
        // 10,000 sparse files of 100 KiB (977 MiB in all), each a second older than the next.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (int i = 0; i < 10'000; ++i) {
            const QString path = dir + u'/' + sha256Hex(QByteArray::number(i));
            QFile f(path);
            if (!f.exists() && f.open(QIODevice::WriteOnly))
                f.resize(qint64(100) * 1024);
            const timespec times[2] = {{now - 20'000 + i, 0}, {now - 20'000 + i, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        }
    };
    fill();
    const double listOnly = medianMs(5, [&] { ImageCache::trim(dir, qint64(2) << 30); });
    std::vector<double> deleting;
    for (int i = 0; i < 3; ++i) {
        fill();
        QElapsedTimer t;
        t.start();
        ImageCache::trim(dir, ImageCache::kDiskLimitBytes);
        deleting.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const qsizetype left = QDir(dir).entryList(QDir::Files).size();
    std::printf("trim of 10,000 files under the limit (listing only): %8.1f ms\n", listOnly);
    std::printf("trim of 10,000 files over the limit (to 600 MiB):    %8.1f ms (%lld files left)\n",
                median(deleting), qint64(left));

    ImageCache::Options options;
    options.directory = dir;
    ImageCache cache(options);
    const QString address = u"https://example.com/covers/12.jpg"_s;
    writeFile(cache.cacheFile(address), encode(drawPage({200, 300}, 9), "JPEG"));
    const int n = 2000;
    QElapsedTimer t;
    t.start();
    wait(askRepeatedly(&cache, address, n));
    std::printf("a cached address answered:                          %8.1f us each (%d in a row)\n",
                double(t.nsecsElapsed()) / 1e3 / n, n);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    if (argc > 1 && qstrcmp(argv[1], "--memory-only") == 0) {
        memory(folder.path(), false);
        return 0;
    }
    std::printf("Picture figures (%s build)\n",
#ifdef NDEBUG
                "optimised"
#else
                "debug: figures are not representative"
#endif
    );
    memory(folder.path()); // first, so the peak belongs to it alone
    memoryWithFixedThreshold(argv[0]);
    pipeline(folder.path());
    looks();
    diskCache(folder.path());
    return 0;
}
