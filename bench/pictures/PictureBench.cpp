// What pictures cost, each figure against its baseline, in one run:
// 1. the page pipeline (decode at display size, margins, crop, look) against
//    the fastest honest decode of the same file to the same size (TurboJPEG
//    into BGRX, libspng and one smooth scale, libwebp's own decode on one
//    thread, scaled in the decoder only when the size changes);
// 2. each of the ten looks, in place as the pipeline runs it, against a
//    memcpy of the same bytes;
// 3. peak resident memory while a 120-page strip issue goes through
//    PageImages, against the memory cache's cap;
// 4. the disk cache: trimming 10,000 files that hold their bytes against a
//    bare listing and unlink, and a cached address against an inline hash,
//    stat and touch;
// 5. a card's cover blit with and without render hints, and with the frame
//    blitted over each cover as cards drew it before;
// 6. the reading history: a position save on the GUI thread and the first
//    read at start, with a full history against an empty one, and the
//    settings file that held it before as a baseline.
// Methods alternate round by round; ratios are medians of per-round ratios.
// Every result is checked, and a wrong one stops the run with a message.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "platform/SecretStore.h"
#include "service/Api.h"
#include "service/ChapterPages.h"
#include "service/HexString.h"
#include "service/HistoryStore.h"
#include "service/ImageCache.h"
#include "service/LocalHistory.h"
#include "service/PageImages.h"
#include "service/PageLooks.h"
#include "service/Prefs.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <spng.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>
#include <webp/decode.h>
#include <webp/encode.h>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoSecrets;

namespace {

constexpr int kRounds = 9;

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

void resetPeak() {
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write("5"); // resets the peak resident size
}

// The fastest honest way to the same pixels, written here because the
// libraries don't have it: TurboJPEG straight into 32-bit BGRX at the
// smallest of its scales that still reaches the shown width (one smooth
// scale after it when no scale lands on the width exactly).
QImage turboJpeg(const QByteArray& bytes, QSize shown) {
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return {};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    QImage out;
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colourspace) == 0) {
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        int w = width, h = height;
        for (int i = 0; i < count; ++i) {
            const int sw = TJSCALED(width, factors[i]);
            if (sw >= shown.width() && sw < w) {
                w = sw;
                h = TJSCALED(height, factors[i]);
            }
        }
        QImage image(w, h, QImage::Format_RGB32);
        const int format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
        if (tjDecompress2(handle, data, size, image.bits(), w, int(image.bytesPerLine()), h, format, 0) == 0)
            out = image.size() == shown
                      ? image
                      : image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    tjDestroy(handle);
    return out;
}

// A full libspng decode and one smooth scale.
QImage spngScaled(const QByteArray& bytes, QSize shown) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx)
        return {};
    QImage out;
    spng_ihdr header{};
    size_t needed = 0;
    if (spng_set_png_buffer(ctx, bytes.constData(), size_t(bytes.size())) == 0 &&
        spng_get_ihdr(ctx, &header) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &needed) == 0) {
        const bool alpha = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                           header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
        QImage full(int(header.width), int(header.height),
                    alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
        if (size_t(full.sizeInBytes()) == needed &&
            spng_decode_image(ctx, full.bits(), needed, SPNG_FMT_RGBA8, 0) == 0)
            out = full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    spng_ctx_free(ctx);
    return out;
}

// libwebp's own decode on one thread straight into the image, scaled in the
// decoder when the size changes.
QImage webpScaled(const QByteArray& bytes, QSize shown) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return {};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (WebPGetFeatures(data, size_t(bytes.size()), &config.input) != VP8_STATUS_OK)
        return {};
    QImage image(shown, config.input.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // libwebp's scaler runs even at 1:1: only a real change of size goes through it.
    if (shown != QSize(config.input.width, config.input.height)) {
        config.options.use_scaling = 1;
        config.options.scaled_width = shown.width();
        config.options.scaled_height = shown.height();
    }
    config.options.use_threads = 0;
    config.output.colorspace = Q_BYTE_ORDER == Q_BIG_ENDIAN ? MODE_ARGB : MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const bool ok = WebPDecode(data, size_t(bytes.size()), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    return ok ? image : QImage();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mean difference per channel (0..255) of two pictures of one size, on
// a sample grid: two decoders of one file must agree up to rounding.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int n = 0;
    for (int row = 0; row < x.height(); row += 7) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); col += 5, ++n)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return n ? sum / (3.0 * n) : 0;
}

