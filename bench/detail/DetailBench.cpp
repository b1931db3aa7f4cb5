// The comic page on the demo's 2,000-issue series, figures printed as ratios;
// nothing is asserted:
// - loading issue page 20 (with pages 1 to 19 already in the list) against
//   loading page 1 into an empty list, through the demo service;
// - one change of the download store (an issue removed: the page checks its
//   issues on disk and rebuilds its rows) with 2,000 issues loaded against
//   100;
// - one scroll frame of the page over the issue list, 2,000 rows against 50;
// - opening the page on a 500-issue series, from the service's first reply
//   to the first frame painted with the comic and its issues, against a
//   plain Qt page of the same replies (labels over a QListView).
#include "../BenchFakes.h"
#include "../BenchHome.h"
#include "../BenchRounds.h"
#include "../FirstFrame.h"
#include "demo/DemoCatalogCases.h"
#include "demo/DemoService.h"
#include "detail/DetailIssueList.h"
#include "detail/DetailIssuePanel.h"
#include "detail/DetailModel.h"
#include "detail/DetailShell.h"
#include "detail/DetailView.h"
#include "platform/SecretStore.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <qcoro/qcorotask.h>

using namespace ludora;
using namespace Qt::StringLiterals;
using bench::NoSecrets;

namespace {

constexpr int kRounds = 9;
constexpr int kPositions = 24;

// A shell that does nothing: the page's requests for navigation and toasts
// cost nothing here.
class QuietShell final : public DetailShell {
public:
    bool needsSignIn(const QString&) override { return true; }
    void showToast(const QString&, bool) override {}
    void showActionToast(const QString&, const QString&, std::function<void()>, bool) override {}
    void openComic(const Comic&) override {}
    void openReader(qint64, qint64, qint64) override {}
    void openCategory(const QString&) override {}
    void openComments(qint64, const QString&) override {}
    void openClub(qint64) override {}
    void openLibrary(const QString&) override {}
    void rescheduleChecks() override {}
};

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 120'000)
            bench::fail("timed out: %s", what);
        spin(1);
    }
}

// A chapters reply with `count` issues at once, as a long series would give
// them after paging through it.
demo::HttpReply issuesReply(int count) {
    QJsonArray items;
    for (int i = 1; i <= count; ++i)
        items.append(QJsonObject{{u"id"_s, 900000 + i},
                                 {u"number_label"_s, QString::number(i)},
                                 {u"title"_s, i % 3 ? u"The long night"_s : QString()},
                                 {u"read"_s, i % 4 == 0}});
    return demo::HttpReply::json({{u"items"_s, items}, {u"total"_s, count}, {u"has_more"_s, false}});
}

QJsonObject issuesObject(int count) {
    return QJsonDocument::fromJson(issuesReply(count).body).object();
}

// What a Qt programmer would write plainly for the page: the comic's title,
// line and description as labels over a QListView of its issues.
class PlainPage final : public QWidget {
public:
    bool built = false;

    void build(const QJsonObject& detail, const QJsonObject& issues) {
        const QJsonObject comic = detail.value(u"comic"_s).toObject();
        auto* layout = new QVBoxLayout(this);
        auto* cover = new QLabel;
        cover->setPixmap(bench::placeholderCover(QSize(200, 300)).pixmap(QSize(200, 300)));
        auto* title = new QLabel(comic.value(u"title"_s).toString());
        title->setTextFormat(Qt::PlainText);
        auto* description = new QLabel(comic.value(u"description"_s).toString());
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        auto* list = new QListView;
        list->setUniformItemSizes(true);
        auto* model = new QStandardItemModel(list);
        for (const QJsonValue& v : issues.value(u"items"_s).toArray()) {
            const QJsonObject issue = v.toObject();
            model->appendRow(new QStandardItem(u"#"_s + issue.value(u"number_label"_s).toString() + u"  "_s +
                                               issue.value(u"title"_s).toString()));
        }
        list->setModel(model);
        layout->addWidget(cover);
        layout->addWidget(title);
        layout->addWidget(description);
        layout->addWidget(list, 1);
        built = true;
    }
};

struct Client {
    QTemporaryDir dir;
    Api api;
    ImageCache images;
    Downloads downloads;
    QuietShell shell;

