// What the Library page costs as its lists grow, against the in-process demo
// service:
// - a scroll frame of the downloads section with 60 downloaded issues
//   against 6 (the page scrolled, then painted);
// - a scroll frame of the history, as a list, with 2,000 comics against 50;
// - scanning a downloads folder of 60 issues: the whole scan on the thread
//   pool, and what of it the GUI thread waits for;
// - the first frame after a history reply of 5,000 rows, from the moment the
//   service makes it, and a scroll frame of those rows with their covers,
//   each against a plain QListView of the same rows, texts and covers.
// Methods alternate round by round; the figures are medians of per-round
// ratios. Nothing is asserted.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "../FirstFrame.h"
#include "components/ComicCard.h"
#include "components/ComicGrid.h"
#include "components/ComicRow.h"
#include "components/Palette.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"
#include "library/LibraryDownloadsGrid.h"
#include "library/LibraryDownloadsList.h"
#include "library/LibraryShell.h"
#include "library/LibraryView.h"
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
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Also the number of section loads sampled for the GUI thread's share.
constexpr int kRounds = 41;
constexpr QSize kPage(1280, 800);
// With pages of 40,000 bytes, an issue holds 960,000 bytes of pages, and the store of 60 issues
// about 57.6 MB.
constexpr int kPagesPerIssue = 24;

// Reads find nothing and writes report that nothing was kept, so the sign-in made later in main
// stays out of the desktop's real secret store.
class NoSecrets final : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return false; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

// The app state's part, held here.
class BenchShell final : public LibraryShell {
public:
    // The only state this shell keeps. The key given at construction, "downloads" or "history", is
    // what a LibraryView built on the shell reads back as its section.
    QString section;
    explicit BenchShell(QString key) : section(std::move(key)) {}
    QString librarySection() const override { return section; }
    void setLibrarySection(const QString& key) override { section = key; }
    qint64 unreadUpdates() const override { return 0; }
    void setUnreadUpdates(qint64) override {}
    void setLibraryCounts(const QHash<QString, qint64>&) override {}
    qint64 refreshTick() const override { return 0; }
    void showToast(const QString&, bool) override {}
    void openComic(const Comic&) override {}
    void showActionToast(const QString&, const QString&, std::function<void()>, bool) override {}
    void openReader(qint64, qint64, qint64) override {}
    void continueReading(const Comic&) override {}
    void openDiscover() override {}
    void showSignIn() override {}
};

// Runs the event loop instead of sleeping, so that timers, replies and repaints on this thread go
// on while the time passes.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls in steps of 5 ms, up to 4000 of them, so a task gets at least 20 seconds before the check
// fails. A timed call through here is therefore rounded up to the polling step.
template <typename T> void wait(QCoro::Task<T> task) {
    bool done = false;
    // Takes everything as parameters and captures nothing: the coroutine frame keeps its
    // parameters, while the lambda object is gone by the end of this statement.
    auto runner = [](QCoro::Task<T> t, bool* flag) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
    }(std::move(task), &done);
    for (int i = 0; i < 4000 && !done; ++i)
        spin(5);
    bench::check(done, "a load did not finish");
}