void pipeline(const QString& folder) {
    std::printf("\n1. Page pipeline against the fastest honest decode to the same size\n");
    std::printf("   (%d alternating rounds; ms are medians, ratios the medians of per-round ratios)\n",
                kRounds);
    std::printf("%-20s %7s %-24s %8s %9s %11s %8s %8s\n", "page", "file KB", "baseline", "base ms",
                "decode ms", "pipeline ms", "decode/", "pipeline/");
    enum Kind { Jpeg, Png, Webp };
    struct Page {
        const char* name;
        QSize size;
        Kind kind;
        int width; // shown at
    } pages[] = {
        {"JPEG 1600x2400", {1600, 2400}, Jpeg, 1000},  {"PNG 1600x2400", {1600, 2400}, Png, 1000},
        {"WebP 1600x2400", {1600, 2400}, Webp, 1000},  {"JPEG strip 800x6000", {800, 6000}, Jpeg, 800},
        {"PNG strip 800x6000", {800, 6000}, Png, 800}, {"WebP strip 800x6000", {800, 6000}, Webp, 800},
    };
    const char* formats[] = {"JPEG", "PNG", "webp"};
    const char* baselines[] = {"TurboJPEG into BGRX", "libspng + smooth scale", "libwebp, 1 thread"};
    std::array<double, 3> strip{}; // pipeline ms, baseline ms, ratio
    for (const Page& page : pages) {
        const QByteArray bytes = encode(drawPage(page.size, 11), formats[page.kind]);
        const QString file =
            writeFile(folder + u"/page-"_s + QString::fromLatin1(page.name).replace(u' ', u'-'), bytes);
        const QSize shown(page.width, page.size.height() * page.width / page.size.width());
        const auto bare = [&] {
            const QByteArray data = readAll(file);
            switch (page.kind) {
            case Jpeg:
                return turboJpeg(data, shown);
            case Png:
                return spngScaled(data, shown);
            case Webp:
                return webpScaled(data, shown);
            }
            return QImage();
        };
        QImage base, decoded;
        std::optional<PageImages::Result> rendered;
        const bench::Rounds r = bench::alternate(
            kRounds, {[&] { base = bare(); }, [&] { decoded = PageImages::decode(file, page.width); },
                      [&] { rendered = PageImages::render(file, page.width, 6, true); }});
        if (base.size() != shown || decoded.size() != shown)
            bench::fail("%s: baseline %dx%d, decode %dx%d, %dx%d wanted", page.name, base.width(),
                        base.height(), decoded.width(), decoded.height(), shown.width(), shown.height());
        if (const double d = meanDifference(base, decoded); d > 4)
            bench::fail("%s: the baseline and the decode differ by %.1f levels on average", page.name, d);
        if (!rendered || rendered->image.isNull() || rendered->image.width() < shown.width() / 2)
            bench::fail("%s: the pipeline gave no picture", page.name);
        std::printf("%-20s %7lld %-24s %8.1f %9.1f %11.1f %8.2f %8.2f\n", page.name,
                    qint64(bytes.size() / 1024), baselines[page.kind], r.medianMs(0), r.medianMs(1),
                    r.medianMs(2), r.ratio(1, 0), r.ratio(2, 0));
        if (page.kind == Jpeg && page.size.height() > 3 * page.size.width())
            strip = {r.medianMs(2), r.medianMs(0), r.ratio(2, 0)};
    }
    std::printf("JPEG strip page pipeline: %.1f ms / %.1f ms = %.2f x (goal <= 1.2 x)\n", strip[0], strip[1],
                strip[2]);
    std::printf("(pipeline = decode at display size, margins, crop, look 6; ratios against the baseline)\n");
}

