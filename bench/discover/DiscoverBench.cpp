// What Discover costs as its results grow, with the in-process demo service
// for the session and the pictures:
// - a page of 40 comics applied to the model and shown in the grid, as page
//   50 (after 49 others) against page 1;
// - one frame of the grid scrolled to its middle, 2,000 comics against 40;
// - one keystroke in the categories sheet's filter, 1,000 categories against
//   100 (linear growth is 10x);
// - the first frame after a reply of 2,000 comics, from the moment the
//   service makes it, and a scroll frame of those 2,000 with their covers,
//   each against a plain QListView in icon mode of the same comics, cells
//   and covers.
// Methods alternate round by round; the figures are medians of per-round
// ratios. Nothing is asserted.
#include "../BenchFakes.h"
#include "../BenchRounds.h"
#include "../FirstFrame.h"
#include "catalog/CategoriesSheet.h"
#include "catalog/DiscoverModel.h"
#include "catalog/DiscoverScreen.h"
#include "catalog/SearchFieldBox.h"
#include "components/ComicCard.h"
#include "components/ComicGrid.h"
#include "components/Palette.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"
#include "platform/SecretStore.h"
#include "service/Api.h"
#include "service/ImageCache.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 31;
// Must stay below 1,000, because resultPage leaves room for that many ids per page.
constexpr int kPageSize = 40;
constexpr QSize kPage(1600, 1000);

// Every read reports a missing entry and every write reports failure, so no stored secret from the
// machine running the bench can change a run.
class NoSecrets final : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return false; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the task ends, and drops its result. The inner lambda captures
// nothing: its task and flag are parameters, which live in the coroutine frame, while captures
// would die with the temporary lambda. The flag points at a local here, so the task has to end
// before this returns. It gets 2,000 turns of 5 ms, about ten seconds.
template <typename T> void wait(QCoro::Task<T> task) {
    bool done = false;
    auto runner = [](QCoro::Task<T> t, bool* flag) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
    }(std::move(task), &done);
    for (int i = 0; i < 2000 && !done; ++i)
        spin(5);
    bench::check(done, "a load did not finish");
}

// Page `n` of a search: 40 comics of their own ids, drawn from the demo's.
QJsonObject resultPage(const demo::DemoService& service, int n) {
    const QList<demo::DemoComic>& all = service.catalog().comics();
    QJsonArray items;
    for (int k = 0; k < kPageSize; ++k) {
        // The index wraps around the catalog, so a small catalog can fill many pages and the same
        // comic, cover included, can come back under another id.
        QJsonObject comic = demo::replies::comic(service, all.at((n * kPageSize + k) % all.size()));
        // Ids are unique across pages: page 3, position 5 gets 3005, and page 4 starts at 4000.
        comic.insert(u"id"_s, qint64(n) * 1000 + k);
        items.append(comic);
    }
    // Fifty pages hold 2,000 comics, so a total of 2,040 agrees with has_more even on page 50.
    return QJsonObject{{u"items"_s, items}, {u"has_more"_s, true}, {u"total"_s, 2000 + kPageSize}};
}

QList<Comic> comics(const demo::DemoService& service, int count) {
    QList<Comic> out;
    // Pages count from 1. Whole pages are gathered and the surplus cut: 50 comics would take two
    // pages, 80 comics, of which the first 50 are kept.
    for (int n = 1; out.size() < count; ++n)
        out.append(parseComics(resultPage(service, n).value(u"items"_s)));
    return out.mid(0, count);
}

demo::HttpReply categoriesReply(int count) {
    QJsonArray out;
    static const QStringList words{u"Romance"_s, u"Horror"_s, u"Sports"_s, u"Mystery"_s, u"Drama"_s};
    // The number keeps names distinct once the words repeat: i = 7 gives "Sports 7" with a count
    // of 21.
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{u"name"_s, QString(words[i % words.size()] + u' ' + QString::number(i))},
                               {u"count"_s, i * 3}});
    return demo::HttpReply::json(QJsonObject{{u"categories"_s, out}});
}

// What a Qt programmer would write plainly for the results: a QListView in
// icon mode, the program's cell size, covers as icons, every cell alike.
class PlainGrid final : public QListView {
public:
    bool built = false;

