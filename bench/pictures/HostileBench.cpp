// What hostile pictures cost the page pipeline: for each small file that
// claims a huge picture (and a scan bomb), the peak resident memory and the
// time of one decode at page width, each in a process of its own, beside a
// normal page. Eight at once shows what parallel decodes add up to.
// Printed, never asserted.
#include "service/PageImages.h"
#include "support/HostilePictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 1600;
constexpr int kTimeLimitS = 20;

QByteArray bigProgressiveJpeg(int side) {
    // Flat colour with a few lines: a tiny file for a huge picture.
    std::vector<unsigned char> rgb(size_t(side) * side * 3, 200);
    for (int y = 0; y < side; y += 97)
        std::fill_n(rgb.begin() + qsizetype(y) * side * 3, side * 3, 30);
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(h, rgb.data(), side, 0, side, TJPF_RGB, &out, &size, TJSAMP_420, 80, TJFLAG_PROGRESSIVE);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    tjDestroy(h);
    return bytes;
}

QByteArray compressedTiff(int side) {
    QImage mono(side, side, QImage::Format_Mono);
    mono.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1);
    writer.write(mono);
    return bytes;
}

QByteArray page() {
    QImage image(1600, 2400, QImage::Format_RGB32);
    image.fill(qRgb(240, 236, 228));
    for (int y = 0; y < 2400; y += 40)
        for (int x = 0; x < 1600; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The high-water mark of this process's resident memory, in KiB, from the
// kernel's own count (rusage keeps the parent's figure across the exec).
double peakKiB(pid_t pid) {
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// In the child: decode the files (all at once when more than one) and say
// what came out.
int decodeInChild(const QStringList& files) {
    QList<QFuture<std::optional<PageImages::Result>>> runs;
    for (const QString& f : files)
        runs.append(QtConcurrent::run(&PageImages::render, f, kWidth, 0, false));
    int decoded = 0;
    QSize size;
    for (auto& run : runs) {
        const auto result = run.result();
        if (result && !result->image.isNull()) {
            ++decoded;
            size = result->image.size();
        }
    }
    std::printf("%.0f\n%d/%d decoded", peakKiB(getpid()), decoded, int(files.size()));
    if (decoded)
        std::printf(" (%dx%d)", size.width(), size.height());
    std::fflush(stdout);
    return 0;
}

struct Run {
    QString outcome;
    double peakMiB = 0;
    double seconds = 0;
    bool timedOut = false;
};

Run runChild(const QString& self, const QStringList& files) {
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_s);
    std::vector<QByteArray> args{self.toLocal8Bit(), "--decode", out.toLocal8Bit()};
    for (const QString& f : files)
        args.push_back(f.toLocal8Bit());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {u"could not start"_s};
    Run run;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (timer.elapsed() > qint64(kTimeLimitS) * 1000) {
            run.peakMiB = peakKiB(pid) / 1024.0;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        usleep(2000);
    }
    run.seconds = timer.elapsed() / 1000.0;
    QFile result(out);
    if (run.timedOut) {
        run.outcome = u"stopped after %1 s"_s.arg(kTimeLimitS);
    } else if (result.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = result.readAll().split('\n');
        run.peakMiB = lines.value(0).toDouble() / 1024.0;
        run.outcome = QString::fromUtf8(lines.value(1));
    } else
        run.outcome = WIFSIGNALED(status) ? u"killed by signal %1"_s.arg(WTERMSIG(status)) : u"no answer"_s;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--decode") == 0) {
        QGuiApplication app(argc, argv);
        std::freopen(argv[2], "w", stdout);
        QStringList files;
        for (int i = 3; i < argc; ++i)
            files.append(QString::fromLocal8Bit(argv[i]));
        return decodeInChild(files);
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::exit(1);
        return path;
    };
    const QSize huge(10'000, 10'000);
    struct Case {
        const char* name;
        QStringList files;
    };
    const QString webp = write(u"anim.webp"_s, hostile::animatedWebpBomb(huge));
    QStringList eight;
    for (int i = 0; i < 8; ++i)
        eight.append(write(u"anim%1.webp"_s.arg(i), hostile::animatedWebpBomb(huge)));
    const QString normal = write(u"page.jpg"_s, page());
    QStringList bmps;
    for (int i = 0; i < 8; ++i)
        bmps.append(write(u"bomb%1.bmp"_s.arg(i), hostile::bmpBomb(huge)));
    const std::vector<Case> cases{
        {"normal page, JPEG 1600x2400", {normal}},
        {"normal pages, 8 at once", QStringList(8, normal)},
        {"animated WebP, 10,000 px canvas", {webp}},
        {"animated WebP x 8 at once", eight},
        {"progressive JPEG 10,000 x 10,000", {write(u"big.jpg"_s, bigProgressiveJpeg(10'000))}},
        {"run-length BMP 10,000 x 10,000", {write(u"bomb.bmp"_s, hostile::bmpBomb(huge))}},
        {"run-length BMP x 8 at once", bmps},
        {"GIF, 10,000 x 10,000 screen", {write(u"bomb.gif"_s, hostile::gifBomb(huge))}},
        {"compressed TIFF 10,000 x 10,000", {write(u"bomb.tif"_s, compressedTiff(10'000))}},
        {"JPEG scan bomb 4,000 x 4,000, 20,000 scans",
         {write(u"scans.jpg"_s, hostile::jpegScanBomb({4000, 4000}, 20'000))}},
    };
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("Hostile pictures through the page pipeline at %d px, one process per row\n", kWidth);
    std::printf("%-44s %10s %10s %8s  %s\n", "picture", "file KB", "peak MiB", "s", "outcome");
    for (const Case& c : cases) {
        qint64 bytes = 0;
        for (const QString& f : c.files)
            bytes += QFileInfo(f).size();
        const Run run = runChild(self, c.files);
        std::printf("%-44s %10.1f %10.1f %8.2f  %s\n", c.name, bytes / 1024.0, run.peakMiB, run.seconds,
                    qPrintable(run.outcome));
        std::fflush(stdout);
    }
    return 0;
}