// Each look as the pipeline runs it (over the picture's own bytes, the
// picture fresh from a copy made untimed, as a decode leaves it) against a
// memcpy of the same bytes out of the same fresh copy into a buffer already
// in use. All methods take turns within each round; "overall" is the median
// over rounds of the nine looks' mean against that round's memcpy.
void looks() {
    std::printf(
        "\n2. Looks on a 1600x2400 picture (3.84 MP, 14.6 MiB), each against a memcpy of the same bytes\n");
    const QImage image = drawPage({1600, 2400}, 5);
    const qsizetype bytes = image.sizeInBytes();
    std::vector<quint32> out(size_t(image.width()) * image.height(), 1u); // touched: no first-use faults
    constexpr int kLooks = PageLooks::kCount;
    constexpr int kRoundsHere = 21;
    std::vector<QImage> fresh(kLooks + 1);
    std::vector<std::function<void()>> methods;
    methods.push_back([&] { std::memcpy(out.data(), fresh[0].constBits(), size_t(bytes)); });
    for (int look = 0; look < kLooks; ++look)
        methods.push_back([&, look] {
            // What the pipeline does for the look, "Original" included.
            if (look > 0 && !PageLooks::applyInPlace(fresh[size_t(look) + 1], look))
                bench::fail("look %d was not applied", look);
        });
    const bench::Rounds r =
        bench::alternate(kRoundsHere, methods, [&](size_t m) { fresh[m] = image.copy(); });
    // The in-place picture and the row loop give the same pixels.
    for (int look = 1; look < kLooks; ++look) {
        QImage whole = image.copy();
        PageLooks::applyInPlace(whole, look);
        PageLooks::applyRow(reinterpret_cast<const quint32*>(image.constBits()), out.data(),
                            qsizetype(out.size()), *PageLooks::matrix(look));
        for (int y = 0; y < image.height(); y += 97) {
            const auto* line = reinterpret_cast<const quint32*>(whole.constScanLine(y));
            for (int x = 0; x < image.width(); x += 89)
                if ((line[x] | 0xff000000u) != (out[size_t(y) * image.width() + x] | 0xff000000u))
                    bench::fail("look %d: the row loop and the picture differ at %d,%d", look, x, y);
        }
    }
    std::printf("%-28s %9s %9s %9s\n", "look", "look ms", "memcpy ms", "ratio");
    for (int look = 0; look < kLooks; ++look)
        std::printf("%-28s %9.2f %9.2f %9.2f%s\n", PageLooks::names()[look].toUtf8().constData(),
                    r.medianMs(size_t(look) + 1), r.medianMs(0), r.ratio(size_t(look) + 1, 0),
                    look == 0 ? "  (the pipeline leaves the pixels alone)" : "");
    std::vector<double> overall, mean;
    for (size_t round = 0; round < r.ms[0].size(); ++round) {
        double sum = 0;
        for (int look = 1; look < kLooks; ++look)
            sum += r.ms[size_t(look) + 1][round];
        mean.push_back(sum / (kLooks - 1));
        overall.push_back(mean.back() / r.ms[0][round]);
    }
    double worst = 0;
    for (int look = 1; look < kLooks; ++look)
        worst = std::max(worst, r.ratio(size_t(look) + 1, 0));
    std::printf("looks overall: %.2f ms / %.2f ms = %.2f x (goal <= 1.3 x; the slowest look %.2f x)\n",
                bench::median(mean), r.medianMs(0), bench::median(overall), worst);
}

// How many pages came out with a picture.
QCoro::Task<int> loadIssue(QStringList files, int width, int inParallel) {
    int loaded = 0;
    for (qsizetype i = 0; i < files.size(); i += inParallel) {
        std::vector<QCoro::Task<std::optional<PageImages::Result>>> batch;
        for (qsizetype j = i; j < std::min(files.size(), i + inParallel); ++j)
            batch.push_back(PageImages::load(files[j], width, 0, true));
        for (auto& task : batch) {
            const auto result = co_await std::move(task);
            if (result && !result->image.isNull())
                ++loaded;
        }
    }
    co_return loaded;
}

