// The reader's chrome, figures printed as ratios; nothing is asserted.
// - The thumbnail rail of a 1,000-page issue opened at page 500 against
//   page 5 (built, centred and painted), and one frame of it there.
// Every run checks that the rail is centred where it should be.
#include "../BenchRounds.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/chrome/ReaderRail.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

class NoSecrets : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

class NoAwake : public ScreenAwake {
public:
    void hold(const QString&) override {}
    void release() override {}
    bool held() const override { return false; }
};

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

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DATA_HOME", root + "/data");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-chrome-bench"_s);

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    Api api(Api::Options{service.endpoint(), std::make_shared<NoSecrets>(), home.path() + u"/api"_s});
    ImageCache images(ImageCache::Options{.directory = home.path() + u"/images"_s});
    Downloads downloads(Downloads::Options{&api, &images, home.path() + u"/downloads"_s});
    SharedInstanceScope<Api> apiScope(api);
    SharedInstanceScope<ImageCache> imageScope(images);
    SharedInstanceScope<Downloads> downloadScope(downloads);
    NoAwake awake;
    ReaderServices services;
    services.api = &api;
    services.downloads = &downloads;
    services.images = &images;
    services.awake = &awake;
    services.applicationActive = [] { return true; };

    constexpr int kPages = 1000;
    const ChapterPages issue = longIssue(service, kPages);
    ReaderModel model(services);
    model.applyChapter(issue, 1);
    QImage target(QSize(ReaderRail::kThickness, 1000), QImage::Format_ARGB32_Premultiplied);

    // Opening the rail on a page: made, centred at once and painted.
    const auto open = [&](int page) {
        return [&, page] {
            model.setCurrent(page - 1);
            ReaderRail rail(model, false);
            rail.resize(ReaderRail::kThickness, 1000);
            rail.show();
            paint(rail, target);
            bench::check(rail.offset() == rail.centreOffset(page - 1), "the rail opens centred on the page");
        };
    };
    const bench::Rounds opened = bench::alternate(21, {open(5), open(500)});

    // One frame of a rail that already shows that page.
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

    std::printf("thumbnail rail, %d-page issue\n", kPages);
    std::printf("  open on page 500 vs page 5: %.2fx (%.2f ms vs %.2f ms)  goal <= 2x\n", opened.ratio(1, 0),
                opened.medianMs(1), opened.medianMs(0));
    std::printf("  a frame at page 500 vs page 5: %.2fx (%.3f ms vs %.3f ms)\n", frames.ratio(1, 0),
                frames.medianMs(1), frames.medianMs(0));
    return 0;
}