    // Builds the whole view in one call. A comic whose cover address is not in the map gets the
    // placeholder, so an empty map gives a grid of placeholders of the same size as real covers.
    void build(const QJsonArray& items, QSize cell, const QHash<QString, QIcon>& covers) {
        const QSize icon(cell.width(), ComicCard::coverHeight(cell.width()));
        const QIcon none = bench::placeholderCover(icon);
        setViewMode(QListView::IconMode);
        setResizeMode(QListView::Adjust);
        setMovement(QListView::Static);
        setUniformItemSizes(true);
        setIconSize(icon);
        // The grid step includes the gaps, so this view puts its cells as far apart as the
        // program's grid does.
        setGridSize(cell + QSize(ComicGrid::kColumnGap, ComicGrid::kRowGap));
        // The view is made the parent because setModel does not take ownership of a model.
        auto* list = new QStandardItemModel(this);
        for (const QJsonValue& v : items) {
            const Comic comic = Comic::fromJson(v.toObject());
            list->appendRow(new QStandardItem(covers.value(ComicCard::coverUrl(comic), none), comic.title));
        }
        // Set only once the rows are in, so the view takes them all at once and does not react to
        // 2,000 separate insertions.
        setModel(list);
        // Tells the first-frame measurement that a paint from now on shows the comics and not the
        // empty view.
        built = true;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Declared first so that it is destroyed last: the service objects below keep their files in
    // this folder. The variables are set before QApplication exists, so that paths worked out from
    // them lead here and not to the user's own folders.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    // A platform chosen in the environment wins, so the bench can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance(u"dark"_s);

    demo::DemoService service;
    bench::check(service.listenLoopback() != 0, "the demo service did not start");
    Api api(Api::Options{service.endpoint(), std::make_shared<NoSecrets>(), home.path() + u"/api"_s});
    ImageCache images(ImageCache::Options{.directory = home.path() + u"/images"_s});
    wait(api.bootstrap(false));

    // Appending: a page applied to the model, the grid following it.
    std::vector<QJsonObject> pages;
    // Built ahead so that making the JSON is not part of the timed step. The list counts from 0:
    // pages[49] is page 50.
    for (int n = 1; n <= 50; ++n)
        pages.push_back(resultPage(service, n));
    std::vector<std::unique_ptr<DiscoverScreen>> screens(2);
    // Gives a shown screen with the first pagesBefore pages applied. Only the first of them is
    // passed with true; the later ones follow on from it.
    const auto makeScreen = [&](int pagesBefore) {
        auto screen = std::make_unique<DiscoverScreen>(api, nullptr, nullptr, &images);
        screen->resize(kPage);
        screen->show();
        for (int n = 0; n < pagesBefore; ++n)
            screen->model()->apply(pages[size_t(n)], n == 0);
        return screen;
    };
    // The last callback replaces the screen of the method about to run. Without it the second
    // method would append to an ever longer list; with it, page 50 meets exactly 1,960 comics in
    // each round.
    const bench::Rounds append =
        bench::alternate(kRounds,
                         {[&] { screens[0]->model()->apply(pages[0], true); },
                          [&] { screens[1]->model()->apply(pages[49], false); }},
                         [&](size_t which) { screens[which] = makeScreen(which == 0 ? 0 : 49); });
    // The last round's screen is still here, so its grid can be counted: 49 pages before and one
    // appended make 2,000.
    bench::check(screens[1]->grid()->items().size() == 50 * kPageSize, "page 50 was not appended");
    screens.clear();

    // A scroll frame of the grid, scrolled to its middle.
    struct Grid {
        std::unique_ptr<DiscoverScreen> screen;
        // Allocated once per grid, which keeps the allocation out of the timed frame.
        QImage frame{kPage, QImage::Format_ARGB32_Premultiplied};
    };
    std::vector<Grid> grids(2);
    const int counts[] = {40, 2000};
    for (size_t i = 0; i < 2; ++i) {
        grids[i].screen = std::make_unique<DiscoverScreen>(api, nullptr, nullptr, &images);
        grids[i].screen->resize(kPage);
        // The comics go straight to the grid, past the model, so no request for results is needed.
        grids[i].screen->grid()->setItems(comics(service, counts[i]));
        grids[i].screen->show();
    }
    spin(1500); // covers on screen arrive
    const auto frame = [](Grid& g) {
        QScrollBar* bar = g.screen->grid()->verticalScrollBar();
        const int middle = bar->maximum() / 2;
        // Setting a scroll bar to the value it already has does nothing, so the position
        // alternates. With a maximum of 1,000 it goes 500, 540, 500. Values beyond the maximum are
        // clamped, so a grid with little to scroll moves less.
        bar->setValue(bar->value() == middle ? middle + 40 : middle);
        g.frame.fill(Qt::transparent);
        QPainter painter(&g.frame);
        g.screen->grid()->viewport()->render(&painter);
    };
    const bench::Rounds scroll =
        bench::alternate(kRounds * 2, {[&] { frame(grids[0]); }, [&] { frame(grids[1]); }});
    grids.clear();

    // A keystroke in the categories filter: the list narrowed and laid out.
    std::vector<std::unique_ptr<CategoriesSheet>> sheets;
    for (int count : {100, 1000}) {
        service.script(u"categories"_s, categoriesReply(count));
        auto sheet = std::make_unique<CategoriesSheet>(api, nullptr);
        sheet->show();
        // Both sheets ask for the same scripted reply, so one has to finish loading before the
        // loop scripts the next. The limit is 400 turns of 5 ms, about two seconds.
        for (int i = 0; i < 400 && sheet->loading(); ++i)
            spin(5);
        bench::check(sheet->items().size() == count, "the categories were not loaded");
        sheets.push_back(std::move(sheet));
    }
    const auto keystroke = [](CategoriesSheet& sheet) {
        QLineEdit* field = sheet.filterBox()->field();
        // The text has to differ each time, or the field would report no change. All five category
        // words contain an r, but only Romance and Horror contain "ro", so the strokes alternate
        // between a broad and a narrow text.
        field->setText(field->text() == u"ro"_s ? u"r"_s : u"ro"_s);
        // Item views normally put their layout off until later; this forces it inside the timed
        // step.
        sheet.tiles()->doItemsLayout();
    };
    const bench::Rounds filter =
        bench::alternate(kRounds * 2, {[&] { keystroke(*sheets[0]); }, [&] { keystroke(*sheets[1]); }});

    // The first frame after a reply of 2,000 comics, covers not yet fetched.
    QJsonArray thousands;
    // The size is checked after each whole page, and 50 pages of 40 land on exactly 2,000.
    for (int n = 1; thousands.size() < 2000; ++n)
        for (const QJsonValue& v : resultPage(service, n).value(u"items"_s).toArray())
            thousands.append(v);
    const QJsonObject bigReply{{u"items"_s, thousands}, {u"has_more"_s, false}, {u"total"_s, 2000}};
    const QHash<QString, QJsonObject> replies{{u"catalog"_s, bigReply}};
    // Written by screenFirst, and read by plainFirst and the cover scaling below, so screenFirst
    // has to run before either.
    QSize cell;
    bench::FirstFrame first(service);
    const auto screenFirst = [&]() -> double {
        QTemporaryDir folder;
        // A new folder and cache for each call, so that covers fetched in one round cannot be
        // ready in the next.
        ImageCache cold(ImageCache::Options{.directory = folder.path()});
        DiscoverScreen screen(api, nullptr, nullptr, &cold);
        screen.resize(kPage);
        screen.show();
        spin(50);
        // Armed before the load starts, so the reply cannot come unnoticed. A frame counts only
        // once the grid holds all 2,000 comics.
        first.arm(
            &screen, {u"catalog"_s}, [&] { return screen.grid()->items().size() == 2000; }, replies);
        auto load = screen.model()->load(DiscoverFilters{}, true);
        const double ms = first.wait("Discover");
        // The load works on the local screen, so it must end before this function returns and
        // destroys it.
        wait(std::move(load));
        cell = screen.grid()->itemRect(0).size();
        return ms;
    };
    const auto plainFirst = [&]() -> double {
        PlainGrid plain;
        plain.resize(kPage);
        plain.show();
        spin(50);
        first.arm(
            &plain, {u"catalog"_s}, [&] { return plain.built; }, replies);
        // The lambda captures nothing and takes what it needs as parameters. The plain grid is
        // passed by reference, which holds because the load is waited for below, before the grid
        // goes.
        auto load = [](Api& a, PlainGrid& p, QSize size) -> QCoro::Task<> {
            const QJsonObject reply = co_await a.request(u"catalog"_s, {});
            p.build(reply.value(u"items"_s).toArray(), size, {});
        }(api, plain, cell);
        const double ms = first.wait("the plain grid");
        wait(std::move(load));
        return ms;
    };
    screenFirst(); // the cell size for the plain grid
    const auto replyOnly = [&] { return bench::replyAlone(first, api, u"catalog"_s, {}, replies, kPage); };
    const bench::Rounds firstFrames = bench::alternateMs(kRounds, {screenFirst, plainFirst, replyOnly});

    // A scroll frame of the 2,000 with their covers on screen, against the
    // plain grid with the same covers.
    DiscoverScreen shown(api, nullptr, nullptr, &images);
    shown.resize(kPage);
    shown.grid()->setItems(parseComics(thousands));
    shown.show();
    QHash<QString, QIcon> covers;
    const QSize coverSize(cell.width(), ComicCard::coverHeight(cell.width()));
    for (const Comic& comic : shown.grid()->items()) {
        const QString url = ComicCard::coverUrl(comic);
        // Comics drawn again from the catalog share a cover address, so each picture is fetched
        // and scaled once.
        if (covers.contains(url))
            continue;
        QString path;
        wait([](ImageCache& cache, QString address, QString* out) -> QCoro::Task<> {
            *out = co_await cache.file(address);
        }(images, url, &path));
        // Scaled to the icon size now, so the plain grid does not have to scale covers while it is
        // being timed.
        covers.insert(url, QIcon(QPixmap::fromImage(QImage(path).scaled(coverSize, Qt::IgnoreAspectRatio,
                                                                        Qt::SmoothTransformation))));
    }
    PlainGrid plainShown;
    plainShown.resize(kPage);
    plainShown.build(thousands, cell, covers);
    plainShown.show();
    spin(1500); // covers on screen arrive
    QImage frameImage(kPage, QImage::Format_ARGB32_Premultiplied);
    // Takes the common base class, so both grids go through the same steps and paint into the same
    // image.
    const auto scrollFrame = [&](QAbstractScrollArea* area) {
        QScrollBar* bar = area->verticalScrollBar();
        const int middle = bar->maximum() / 2;
        bar->setValue(bar->value() == middle ? middle + 40 : middle);
        frameImage.fill(Qt::transparent);
        QPainter painter(&frameImage);
        area->viewport()->render(&painter);
    };
    // Four untimed passes visit both scroll positions twice, and the pauses let covers that come
    // into view there arrive before the timing starts.
    for (int i = 0; i < 4; ++i) {
        scrollFrame(shown.grid());
        scrollFrame(&plainShown);
        spin(200);
    }
    const bench::Rounds plainScroll = bench::alternate(
        kRounds * 2, {[&] { scrollFrame(shown.grid()); }, [&] { scrollFrame(&plainShown); }});

    std::printf("Discover: page 1 of 40 comics applied and shown      %8.3f ms\n", append.medianMs(0));
    // Being the median of the rounds' own ratios, the printed ratio need not equal the quotient of
    // the two printed times.
    std::printf("Discover: page 50 of 40 comics applied and shown     %8.3f ms   ratio %.2fx (goal <= 2x)\n",
                append.medianMs(1), append.ratio(1, 0));
    std::printf("Discover: a grid scroll frame with 40 comics         %8.3f ms\n", scroll.medianMs(0));
    std::printf(
        "Discover: a grid scroll frame with 2,000 comics      %8.3f ms   ratio %.2fx (goal <= 1.5x)\n",
        scroll.medianMs(1), scroll.ratio(1, 0));
    std::printf("Categories: a filter keystroke over 100 categories   %8.3f ms\n", filter.medianMs(0));
    std::printf("Categories: a filter keystroke over 1,000 categories %8.3f ms   ratio %.2fx (linear: 10x)\n",
                filter.medianMs(1), filter.ratio(1, 0));
    bench::printFirstPaint(
        "Discover first paint, 2,000 comics, reply to first frame / plain QListView icon mode", firstFrames,
        0, 1, 2, 2);
    bench::printRatio("Discover scroll frame, 2,000 comics with covers / plain QListView icon mode",
                      plainScroll, 0, 1, 1.2);
    return 0;
}