QCoro::Task<bool> askRepeatedly(ImageCache* cache, QString address, int times) {
    const QString expected = cache->cacheFile(address);
    bool same = true;
    for (int i = 0; i < times; ++i)
        same = (co_await cache->file(address)) == expected && same;
    co_return same;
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
    const qint64 baseline = bench::statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer t;
    t.start();
    if (const int loaded = wait(loadIssue(files, 800, 4)); loaded != files.size())
        bench::fail("%d of %lld pages loaded", loaded, qint64(files.size()));
    const double seconds = double(t.elapsed()) / 1000;
    const qint64 peak = bench::statusKb("VmHWM:");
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
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        bench::fail("the child measuring memory failed");
}

constexpr int kCacheFiles = 10'000;
constexpr qint64 kCacheFileBytes = 100 * 1024;

QString cacheName(const QString& dir, int i) {
    return dir + u'/' + sha256Hex(QByteArray::number(i));
}

// 10,000 files of 100 KiB (977 MiB in all) that hold their bytes, each a
// second older than the next; missing ones are written again, and the disk
// is written back so that every trim deletes files that are really there.
void fillCache(const QString& dir) {
    static const QByteArray body = [] {
        QByteArray b(kCacheFileBytes, Qt::Uninitialized);
        QRandomGenerator random(7);
        random.fillRange(reinterpret_cast<quint32*>(b.data()), b.size() / 4);
        return b;
    }();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < kCacheFiles; ++i) {
        const QString path = cacheName(dir, i);
        QFile f(path);
        if (!f.exists() && (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size()))
            bench::fail("could not write %s", qPrintable(path));
        f.close();
        const timespec times[2] = {{now - 20'000 + i, 0}, {now - 20'000 + i, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::syncfs(fd) != 0)
        bench::fail("syncfs failed");
    ::close(fd);
}

// The bare listing: every entry's name and size, as a trim needs them.
qint64 listFolder(const QString& dir, int* files) {
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return -1;
    qint64 total = 0;
    *files = 0;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            total += st.st_size;
            ++*files;
        }
    }
    ::closedir(d);
    return total;
}

int countFiles(const QString& dir) {
    int n = 0;
    listFolder(dir, &n);
    return n;
}

// The answer to a cached address without the thread pool: its file name,
// a stat and a touch, inline.
bool answerInline(const QString& dir, const QString& address) {
    const QByteArray path = QFile::encodeName(dir + u'/' + sha256Hex(address.toUtf8()));
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && st.st_size > 0 &&
           ::utimensat(AT_FDCWD, path.constData(), nullptr, 0) == 0;
}