// A downloads folder of `count` issues as the store writes them: pages,
// a cover and the manifest, each issue saved a minute after the last.
void writeStore(const QString& dir, const demo::DemoService& service, int count) {
    // Filler bytes, not a picture: the pages written here give the folder its file count and size.
    const QByteArray page(40'000, 'x');
    const QList<demo::DemoComic>& comics = service.catalog().comics();
    for (int i = 0; i < count; ++i) {
        const qint64 id = 5000 + i;
        const QString folder = dir + u'/' + QString::number(id);
        QDir().mkpath(folder);
        QJsonArray names;
        for (int n = 1; n <= kPagesPerIssue; ++n) {
            QFile file(folder + u'/' + Downloads::pageFileName(n));
            // A short write, as on a full disk, fails the run here and does not leave a smaller
            // store to be measured.
            bench::check(file.open(QIODevice::WriteOnly) && file.write(page) == page.size(), "a page file");
            names.append(Downloads::pageFileName(n));
        }
        // Wraps round the catalogue when there are more issues than comics, so several issues may
        // share a comic and its cover.
        const demo::DemoComic& comic = comics.at(i % comics.size());
        const QJsonObject manifest{{u"id"_s, id},
                                   {u"comic_id"_s, comic.id},
                                   {u"comic_title"_s, comic.title},
                                   {u"cover"_s, service.mediaUrl(demo::DemoCatalog::coverPath(comic.id))},
                                   {u"number_label"_s, QString::number(i + 1)},
                                   {u"pages"_s, names}};
        QFile file(folder + u"/manifest.json"_s);
        bench::check(file.open(QIODevice::WriteOnly), "a manifest");
        file.write(QJsonDocument(manifest).toJson(QJsonDocument::Compact));
        // Closed before the time is set, because a later flush of the written data would move the
        // modification time again.
        file.close();
        // Of 60 issues, the first is dated 60 minutes ago and the last one minute ago, so a higher
        // id means a newer issue. Without this, files written in quick succession would have
        // nearly equal times.
        const QDateTime saved = QDateTime::currentDateTimeUtc().addSecs(-60 * (count - i));
        // setFileTime needs an open file. ReadWrite keeps the manifest's content, where WriteOnly
        // would truncate it.
        bench::check(file.open(QIODevice::ReadWrite) &&
                         file.setFileTime(saved, QFileDevice::FileModificationTime),
                     "a manifest's time");
    }
}

// Builds one reply that holds all the rows and says that no more follow, so a single request fills
// the list.
QJsonObject historyReply(const demo::DemoService& service, int count) {
    const QList<demo::DemoComic>& comics = service.catalog().comics();
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        QJsonObject o = demo::replies::comic(service, comics.at(i % comics.size()));
        // Replaces the catalogue id, since the comics repeat once count exceeds the catalogue:
        // every row gets an id of its own. The other fields were filled in before this, so
        // repeated comics keep the same cover.
        o.insert(u"id"_s, i + 1);
        o.insert(u"chapter_id"_s, 100 + i);
        o.insert(u"page_no"_s, 3);
        o.insert(u"page_count"_s, 20);
        // Labels run from 1 to 40 and start again: row 39 gets "40" and row 40 gets "1".
        o.insert(u"issue_label"_s, QString::number(i % 40 + 1));
        items.append(o);
    }
    return {{u"items"_s, items}, {u"has_more"_s, false}};
}

// The view holds a plain pointer to the shell, so the shell is declared first and destroyed last.
// Both live on the heap, which keeps that pointer good when a Page is moved or returned. The frame
// image is allocated once, outside the timed painting.
struct Page {
    std::unique_ptr<BenchShell> shell;
    std::unique_ptr<LibraryView> view;
    QImage frame{kPage, QImage::Format_ARGB32_Premultiplied};
    int step = 0;
};

// The page scrolled by a few rows, back and forth around its middle, then
// painted as the window system would.
void scrollFrame(Page& page) {
    QScrollBar* bar = page.view->grid()->verticalScrollBar();
    const int middle = bar->maximum() / 2;
    // Even steps go 120 below the middle and odd ones 120 above, so with a maximum of 1000 the bar
    // alternates between 380 and 620. QScrollBar clamps values outside its range, so a short page
    // moves less.
    bar->setValue(middle + (page.step++ % 2 ? 120 : -120));
    page.frame.fill(Qt::transparent);
    QPainter painter(&page.frame);
    page.view->render(&painter);
}

// Every cover of the rows scrolled past is there, so frames compare painting.
void warm(Page& page) {
    // Visits the same two positions as scrollFrame. Painting a row is what brings its cover into
    // play, and the 400 ms after each paint let covers arrive for the next round, 2.4 seconds in
    // all. If the offset of 120 changes in one of the two functions, it must change in the other.
    QScrollBar* bar = page.view->grid()->verticalScrollBar();
    for (int round = 0; round < 3; ++round) {
        for (int v : {bar->maximum() / 2 - 120, bar->maximum() / 2 + 120}) {
            bar->setValue(v);
            page.frame.fill(Qt::transparent);
            QPainter painter(&page.frame);
            page.view->render(&painter);
            spin(400);
        }
    }
}

// What a Qt programmer would write plainly for the history: a QListView of
// rows with the cover as icon and the title over the reading position.
class PlainHistory final : public QListView {
public:
    // Set as the last step of build, so it can serve as the sign that the rows are in the view.
    bool built = false;