    explicit Client(const QUrl& endpoint)
        : api(Api::Options{endpoint, std::make_shared<NoSecrets>(), dir.path() + u"/api"_s}),
          images(ImageCache::Options{.directory = dir.path() + u"/images"_s}),
          downloads(Downloads::Options{&api, &images, dir.path() + u"/downloads"_s, {1, 1}}) {}
};

// A page showing `count` issues, sized like a window and scrolled to its top.
struct Page {
    std::unique_ptr<DetailView> view;
    QImage frame;

    Page(Client& client, demo::DemoService& service, int count) {
        service.script(u"chapters"_s, issuesReply(count));
        view = std::make_unique<DetailView>(
            Comic(demo::cases::kLongSeriesComic, {}, {}), &client.shell,
            DetailView::Services{&client.api, &client.downloads, &client.images});
        view->resize(1100, 860);
        view->show();
        DetailModel& m = view->model();
        waitUntil([&] { return m.detail() && !m.loading() && int(m.issues().size()) == count; }, "the page");
        QApplication::processEvents();
        frame = QImage(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    DetailIssueList& list() const { return *view->issuePanel()->list(); }

    // Scrolls so that a fraction of the issue list is at the top of the page.
    void scrollTo(double fraction) {
        const QPoint top = list().mapTo(view->widget(), QPoint(0, 0));
        const int y = top.y() + int(fraction * std::max(0, list().height() - view->viewport()->height()));
        view->verticalScrollBar()->setValue(std::min(y, view->verticalScrollBar()->maximum()));
    }

    void paint() {
        frame.fill(Qt::transparent);
        view->viewport()->render(&frame);
    }
};

void storeIssue(Downloads& downloads, qint64 id) {
    QDir().mkpath(downloads.issueFolder(id));
    QFile manifest(downloads.issueFolder(id) + u"/manifest.json"_s);
    if (!manifest.open(QIODevice::WriteOnly))
        bench::fail("cannot write a manifest");
    manifest.write("{}");
}

} // namespace

int main(int argc, char** argv) {
    const bench::BenchHome home;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-detail-bench"_s);

    demo::DemoService service;
    if (service.listenLoopback() == 0)
        bench::fail("the demo service could not listen");
    Client client(service.endpoint());
    const Comic series(demo::cases::kLongSeriesComic, {}, {});

    // 1. Issue page 20 against page 1.
    std::unique_ptr<DetailModel> deep;
    const bench::Rounds pages = bench::alternate(
        kRounds,
        {[&] {
             DetailModel first(series, {}, &client.api, &client.downloads);
             QCoro::waitFor(first.loadIssues(true));
             bench::check(first.issues().size() == 30, "page 1 holds 30 issues");
         },
         [&] {
             QCoro::waitFor(deep->loadIssues(false));
             bench::check(deep->issues().size() == 600 && deep->issuePage() == 21, "page 20 is applied");
         }},
        [&](size_t method) {
            if (method != 1)
                return;
            deep =
                std::make_unique<DetailModel>(series, DetailModel::Shell{}, &client.api, &client.downloads);
            QCoro::waitFor(deep->loadIssues(true));
            for (int page = 2; page < 20; ++page)
                QCoro::waitFor(deep->loadIssues(false));
            bench::check(deep->issues().size() == 570, "pages 1 to 19 are loaded");
        });
    std::printf("issue page 20 of 2,000 issues: %.2f ms, page 1: %.2f ms, ratio %.2fx (goal <= 2x)\n",
                pages.medianMs(1), pages.medianMs(0), pages.ratio(1, 0));
    deep.reset();

    // 2. One downloads change, 2,000 issues against 100.
    Page longPage(client, service, 2000);
    Page shortPage(client, service, 100);
    const qint64 longIssue = longPage.view->model().issues().at(1000).id;
    const qint64 shortIssue = shortPage.view->model().issues().at(50).id;
    const bench::Rounds change = bench::alternate(
        kRounds,
        {[&] {
             client.downloads.remove(shortIssue);
             QApplication::processEvents();
             bench::check(!shortPage.view->model().downloaded().contains(shortIssue), "100: the mark goes");
         },
         [&] {
             client.downloads.remove(longIssue);
             QApplication::processEvents();
             bench::check(!longPage.view->model().downloaded().contains(longIssue), "2,000: the mark goes");
         }},
        [&](size_t method) {
            // An issue on disk to remove, seen by its page first.
            const qint64 id = method == 0 ? shortIssue : longIssue;
            storeIssue(client.downloads, id);
            (method == 0 ? shortPage : longPage).view->model().refreshDownloaded();
            QApplication::processEvents();
        });
    std::printf(
        "one downloads change at 2,000 issues: %.2f ms, at 100: %.2f ms, ratio %.2fx (linear: <= 25x)\n",
        change.medianMs(1), change.medianMs(0), change.ratio(1, 0));

    // 3. A scroll frame over the issue list, 2,000 rows against 50.
    Page fifty(client, service, 50);
    std::vector<double> longMs, shortMs, ratios;
    int painted = 0;
    for (int i = 0; i < kPositions; ++i) {
        const double at = double(i) / (kPositions - 1);
        longPage.scrollTo(at);
        fifty.scrollTo(at);
        QApplication::processEvents();
        const double a = bench::timeMs([&] { fifty.paint(); });
        const double b = bench::timeMs([&] { longPage.paint(); });
        painted = std::max(painted, longPage.list().rowsPaintedLastTime());
        shortMs.push_back(a);
        longMs.push_back(b);
        ratios.push_back(a > 0 ? b / a : 0);
    }
    bench::check(painted > 0 && painted < 40, "a frame paints only the rows on screen");
    std::printf("issue list scroll frame, 2,000 rows: %.2f ms, 50 rows: %.2f ms, ratio %.2fx (goal <= 1.5x); "
                "at most %d rows painted per frame\n",
                bench::median(longMs), bench::median(shortMs), bench::median(ratios), painted);

    // 4. Opening the page on a 500-issue series.
    bench::FirstFrame first(service);
    const QHash<QString, QJsonObject> replies{{u"chapters"_s, issuesObject(500)}};
    const auto pageFirst = [&]() -> double {
        service.clearScripts();
        DetailView view(series, &client.shell,
                        DetailView::Services{&client.api, &client.downloads, &client.images});
        view.resize(1100, 860);
        first.arm(
            &view, {u"detail"_s, u"chapters"_s},
            [&] {
                // The issues shown and laid out: rows squeezed into the old
                // height are not the page the user waits for.
                const DetailIssueList* list = view.issuePanel()->list();
                return view.model().detail() && list->rowCount() == 500 &&
                       list->height() == list->heightForWidth(list->width());
            },
            replies);
        view.show();
        const double ms = first.wait("the comic page");
        waitUntil([&] { return !view.model().loading(); }, "the page's loads");
        return ms;
    };
    const auto plainFirst = [&]() -> double {
        PlainPage plain;
        plain.resize(1100, 860);
        first.arm(
            &plain, {u"detail"_s, u"chapters"_s}, [&] { return plain.built; }, replies);
        plain.show();
        auto load = [](Api& api, PlainPage& page, qint64 id) -> QCoro::Task<> {
            const Params params{{u"id"_s, QString::number(id)}};
            auto detail = api.request(u"detail"_s, params);
            auto issues = api.request(u"chapters"_s, {{u"id"_s, QString::number(id)}, {u"page"_s, u"1"_s}});
            const QJsonObject d = co_await std::move(detail);
            const QJsonObject i = co_await std::move(issues);
            page.build(d, i);
        }(client.api, plain, series.id);
        const double ms = first.wait("the plain page");
        QCoro::waitFor(std::move(load));
        return ms;
    };
    const auto replyOnly = [&] {
        Params params;
        params.insert(u"id"_s, QString::number(series.id));
        params.insert(u"page"_s, u"1"_s);
        return bench::replyAlone(first, client.api, u"chapters"_s, params, replies, QSize(1100, 860));
    };
    const bench::Rounds opening = bench::alternateMs(kRounds * 3, {pageFirst, plainFirst, replyOnly});
    bench::printFirstPaint(
        "comic page first paint, 500 issues, first reply to first frame / plain labels and "
        "QListView",
        opening, 0, 1, 2, 2);
    return 0;
}