void diskCache(const QString& folder) {
    std::printf("\n4. Disk cache (10,000 files of 100 KiB that hold their bytes)\n");
    const QString dir = folder + u"/images"_s;
    QDir().mkpath(dir);
    fillCache(dir);

    // Once untimed, to learn how many the trim keeps.
    ImageCache::trim(dir, ImageCache::kDiskLimitBytes);
    const int kept = countFiles(dir);
    if (kept <= 0 || kept >= kCacheFiles)
        bench::fail("the trim kept %d of %d files", kept, kCacheFiles);
    const int dropped = kCacheFiles - kept;
    fillCache(dir);

    int listed = 0;
    const bench::Rounds listing = bench::alternate(
        5, {[&] { ImageCache::trim(dir, qint64(2) << 30); }, [&] { (void)listFolder(dir, &listed); }});
    if (countFiles(dir) != kCacheFiles || listed != kCacheFiles)
        bench::fail("listing only: %d files left, %d listed", countFiles(dir), listed);

    // The baseline deletes the same, oldest, files by name.
    const bench::Rounds trimming =
        bench::alternate(5,
                         {[&] { ImageCache::trim(dir, ImageCache::kDiskLimitBytes); },
                          [&] {
                              for (int i = 0; i < dropped; ++i)
                                  ::unlink(QFile::encodeName(cacheName(dir, i)).constData());
                          }},
                         [&](size_t) {
                             if (const int left = countFiles(dir); left != kCacheFiles && left != kept)
                                 bench::fail("%d files left after a trim, %d expected", left, kept);
                             if (QFile::exists(cacheName(dir, dropped - 1)) && countFiles(dir) == kept)
                                 bench::fail("a trim kept an old file");
                             fillCache(dir);
                         });
    if (const int left = countFiles(dir); left != kept)
        bench::fail("%d files left after the last trim, %d expected", left, kept);

    ImageCache::Options options;
    options.directory = dir;
    ImageCache cache(options);
    const QString address = u"https://example.com/covers/12.jpg"_s;
    writeFile(cache.cacheFile(address), encode(drawPage({200, 300}, 9), "JPEG"));
    if (cache.cacheFile(address) != dir + u'/' + sha256Hex(address.toUtf8()))
        bench::fail("the cache names its files otherwise than the baseline");
    const int n = 2000;
    bool inlineOk = true;
    const bench::Rounds answers =
        bench::alternate(7, {[&] {
                                 if (!wait(askRepeatedly(&cache, address, n)))
                                     bench::fail("a cached address was not answered with its file");
                             },
                             [&] {
                                 for (int i = 0; i < n; ++i)
                                     inlineOk = answerInline(dir, address) && inlineOk;
                             }});
    if (!inlineOk)
        bench::fail("the inline answer did not find the file");

    std::printf("%-44s %10s %-30s %10s %8s\n", "", "ms", "baseline", "ms", "ratio");
    std::printf("%-44s %10.1f %-30s %10.1f %8.2f\n", "trim under the limit (listing only)",
                listing.medianMs(0), "readdir + fstatat", listing.medianMs(1), listing.ratio(0, 1));
    std::printf("%-44s %10.1f %-30s %10.1f %8.2f\n", "trim over the limit (to the files kept)",
                trimming.medianMs(0), "unlink of the same files", trimming.medianMs(1), trimming.ratio(0, 1));
    std::printf("%-44s %10.2f %-30s %10.2f %8.2f\n", "a cached address answered (us each)",
                answers.medianMs(0) * 1000 / n, "inline hash + stat + touch", answers.medianMs(1) * 1000 / n,
                answers.ratio(0, 1));
    std::printf("(%d files kept of %d; %d answers a round)\n", kept, kCacheFiles, n);
}

// A card's cover drawn as the card draws it (a pre-scaled, rounded picture
// into a rectangle of its own size at whole-pixel positions), with and
// without the card's render hints.
void coverBlit() {
    std::printf("\n5. Cover blit: a 1280x860 frame of 7 x 3 covers (164x246), 40 frames a round\n");
    QImage cover(164, 246, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(cover.rect()), 10, 10);
        p.setClipPath(rounded);
        p.drawImage(cover.rect(), drawPage({400, 600}, 3));
    }
    const QPixmap pixmap = QPixmap::fromImage(cover);
    // The cover's hairline, as cards drew it over every cover before it was
    // baked into the cover itself.
    QImage frameImage(cover.size(), QImage::Format_ARGB32_Premultiplied);
    frameImage.fill(Qt::transparent);
    {
        QPainter p(&frameImage);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(frameImage.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setPen(QPen(QColor(255, 255, 255, 15), 1));
        p.drawPath(path);
    }
    const QPixmap frame = QPixmap::fromImage(frameImage);
    QImage target(1280, 860, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](bool hints, bool framed) {
        for (int i = 0; i < 40; ++i) {
            target.fill(Qt::black);
            QPainter p(&target);
            p.setRenderHint(QPainter::Antialiasing, hints);
            p.setRenderHint(QPainter::SmoothPixmapTransform, hints);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 7; ++col) {
                    const QRectF at(QPointF(28 + col * 178, 8 + row * 300), QSizeF(pixmap.size()));
                    p.drawPixmap(at, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
                    if (framed)
                        p.drawPixmap(at.topLeft(), frame);
                }
        }
    };
    QImage withHints, without, withFrame;
    const bench::Rounds r = bench::alternate(15, {[&] {
                                                      draw(true, false);
                                                      withHints = target;
                                                  },
                                                  [&] {
                                                      draw(false, false);
                                                      without = target;
                                                  },
                                                  [&] {
                                                      draw(true, true);
                                                      withFrame = target;
                                                  }});
    const QPoint centre(28 + 6 * 178 + 82, 8 + 2 * 300 + 123);
    if (withHints.pixel(centre) != cover.pixel(82, 123) || without.pixel(centre) != cover.pixel(82, 123) ||
        withFrame.pixel(centre) != cover.pixel(82, 123))
        bench::fail("a cover was not drawn where it belongs");
    std::printf("%-40s %10s %8s\n", "", "ms/frame", "ratio");
    std::printf("%-40s %10.3f %8.2f\n", "hints, then the frame over each cover", r.medianMs(2) / 40,
                r.ratio(2, 1));
    std::printf("%-40s %10.3f %8.2f\n", "antialiasing + smooth pixmap transform", r.medianMs(0) / 40,
                r.ratio(0, 1));
    std::printf("%-40s %10.3f %8s\n", "no hints (baseline)", r.medianMs(1) / 40, "1.00");
    std::printf("(cards now draw a cover with its frame baked in, without hints at whole device pixels)\n");
}