    // Fills the list with one item per row, its text being the title, a line break and, for
    // example, "Issue 1, page 3 of 20". A row whose cover is not in the hash gets the placeholder;
    // an empty hash therefore gives the list as it looks before covers are fetched.
    void build(const QJsonArray& items, const QHash<QString, QIcon>& covers) {
        const QIcon none = bench::placeholderCover(ComicRow::kCoverSize);
        setIconSize(ComicRow::kCoverSize);
        setUniformItemSizes(true);
        setSpacing(ComicGrid::kListSpacing);
        auto* list = new QStandardItemModel(this);
        for (const QJsonValue& v : items) {
            const QJsonObject o = v.toObject();
            const Comic comic = Comic::fromJson(o);
            const QString line = u"Issue "_s + o.value(u"issue_label"_s).toString() + u", page "_s +
                                 QString::number(o.value(u"page_no"_s).toInt()) + u" of "_s +
                                 QString::number(o.value(u"page_count"_s).toInt());
            list->appendRow(new QStandardItem(covers.value(ComicCard::coverUrl(comic), none),
                                              comic.title + u'\n' + line));
        }
        // Attached only once it is full, so the view takes in all the rows at once and does not
        // react to each insertion.
        setModel(list);
        built = true;
    }
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Points the configuration, cache and data paths into the temporary folder before anything
    // asks for them, so that the user's own files take no part in the run.
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    // A platform chosen by the caller is kept; without one the bench needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance(u"dark"_s);

    demo::DemoService service;
    bench::check(service.listenLoopback() != 0, "the demo service did not start");
    Api api(Api::Options{service.endpoint(), std::make_shared<NoSecrets>(), home.path() + u"/api"_s});
    // Shared by every page except those of the first-frame rounds, so covers fetched for one page
    // are on disk for the next.
    ImageCache images(ImageCache::Options{.directory = home.path() + u"/images"_s});
    wait(api.bootstrap(false));

    QTemporaryDir few;
    QTemporaryDir many;
    writeStore(few.path(), service, 6);
    writeStore(many.path(), service, 60);
    Downloads fewStore(Downloads::Options{&api, &images, few.path()});
    Downloads manyStore(Downloads::Options{&api, &images, many.path()});

