// The reader's server-backed features against their budgets, printed as
// ratios; nothing is asserted: find in the dialogue against one frame, a
// panel step inside a page against a page turn, and the smart auto-scroll
// speed against the frame budget.
#include "../BenchRounds.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderFind.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPageMarks.h"
#include "reader/model/ReaderPanels.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/TextFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

constexpr double kFrameMs = 1000.0 / 60;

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

void waitUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 120'000)
            bench::fail("timed out: %s", what);
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The dialogue of the demo catalog's pages, one page after the other, until
// `bubbles` of them are gathered.
PageText dialogue(const demo::DemoCatalog& catalog, int bubbles) {
    PageText text;
    text.status = u"ready"_s;
    int count = 0;
    qint64 key = 1;
    for (const demo::DemoComic& c : catalog.comics()) {
        for (const demo::DemoIssue* issue : catalog.issuesOf(c.id)) {
            for (int n = 1; n <= issue->pageCount; ++n) {
                QList<Bubble> list;
                const demo::DemoPage page = catalog.page(*issue, n);
                for (const demo::DemoBubble& b : page.bubbles) {
                    const QRect r = b.box;
                    list.append(Bubble{plainText(b.raw),
                                       Box{r.x() / 1000.0, r.y() / 1000.0, (r.x() + r.width()) / 1000.0,
                                           (r.y() + r.height()) / 1000.0},
                                       b.sfx});
                    if (++count == bubbles)
                        break;
                }
                text.pages.insert(key++, list);
                if (count == bubbles)
                    return text;
            }
        }
    }
    return text;
}

double findMs(const ReaderFind& find, const QStringList& keystrokes, int* hits) {
    return bench::timeMs([&] {
               for (const QString& q : keystrokes)
                   *hits += int(find.find(q).size());
           }) /
           double(keystrokes.size());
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
        s.thump = [] {};
        model = std::make_unique<ReaderModel>(s);
        model->setStageSize(1920, 1080);
        return *model;
    }
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-features-bench"_s);

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    const demo::DemoCatalog& catalog = service.catalog();

    // 1. Find: one keystroke over 5,000 bubbles, against a 60 Hz frame and
    // against 500 bubbles. The keystrokes of someone typing "the lighthouse".
    {
        const PageText big = dialogue(catalog, 5000);
        const PageText small = dialogue(catalog, 500);
        ReaderFind bigFind;
        ReaderFind smallFind;
        const double indexMs = bench::timeMs([&] { bigFind.setText(&big); });
        smallFind.setText(&small);
        QStringList keystrokes;
        const QString typed = u"the lighthouse"_s;
        for (qsizetype n = 2; n <= typed.size(); ++n)
            keystrokes << typed.left(n);
        int hits = 0;
        std::vector<double> bigMs, smallMs;
        for (int round = 0; round < 15; ++round) {
            bigMs.push_back(findMs(bigFind, keystrokes, &hits));
            smallMs.push_back(findMs(smallFind, keystrokes, &hits));
        }
        bench::check(hits > 0, "find found something");
        const double b = bench::median(bigMs), s = bench::median(smallMs);
        std::printf(
            "find over 5,000 bubbles, one keystroke: %.3f of a 16.7 ms frame (%.3f ms; goal < 0.25)\n",
            b / kFrameMs, b);
        std::printf("find over 5,000 bubbles against 500: %.1fx (%.3f ms vs %.3f ms; linear <= 11x)\n",
                    s > 0 ? b / s : 0, b, s);
        std::printf("folding the 5,000 bubbles once, when the text arrives: %.2f ms\n", indexMs);
    }

    // 2. A panel step inside a page against a page turn whose picture is in hand.
    {
        const demo::DemoIssue* issue = nullptr;
        int page = 0;
        for (const demo::DemoComic& c : catalog.comics()) {
            if (c.strip || issue)
                continue;
            for (const demo::DemoIssue* is : catalog.issuesOf(c.id)) {
                if (is->textStatus != u"ready"_s || is->pageCount < 6)
                    continue;
                for (int n = 2; n <= 4 && !page; ++n)
                    if (catalog.page(*is, n).panels.size() >= 2)
                        page = n;
                if (page) {
                    issue = is;
                    break;
                }
            }
        }
        bench::check(issue != nullptr, "an issue with a page of two panels");
        Reader reader(service.endpoint());
        ReaderModel& model = reader.make();
        model.start(ReaderRequest{1, issue->id, page, -1});
        waitUntil([&] { return model.text().has_value(); }, "the page text");
        waitUntil([&] { return model.page(page - 1)->hasImage() && model.page(page)->hasImage(); },
                  "the reading pictures");
        model.startPanels();
        waitUntil([&] { return model.panelPage() != nullptr; }, "the panel picture");
        const int made = model.panels().picturesMade();
        const int steps = 200;
        const bench::Rounds rounds =
            bench::alternate(9, {[&] {
                                     for (int i = 0; i < steps; ++i)
                                         model.panelStep(i % 2 ? -1 : 1);
                                 },
                                 [&] {
                                     for (int i = 0; i < steps; ++i)
                                         model.setCurrent(page - 1 + (i % 2 ? 0 : 1));
                                 }});
        bench::check(model.panels().picturesMade() == made, "steps inside the page decoded nothing");
        std::printf(
            "panel step inside a page: %.2fx a page turn with its picture in hand (%.4f ms vs %.4f ms; "
            "goal <= 1x)\n",
            rounds.ratio(0, 1), rounds.medianMs(0) / steps, rounds.medianMs(1) / steps);
        model.stop();
    }

    // 3. Smart speed: the words in the reading band over five strip pages,
    // recomputed, against one frame.
    {
        const demo::DemoComic* strip = nullptr;
        for (const demo::DemoComic& c : catalog.comics())
            if (c.strip)
                strip = &c;
        bench::check(strip != nullptr, "a strip");
        const demo::DemoIssue* issue = catalog.issue(strip->issueIds.first());
        PageText text;
        for (int n = 1; n <= std::min(5, issue->pageCount); ++n) {
            QList<Bubble> list;
            for (const demo::DemoBubble& b : catalog.page(*issue, n).bubbles) {
                const QRect r = b.box;
                list.append(Bubble{plainText(b.raw),
                                   Box{r.x() / 1000.0, r.y() / 1000.0, (r.x() + r.width()) / 1000.0,
                                       (r.y() + r.height()) / 1000.0},
                                   b.sfx});
            }
            text.pages.insert(n, list);
        }
        const double pageHeight = 1100 * 7.5; // a strip page in a 1,100-point column
        QList<ReaderPageMarks::BandPage> pages;
        for (int n = 1; n <= 5; ++n)
            pages.append({n, (n - 3) * pageHeight + 200, pageHeight});
        const int frames = 20000;
        double sum = 0;
        std::vector<double> ms;
        for (int round = 0; round < 9; ++round)
            ms.push_back(bench::timeMs([&] {
                             for (int i = 0; i < frames; ++i)
                                 sum += ReaderPageMarks::smartFactor(text, pages, 0.27 * 1000, 0.63 * 1000);
                         }) /
                         frames);
        bench::check(sum > 0, "a factor");
        const double recompute = bench::median(ms);
        std::printf("smart speed on a recompute frame: %.5f of a 16.7 ms frame (%.4f ms)\n",
                    recompute / kFrameMs, recompute);
    }
    return 0;
}