constexpr int kHistoryComics = 500;

LocalHistory::Entry historyEntry(qint64 id, qint64 page) {
    LocalHistory::Entry e;
    e.id = id;
    e.title = u"Comic number %1, a title of ordinary length"_s.arg(id);
    e.cover = u"https://example.com/covers/%1-small.jpg"_s.arg(id);
    e.chapterId = id * 100 + 1;
    e.issueLabel = u"Issue 12"_s;
    e.pageNo = page;
    e.pageCount = 24;
    e.updatedAt = 1.7e12 + double(page);
    e.rating = 4.5;
    return e;
}

QString readSetText(int comic) {
    QStringList ids;
    for (int i = 0; i < LocalHistory::kMaxReadIssues; ++i)
        ids << QString::number(1'000'000 + comic * 5000 + i);
    return ids.join(u',');
}

// The same history in the settings file that held it before: a save there
// rewrote the whole file, and the first read parsed all of it.
void historyInSettings(const QString& folder) {
    const QString prefix = u"reading_42"_s;
    const QString recent = prefix + u"_recent"_s;
    const QString empty = folder + u"/empty.conf"_s, full = folder + u"/full.conf"_s;
    {
        QSettings s(full, QSettings::IniFormat);
        QList<LocalHistory::Entry> entries;
        for (int i = 0; i < LocalHistory::kMaxEntries; ++i)
            entries << historyEntry(i + 1, 3);
        s.setValue(recent, LocalHistory::encodeEntries(entries));
        for (int comic = 1; comic <= kHistoryComics; ++comic)
            s.setValue(prefix + u"_read_"_s + QString::number(comic), readSetText(comic));
        s.sync();
        QSettings(empty, QSettings::IniFormat).sync();
    }
    qint64 page = 0;
    const auto save = [&](const QString& path) {
        QSettings s(path, QSettings::IniFormat);
        QList<LocalHistory::Entry> entries = LocalHistory::decodeEntries(s.value(recent).toByteArray());
        entries.removeIf([](const LocalHistory::Entry& e) { return e.id == 7; });
        entries.prepend(historyEntry(7, ++page));
        s.setValue(recent, LocalHistory::encodeEntries(entries.mid(0, LocalHistory::kMaxEntries)));
        s.sync();
        if (s.status() != QSettings::NoError)
            bench::fail("the settings could not be written");
    };
    const bench::Rounds saves = bench::alternate(5, {[&] { save(full); }, [&] { save(empty); }});

    // A copy under a new name each round, so no settings object has seen it yet.
    int copies = 0;
    QString emptyCopy, fullCopy;
    qsizetype emptyRead = -1, fullRead = -1;
    const auto start = [&](const QString& path, qsizetype* entries) {
        QSettings s(path, QSettings::IniFormat);
        *entries = LocalHistory::decodeEntries(s.value(recent).toByteArray()).size();
    };
    const bench::Rounds starts = bench::alternate(
        5, {[&] { start(fullCopy, &fullRead); }, [&] { start(emptyCopy, &emptyRead); }}, [&](size_t) {
            ++copies;
            fullCopy = folder + u"/full-%1.conf"_s.arg(copies);
            emptyCopy = folder + u"/empty-%1.conf"_s.arg(copies);
            if (!QFile::copy(full, fullCopy) || !QFile::copy(empty, emptyCopy))
                bench::fail("could not copy the settings file");
        });
    if (fullRead != LocalHistory::kMaxEntries || emptyRead != 1)
        bench::fail("read back %lld and %lld entries from the settings", qint64(fullRead), qint64(emptyRead));
    std::printf("baseline: the settings file that held it before (%.0f KiB full)\n",
                double(QFileInfo(full).size()) / 1024);
    std::printf("%-46s %10.2f %10.2f %8.2f\n", "  one position save (setValue + sync)", saves.medianMs(0),
                saves.medianMs(1), saves.ratio(0, 1));
    std::printf("%-46s %10.2f %10.2f %8.2f\n", "  first read at start (parses the whole file)",
                starts.medianMs(0), starts.medianMs(1), starts.ratio(0, 1));
}