    // Scanning: the scan alone on the pool, and the GUI thread's share of a
    // load of the section (from the call to its first wait).
    LibraryModel model(api, nullptr, &manyStore);
    // Figure 0 calls the scan functions directly; figure 1 is a complete load of the section, with
    // the polling steps of wait in it.
    const bench::Rounds scan = bench::alternate(
        kRounds, {[&] {
                      const auto items = Downloads::itemsIn(many.path());
                      bench::check(items.size() == 60 && folderSize(many.path()) > 0, "the scan");
                  },
                  [&] { wait(model.load(u"downloads"_s, u"recent"_s, true)); }});
    std::vector<double> guiShare;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer t;
        t.start();
        // A QCoro task starts running when it is called, so by the time this returns the code up
        // to the first suspension has been executed. That is the stretch the next line records.
        auto load = model.load(u"downloads"_s, u"recent"_s, true);
        guiShare.push_back(double(t.nsecsElapsed()) / 1e6);
        // Waited for outside the timed stretch, so each sample starts with the previous load
        // finished.
        wait(std::move(load));
    }
    bench::check(model.downloads().size() == 60, "the scan's result");

    // Scroll frames of the downloads section.
    const auto downloadsPage = [&](Downloads& store) {
        // Builds the page, lets its load finish and warms it. Also waiting for a non-empty list
        // covers the moment before loading has begun. The loop gives up after 400 steps of 5 ms
        // without failing; the row counts checked after both pages are made catch that case.
        Page page;
        page.shell = std::make_unique<BenchShell>(u"downloads"_s);
        page.view = std::make_unique<LibraryView>(api, page.shell.get(), nullptr, &store, &images);
        page.view->resize(kPage);
        page.view->show();
        for (int i = 0;
             i < 400 && (page.view->model()->loading() || page.view->model()->downloads().isEmpty()); ++i)
            spin(5);
        spin(100);
        warm(page);
        return page;
    };
    Page fewPage = downloadsPage(fewStore);
    Page manyPage = downloadsPage(manyStore);
    bench::check(fewPage.view->downloadsList()->grid()->count() == 6, "6 rows");
    bench::check(manyPage.view->downloadsList()->grid()->count() == 60, "60 rows");
    const bench::Rounds downloads =
        bench::alternate(kRounds, {[&] { scrollFrame(fewPage); }, [&] { scrollFrame(manyPage); }});

    // Scroll frames of the history as a list, signed in.
    QSettings().setValue(QLatin1StringView(LibraryView::kListKey), true);
    wait(api.login(service.demoEmail(), service.demoPassword()));
    const auto historyPage = [&](int count) {
        Page page;
        page.shell = std::make_unique<BenchShell>(u"history"_s);
        // Scripted before the view exists, so the reply is in place whenever the view asks for it.
        service.script(u"library"_s, demo::HttpReply::json(historyReply(service, count)));
        page.view = std::make_unique<LibraryView>(api, page.shell.get(), nullptr, &fewStore, &images);
        page.view->resize(kPage);
        page.view->show();
        for (int i = 0; i < 400 && (page.view->model()->loading() || page.view->model()->items().isEmpty());
             ++i)
            spin(5);
        // An exact count: a load that timed out or brought only part of the rows must not be
        // measured as the full list.
        bench::check(page.view->grid()->items().size() == count, "the history rows");
        warm(page);
        return page;
    };
    Page shortHistory = historyPage(50);
    Page longHistory = historyPage(2000);
    const bench::Rounds history =
        bench::alternate(kRounds, {[&] { scrollFrame(shortHistory); }, [&] { scrollFrame(longHistory); }});

    // The first frame after a history reply of 5,000 rows, covers not yet
    // fetched, then a scroll frame of them with their covers.
    const QJsonObject bigHistory = historyReply(service, 5000);
    // The same reply goes to the view, the plain list and the bare request, so their figures
    // differ only in what is done with it.
    const QHash<QString, QJsonObject> replies{{u"library"_s, bigHistory}};
    bench::FirstFrame first(service);
    // Each round gets an empty picture cache in a new folder, so no cover from an earlier round
    // can be on disk.
    const auto viewFirst = [&]() -> double {
        QTemporaryDir folder;
        ImageCache cold(ImageCache::Options{.directory = folder.path()});
        BenchShell shell(u"history"_s);
        LibraryView view(api, &shell, nullptr, &fewStore, &cold);
        view.resize(kPage);
        // Armed before show, so that neither the reply nor the frame that follows it can slip past
        // the measurement.
        first.arm(
            &view, {u"library"_s}, [&] { return view.grid()->items().size() == 5000; }, replies);
        view.show();
        const double ms = first.wait("the history");
        // The first frame can come before the load has ended. The load is waited for here because
        // the view, the shell and the cache are all destroyed on return.
        bench::waitUntil([&] { return !view.model()->loading(); }, "the history's load");
        return ms;
    };
    const auto plainFirst = [&]() -> double {
        PlainHistory plain;
        plain.resize(kPage);
        plain.show();
        // Lets the empty window settle first, so that its own appearance is not counted with the
        // reply.
        spin(50);
        first.arm(
            &plain, {u"library"_s}, [&] { return plain.built; }, replies);
        Params params;
        params.insert(u"type"_s, u"history"_s);
        params.insert(u"page"_s, u"1"_s);
        // The coroutine holds references to api and plain, so it must have ended before plain goes
        // out of scope; the wait after the measurement sees to that.
        auto load = [](Api& a, PlainHistory& p, Params ps) -> QCoro::Task<> {
            const QJsonObject reply = co_await a.request(u"library"_s, std::move(ps));
            p.build(reply.value(u"items"_s).toArray(), {});
        }(api, plain, params);
        const double ms = first.wait("the plain history");
        wait(std::move(load));
        return ms;
    };
    // Makes the same request with no list to fill, which shows how much of the other two figures
    // is transport.
    const auto replyOnly = [&] {
        Params params;
        params.insert(u"type"_s, u"history"_s);
        params.insert(u"page"_s, u"1"_s);
        return bench::replyAlone(first, api, u"library"_s, params, replies, kPage);
    };
    // These methods return their own milliseconds, so the building of caches and windows around
    // the measured part is left out. Index 0 is the view, 1 the plain list and 2 the request
    // alone.
    const bench::Rounds firstFrames = bench::alternateMs(kRounds, {viewFirst, plainFirst, replyOnly});

    service.script(u"library"_s, demo::HttpReply::json(bigHistory));
    BenchShell bigShell(u"history"_s);
    LibraryView bigView(api, &bigShell, nullptr, &fewStore, &images);
    bigView.resize(kPage);
    bigView.show();
    // The rows must be in the grid before the next loop, which collects their cover addresses from
    // it.
    bench::waitUntil([&] { return bigView.grid()->items().size() == 5000; }, "the 5,000 rows");
    QHash<QString, QIcon> covers;
    for (const Comic& comic : bigView.grid()->items()) {
        const QString url = ComicCard::coverUrl(comic);
        // The 5,000 rows repeat the catalogue's comics, so most addresses come up again; each
        // cover is loaded and scaled once.
        if (covers.contains(url))
            continue;
        QString path;
        wait([](ImageCache& cache, QString address, QString* out) -> QCoro::Task<> {
            *out = co_await cache.file(address);
        }(images, url, &path));
        // Scaled to the exact icon size beforehand, so that the plain list does not pay for
        // scaling while it paints.
        covers.insert(url, QIcon(QPixmap::fromImage(QImage(path).scaled(
                               ComicRow::kCoverSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    }
    PlainHistory plainShown;
    // Given the size of the grid, not of the whole view, so that both lists paint the same area.
    plainShown.resize(bigView.grid()->size());
    plainShown.build(bigHistory.value(u"items"_s).toArray(), covers);
    plainShown.show();
    QImage frameImage(kPage, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    const auto listFrame = [&](QAbstractScrollArea* area) {
        QScrollBar* bar = area->verticalScrollBar();
        const int middle = bar->maximum() / 2;
        bar->setValue(middle + (step++ % 2 ? 120 : -120));
        frameImage.fill(Qt::transparent);
        QPainter painter(&frameImage);
        // Renders only the viewport, without scroll bars or anything around the list, so the two
        // lists are compared on their rows alone.
        area->viewport()->render(&painter);
    };
    for (int i = 0; i < 6; ++i) {
        listFrame(bigView.grid());
        listFrame(&plainShown);
        spin(300); // covers of the rows scrolled past arrive
    }
    const bench::Rounds plainScroll =
        bench::alternate(kRounds, {[&] { listFrame(bigView.grid()); }, [&] { listFrame(&plainShown); }});

    std::printf("Library downloads: a scroll frame with 6 downloads      %8.2f ms\n", downloads.medianMs(0));
    // The ratio is the long list over the short one: near 1 means that a frame costs the same
    // however many rows there are.
    std::printf(
        "Library downloads: a scroll frame with 60 downloads     %8.2f ms   ratio %.2fx (goal <= 1.5x)\n",
        downloads.medianMs(1), downloads.ratio(1, 0));
    std::printf("Library history: a scroll frame with 50 rows            %8.2f ms\n", history.medianMs(0));
    std::printf(
        "Library history: a scroll frame with 2,000 rows         %8.2f ms   ratio %.2fx (goal <= 1.5x)\n",
        history.medianMs(1), history.ratio(1, 0));
    std::printf("Library downloads: scanning 60 issues on the pool       %8.2f ms\n", scan.medianMs(0));
    std::printf("Library downloads: a load of the section, waited for    %8.2f ms\n", scan.medianMs(1));
    // The floor of 0.001 ms keeps the division defined should the scan's median come out as zero.
    std::printf(
        "Library downloads: of that, the GUI thread's share      %8.3f ms   ratio %.3fx of the scan\n",
        bench::median(guiShare), bench::median(guiShare) / std::max(0.001, scan.medianMs(0)));
    bench::printFirstPaint("Library first paint, 5,000 history rows, reply to first frame / plain QListView",
                           firstFrames, 0, 1, 2, 2);
    bench::printRatio("Library scroll frame, 5,000 history rows with covers / plain QListView", plainScroll,
                      0, 1, 1.2);
    return 0;
}
