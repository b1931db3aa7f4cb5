// What storing an issue costs beyond copying its files: a 120-page issue
// whose pictures are already in the picture cache, stored through Downloads,
// against `cp` of the same cache files, and `cp` followed by one sync of the
// file system. The three run in alternating rounds; the ratios are medians of
// the per-round ratios. Every stored copy is checked. Prints figures only.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "demo/DemoService.h"
#include "platform/SecretStore.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoSecrets;

namespace {

// The chapter reply, the cache warm-up and checkCopy all count pages up to this number.
constexpr int kPages = 120;
constexpr int kRounds = 9;

// Builds the one picture that every page serves. The positions come from fixed arithmetic, so the
// drawing is the same in every run: block 15 lands at x = 1455 % 1400 = 55 and y = 3165 % 2200 =
// 965. The largest offsets plus the block size (1399 + 200, 2199 + 160) stay inside 1600 x 2400,
// so no block is cut off.
QByteArray pageJpeg() {
    QImage image(1600, 2400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect((i * 97) % 1400, (i * 211) % 2200, 200, 160),
                   QColor::fromHsv((i * 37) % 360, 160, 200));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Runs the event loop until the task ends and hands back its result, so a coroutine can be timed
// like a plain call. The task is moved in because it has a single owner.
template <typename T> T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

// Every page of `folder` named `name(n)` for n = 1..kPages holds `expected`.
void checkCopy(const QString& folder, const std::function<QString(int)>& name, const QByteArray& expected) {
    for (int n = 1; n <= kPages; ++n) {
        QFile f(folder + u'/' + name(n));
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != expected)
            bench::fail("%s does not hold the page", qPrintable(f.fileName()));
    }
}

// Copies all files with one cp process, so its start-up is part of the timed figure. The "--" ends
// option parsing, and the wait has no time limit. A cp that cannot start, crashes or returns
// non-zero ends in the same failure.
void copyWithCp(const QStringList& files, const QString& target) {
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QProcess cp;
    cp.start(u"cp"_s, QStringList{u"--"_s} + files + QStringList{target});
    if (!cp.waitForFinished(-1) || cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0)
        bench::fail("cp failed");
}

// syncfs flushes the whole file system that holds the folder, not just the folder. Other unwritten
// data there would be charged to the caller's time.
void syncFileSystem(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::syncfs(fd) != 0)
        bench::fail("syncfs failed");
    ::close(fd);
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application object exists, because Qt picks its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir root;

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const QByteArray jpeg = pageJpeg();
    // Each page has its own address, yet all of them get the same bytes, so one array is enough to
    // check every copy.
    service.addGet(u"/bench/"_s, [&](const QString&, const QUrlQuery&) {
        demo::HttpReply r;
        r.contentType = "image/jpeg";
        r.body = jpeg;
        return r;
    });
    QJsonArray pages;
    for (int n = 1; n <= kPages; ++n)
        pages.append(QString(service.baseUrl().toString() + u"/bench/"_s + QString::number(n) + u".jpg"_s));
    // The id in this reply is the 1 that download, issueFolder, finishDownload and remove are
    // called with below.
    service.addAction(u"chapter"_s, [&](demo::ActionContext&) {
        return demo::HttpReply::json({{u"id"_s, 1}, {u"title"_s, u"Bench"_s}, {u"pages"_s, pages}});
    });

    Api api(Api::Options{service.endpoint(), std::make_shared<NoSecrets>(), root.path() + u"/cache"_s});
    ImageCache images(ImageCache::Options{.directory = root.path() + u"/images"_s});
    Downloads downloads(Downloads::Options{&api, &images, root.path() + u"/downloads"_s});

    // Warm the picture cache: every later run copies from it.
    QStringList cacheFiles;
    for (const QJsonValue& page : std::as_const(pages))
        cacheFiles << wait(images.file(page.toString()));
    // Checked before timing starts, because these files are the source for both cp methods.
    for (const QString& file : std::as_const(cacheFiles)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != jpeg)
            bench::fail("the picture cache does not hold %s", qPrintable(file));
    }

    const QString plain = root.path() + u"/plain"_s;
    const QString synced = root.path() + u"/synced"_s;
    // cp keeps the base name of its source, so page n is found under the name of cacheFiles[n -
    // 1]; page 1 is index 0.
    const auto cacheName = [&](int n) { return QFileInfo(cacheFiles[n - 1]).fileName(); };
    int stores = 0;
    // Checks whichever target folders exist and counts them. Before the first turn none exists and
    // the count stays 0; a missing folder is passed over here and shows up only in the final
    // count.
    const auto checkStored = [&] {
        if (QFileInfo::exists(downloads.issueFolder(1))) {
            checkCopy(downloads.issueFolder(1), &Downloads::pageFileName, jpeg);
            ++stores;
        }
        for (const QString& folder : {plain, synced}) {
            if (QFileInfo::exists(folder)) {
                checkCopy(folder, cacheName, jpeg);
                ++stores;
            }
        }
    };
    // The position in this list is the index used for the figures below: 0 is the download, 1 is
    // cp, 2 is cp with a sync.
    const bench::Rounds r =
        bench::alternate(kRounds,
                         {[&] {
                              if (const std::optional<ApiError> failure = wait(downloads.download(1)))
                                  bench::fail("the download failed: %s", qPrintable(failure->message));
                          },
                          [&] { copyWithCp(cacheFiles, plain); },
                          [&] {
                              copyWithCp(cacheFiles, synced);
                              syncFileSystem(synced);
                          }},
                         [&](size_t) {
                             // Each method starts from nothing stored, with the disk written
                             // back; what the previous one stored is checked first.
                             checkStored();
                             downloads.finishDownload(1);
                             downloads.remove(1);
                             QDir(plain).removeRecursively();
                             QDir(synced).removeRecursively();
                             // Comes after the removals so that they are flushed as well;
                             // otherwise the next timed sync would pay for them.
                             syncFileSystem(root.path());
                         });
    // No turn follows the last one, so what it stored is checked here.
    checkStored();
    // Three methods over 9 rounds must give 27 checked copies. A method that reported success but
    // left no folder makes the count fall short.
    if (stores != 3 * kRounds)
        bench::fail("%d copies checked, %d made", stores, 3 * kRounds);

    std::printf("Storing a %d-page issue (%.0f KiB a page) from the picture cache, %d alternating rounds:\n",
                kPages, jpeg.size() / 1024.0, kRounds);
    std::printf("  %-28s %10s %18s\n", "", "median ms", "ratio (median)");
    std::printf("  %-28s %10.1f\n", "Downloads::download", r.medianMs(0));
    // The download's time is divided by the baseline's, so a ratio above 1 means the download was
    // slower.
    std::printf("  %-28s %10.1f %18.2f\n", "cp of the same files", r.medianMs(1), r.ratio(0, 1));
    std::printf("  %-28s %10.1f %18.2f\n", "cp and one sync", r.medianMs(2), r.ratio(0, 2));
    std::printf("  (ratio = Downloads::download / baseline, per round)\n");
    return 0;
}
