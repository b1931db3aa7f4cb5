// What storing an issue costs beyond copying its files: a 120-page issue
// whose pictures are already in the picture cache, stored through Downloads,
// against a plain copy of the same cache files. Prints figures only.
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
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

constexpr int kPages = 120;
constexpr int kRuns = 5;

class NoSecrets : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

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

template <typename T> T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir root;

    demo::DemoService service;
    service.listenLoopback();
    const QByteArray jpeg = pageJpeg();
    service.addGet(u"/bench/"_s, [&](const QString&, const QUrlQuery&) {
        demo::HttpReply r;
        r.contentType = "image/jpeg";
        r.body = jpeg;
        return r;
    });
    QJsonArray pages;
    for (int n = 1; n <= kPages; ++n)
        pages.append(QString(service.baseUrl().toString() + u"/bench/"_s + QString::number(n) + u".jpg"_s));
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

    std::vector<double> stored, copied;
    for (int run = 0; run < kRuns; ++run) {
        downloads.remove(1);
        QElapsedTimer t;
        t.start();
        wait(downloads.download(1));
        stored.push_back(t.nsecsElapsed() / 1e6);
        downloads.finishDownload(1);

        const QString plain = root.path() + u"/plain"_s;
        QDir(plain).removeRecursively();
        t.restart();
        QDir().mkpath(plain);
        for (int i = 0; i < cacheFiles.size(); ++i)
            QFile::copy(cacheFiles[i], plain + u'/' + Downloads::pageFileName(i + 1));
        copied.push_back(t.nsecsElapsed() / 1e6);
    }
    const double s = median(stored), c = median(copied);
    std::printf("Storing a %d-page issue (%.0f KiB a page) from the picture cache, median of %d runs:\n",
                kPages, jpeg.size() / 1024.0, kRuns);
    std::printf("  Downloads::download   %8.1f ms\n", s);
    std::printf("  plain file copy       %8.1f ms\n", c);
    std::printf("  ratio                 %8.2fx\n", s / c);
    return 0;
}