// The reading history as the program keeps it: LocalHistory over the shared
// HistoryStore (its folder under this run's data folder), a full history
// (60 comics in the recent list, read sets of 2,000 ids for 500 comics)
// against an empty one. The two histories take turns as the store's user
// folder between runs, each read back into the store as a running reader
// would have it. Timed on the GUI thread: recordProgress as a page turn
// calls it, plus the hand-over to the writer thread that follows it; and at
// start, the first read of the recent list.
void history(const QString& folder) {
    std::printf("\n6. Reading history (%d comics in the recent list, read sets of %d ids for %d comics)\n",
                LocalHistory::kMaxEntries, LocalHistory::kMaxReadIssues, kHistoryComics);
    Api api(Api::Options{QUrl(u"http://127.0.0.1:9/api.php"_s), std::make_shared<NoSecrets>(),
                         folder + u"/api-cache"_s});
    HistoryStore& store = HistoryStore::shared();
    (void)LocalHistory::load(api); // the first use moves old settings over: none here
    const QString user = Prefs::userPrefix(api);
    const QString live = store.folder() + u'/' + user;
    const QString fullDir = folder + u"/history-full"_s, emptyDir = folder + u"/history-empty"_s;
    {
        QDir().mkpath(fullDir);
        QList<LocalHistory::Entry> entries;
        for (int i = 0; i < LocalHistory::kMaxEntries; ++i)
            entries << historyEntry(i + 1, 3);
        writeFile(fullDir + u"/recent"_s, LocalHistory::encodeEntries(entries));
        for (int comic = 1; comic <= kHistoryComics; ++comic)
            writeFile(fullDir + u"/read_"_s + QString::number(comic), readSetText(comic).toUtf8());
    }
    // Which history is the live one, and puts the other in its place.
    const QString* current = nullptr;
    const auto use = [&](const QString& dir) {
        store.waitForWrites();
        if (current && !QDir().rename(live, *current))
            bench::fail("could not set the history aside");
        QDir().mkpath(dir);
        QDir().mkpath(store.folder());
        if (!QDir().rename(dir, live))
            bench::fail("could not put the history in place");
        current = &dir;
        store.reloadFromDisk();
    };

    ChapterPages issue;
    issue.comicId = 7;
    issue.comicTitle = u"Comic number 7, a title of ordinary length"_s;
    issue.cover = u"https://example.com/covers/7-small.jpg"_s;
    issue.label = u"Issue 12"_s;
    for (int i = 1; i <= 24; ++i)
        issue.pages << u"https://example.com/pages/%1.jpg"_s.arg(i);
    qint64 page = 0, lastIssue = 0;
    const auto turn = [&](bool lastPage) {
        // Each last page finishes another issue, so the read set always changes.
        issue.id = lastPage ? 700'000 + ++lastIssue : 701;
        LocalHistory::recordProgress(issue, lastPage ? 24 : 1 + (++page % 23), api);
        store.writePending();
    };
    // What the reader has read by the time it turns a page: the list and the
    // comic's read set.
    const auto prime = [&](size_t m) {
        use(m == 0 ? fullDir : emptyDir);
        (void)LocalHistory::load(api);
        (void)LocalHistory::readIssues(7, api);
    };
    qint64 lastFullIssue = 0; // the issue the full history finished last
    const bench::Rounds midIssue = bench::alternate(9, {[&] { turn(false); }, [&] { turn(false); }}, prime);
    const bench::Rounds lastPage = bench::alternate(9,
                                                    {[&] {
                                                         turn(true);
                                                         lastFullIssue = issue.id;
                                                     },
                                                     [&] { turn(true); }},
                                                    prime);

    // At start nothing has been read yet; the empty history is empty again.
    // A third history holds the full one's recent list and no read sets:
    // against it, what the read sets add to a start.
    use(fullDir);
    use(emptyDir);
    QDir(live).removeRecursively();
    QDir().mkpath(live);
    const QString listOnlyDir = folder + u"/history-list-only"_s;
    QDir().mkpath(listOnlyDir);
    if (!QFile::copy(fullDir + u"/recent"_s, listOnlyDir + u"/recent"_s))
        bench::fail("could not copy the recent list");
    const QString* const histories[] = {&fullDir, &emptyDir, &listOnlyDir};
    qsizetype read[3] = {-1, -1, -1};
    const bench::Rounds starts = bench::alternate(9,
                                                  {[&] { read[0] = LocalHistory::load(api).size(); },
                                                   [&] { read[1] = LocalHistory::load(api).size(); },
                                                   [&] { read[2] = LocalHistory::load(api).size(); }},
                                                  [&](size_t m) { use(*histories[m]); });
    if (read[0] != LocalHistory::kMaxEntries || read[1] != 0 || read[2] != LocalHistory::kMaxEntries)
        bench::fail("read back %lld, %lld and %lld entries", qint64(read[0]), qint64(read[1]),
                    qint64(read[2]));

    // What was saved is what a new start reads.
    use(fullDir);
    const QList<LocalHistory::Entry> back = LocalHistory::load(api);
    if (back.size() != LocalHistory::kMaxEntries || back.first().id != 7 ||
        back.first().chapterId != lastFullIssue || back.first().pageNo != 24)
        bench::fail("the last saved position was not read back");
    const QSet<qint64> marks = LocalHistory::readIssues(7, api);
    if (marks.size() != LocalHistory::kMaxReadIssues || !marks.contains(lastFullIssue))
        bench::fail("the grown read set was not read back");
    if (LocalHistory::readIssues(kHistoryComics, api).size() != LocalHistory::kMaxReadIssues)
        bench::fail("a read set was not read back whole");

    std::printf("%-46s %10s %10s %8s\n", "", "full ms", "empty ms", "ratio");
    std::printf("%-46s %10.3f %10.3f %8.2f\n", "position save, mid-issue (GUI thread)", midIssue.medianMs(0),
                midIssue.medianMs(1), midIssue.ratio(0, 1));
    std::printf("%-46s %10.3f %10.3f %8.2f\n", "position save, last page: read set grows",
                lastPage.medianMs(0), lastPage.medianMs(1), lastPage.ratio(0, 1));
    std::printf("%-46s %10.3f %10.3f %8.2f\n", "first read of the recent list at start", starts.medianMs(0),
                starts.medianMs(1), starts.ratio(0, 1));
    std::printf("%-46s %10.3f %10s %8.2f\n", "  the same, full against its recent list alone",
                starts.medianMs(0), "", starts.ratio(0, 2));
    std::printf(
        "(a save is recordProgress and the store's hand-over to its writer thread, which writes\n"
        " the files a moment later; ratio = full / empty, on the indented row full / the list alone)\n");
    historyInSettings(folder);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    // The reading history's store and the settings stay inside this run's folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path() + u"/data"_s));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + u"/config"_s));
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
    // "--only pipeline,looks" runs those parts alone.
    const QStringList only = argc > 2 && qstrcmp(argv[1], "--only") == 0
                                 ? QString::fromLocal8Bit(argv[2]).split(u',')
                                 : QStringList();
    const auto wanted = [&](const char* part) {
        return only.isEmpty() || only.contains(QLatin1String(part));
    };
    if (wanted("memory")) {
        memory(folder.path()); // first, so the peak belongs to it alone
        memoryWithFixedThreshold(argv[0]);
    }
    if (wanted("pipeline"))
        pipeline(folder.path());
    if (wanted("looks"))
        looks();
    if (wanted("disk"))
        diskCache(folder.path());
    if (wanted("covers"))
        coverBlit();
    if (wanted("history"))
        history(folder.path());
    return 0;
}
