// The reader's server-backed features against their budgets, printed as
// ratios; nothing is asserted: find in the dialogue against one frame, a
// panel step inside a page against a page turn, and the smart auto-scroll
// speed against the frame budget.
#include "../BenchFakes.h"
#include "../BenchHome.h"
#include "../BenchRounds.h"
#include "demo/DemoService.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"
#include "reader/model/ReaderFind.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPageMarks.h"
#include "reader/model/ReaderPanels.h"
#include "reader/model/ReaderServerFeatures.h"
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
using bench::NoAwake;
using bench::NoSecrets;
using bench::waitUntil;

namespace {

// A 60 Hz frame lasts 1000 / 60, about 16.67 ms. Measured milliseconds are divided by this to
// print a share of a frame.
constexpr double kFrameMs = 1000.0 / 60;

// The dialogue of the demo catalog's pages, one page after the other, until
// `bubbles` of them are gathered.
PageText dialogue(const demo::DemoCatalog& catalog, int bubbles) {
    PageText text;
    text.status = u"ready"_s;
    int count = 0;
    // Page numbers start again at 1 in every issue, so the pages are keyed by one running number
    // instead. Keying by `n` would let a later issue overwrite the pages of an earlier one.
    qint64 key = 1;
    for (const demo::DemoComic& c : catalog.comics()) {
        for (const demo::DemoIssue* issue : catalog.issuesOf(c.id)) {
            for (int n = 1; n <= issue->pageCount; ++n) {
                QList<Bubble> list;
                const demo::DemoPage page = catalog.page(*issue, n);
                for (const demo::DemoBubble& b : page.bubbles) {
                    const QRect r = b.box;
                    // Boxes arrive in thousandths of the page and leave as fractions: x 250 with
                    // width 500 becomes 0.25 to 0.75. The far edges add the width and height
                    // because QRect::right() and bottom() are one less than that sum.
                    list.append(Bubble{plainText(b.raw),
                                       Box{r.x() / 1000.0, r.y() / 1000.0, (r.x() + r.width()) / 1000.0,
                                           (r.y() + r.height()) / 1000.0},
                                       b.sfx});
                    // This leaves only the loop over one page's bubbles. The page cut short is
                    // still inserted below, and the second test of the count then ends the
                    // gathering.
                    if (++count == bubbles)
                        break;
                }
                text.pages.insert(key++, list);
                if (count == bubbles)
                    return text;
            }
        }
    }
    // Reached when the catalog runs out first, so the text can hold fewer bubbles than were asked
    // for.
    return text;
}

// Mean time of one search: the whole list of keystrokes is timed once and divided by its length,
// so the list must not be empty. Matches are added to `hits` across calls, which lets the caller
// check that the searches returned something.
double findMs(const ReaderFind& find, const QStringList& keystrokes, int* hits) {
    return bench::timeMs([&] {
               for (const QString& q : keystrokes)
                   *hits += int(find.find(q).size());
           }) /
           double(keystrokes.size());
}

// A clock that stands still until moved; it fires nothing.
class StillClock final : public ReaderClock {
public:
    // Time moves only when the benchmark adds to this, so the age of a kept value depends on the
    // code under test and not on how fast the machine runs.
    qint64 now = 0;
    qint64 monotonicMs() const override { return now; }
    QDateTime wallNow() const override { return QDateTime::currentDateTime(); }
    // The callback is dropped, and the caller still gets a timer object to hold rather than null.
    std::unique_ptr<ReaderTimer> after(qint64, std::function<void()>, bool) override {
        return std::make_unique<ReaderTimer>();
    }
};

// A column of strip pages, 7.5 times as tall as the column is wide.
class StripColumn final : public QObject, public ReaderColumnPort {
public:
    int count = 0;
    double top = 0;
    // 1100 * 7.5 = 8250 points, the same for every page, which lets the geometry below be plain
    // multiplication and division.
    double pageHeight = 1100 * 7.5;
    double viewWidth() const override { return 1100; }
    QSet<int> livePages() const override { return {}; }
    void relayout() override {}
    double visibleTop() const override { return top; }
    double visibleHeight() const override { return 1000; }
    double documentHeight() const override { return pageHeight * count; }
    int rowAt(double y) const override { return int(y / pageHeight); }
    // An index past the end is held to `count`, so it gives the bottom of the document. rowAt()
    // has no such limit and simply divides.
    double topOf(int index) const override { return pageHeight * std::min(index, count); }
    void scrollToOffset(double y, bool) override { top = y; }
};

struct Reader {
    // Members are built in this order and destroyed in reverse. The directory comes first because
    // the services below take their paths from it, and the model comes last so that it goes before
    // the services it holds pointers to.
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

    // Builds a model on the shared services and replaces the one before, so a reference from an
    // earlier call is no longer valid. A clock passed in is not owned here and must outlive the
    // model.
    ReaderModel& make(ReaderClock* clock = nullptr) {
        ReaderServices s;
        s.clock = clock;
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
    const bench::BenchHome home;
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
        // The finders are given the addresses of these two texts, which are therefore declared
        // first and destroyed last.
        const PageText big = dialogue(catalog, 5000);
        const PageText small = dialogue(catalog, 500);
        ReaderFind bigFind;
        ReaderFind smallFind;
        const double indexMs = bench::timeMs([&] { bigFind.setText(&big); });
        smallFind.setText(&small);
        QStringList keystrokes;
        const QString typed = u"the lighthouse"_s;
        // Prefixes from two letters up to the whole phrase: "th", "the", "the " and so on. The 14
        // characters give 13 searches.
        for (qsizetype n = 2; n <= typed.size(); ++n)
            keystrokes << typed.left(n);
        int hits = 0;
        std::vector<double> bigMs, smallMs;
        for (int round = 0; round < 15; ++round) {
            // Both sizes are timed in each round, so a spell in which the machine slows down falls
            // on both and disturbs their ratio less.
            bigMs.push_back(findMs(bigFind, keystrokes, &hits));
            smallMs.push_back(findMs(smallFind, keystrokes, &hits));
        }
        bench::check(hits > 0, "find found something");
        const double b = bench::median(bigMs), s = bench::median(smallMs);
        std::printf(
            "find over 5,000 bubbles, one keystroke: %.3f of a 16.7 ms frame (%.3f ms; goal < 0.25)\n",
            b / kFrameMs, b);
        // Ten times the bubbles should cost about ten times as long if the search is linear, and
        // 11x leaves a tenth for noise. A small median of zero prints 0 instead of dividing by it.
        std::printf("find over 5,000 bubbles against 500: %.1fx (%.3f ms vs %.3f ms; linear <= 11x)\n",
                    s > 0 ? b / s : 0, b, s);
        std::printf("folding the 5,000 bubbles once, when the text arrives: %.2f ms\n", indexMs);
    }

    // 2. A panel step inside a page against a page turn whose picture is in hand.
    {
        const demo::DemoIssue* issue = nullptr;
        int page = 0;
        for (const demo::DemoComic& c : catalog.comics()) {
            // The `break` further down leaves only the loop over issues, so this test also skips
            // the remaining comics once an issue is found.
            if (c.strip || issue)
                continue;
            for (const demo::DemoIssue* is : catalog.issuesOf(c.id)) {
                // The chosen page is at most the fourth, so six pages guarantee that a following
                // page exists for the page turn.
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
        // The request counts pages from 1 and the model's pages from 0: for page 3 these are
        // indexes 2 and 3, the two that the page turns go between. Both pictures must be there
        // before timing, or loading would count as turning.
        waitUntil([&] { return model.page(page - 1)->hasImage() && model.page(page)->hasImage(); },
                  "the reading pictures");
        model.startPanels();
        waitUntil([&] { return model.panelPage() != nullptr; }, "the panel picture");
        // Taken after the first panel picture is ready, so its making is not counted against the
        // timed steps.
        const int made = model.panels().picturesMade();
        const int steps = 200;
        const bench::Rounds rounds =
            bench::alternate(9, {[&] {
                                     // Steps go forward and back in turn, and 200 is even, so a
                                     // round ends on the panel it began with. This is why the page
                                     // needs at least two panels.
                                     for (int i = 0; i < steps; ++i)
                                         model.panelStep(i % 2 ? -1 : 1);
                                 },
                                 [&] {
                                     // Even steps go to the next page and odd ones come back, so
                                     // each call changes the page and the round ends where the
                                     // panel steps need it.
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

    // 3. Smart speed on every auto-scroll frame of the strip, against the
    // frame budget: kept for a quarter of a second, then read again.
    {
        const demo::DemoComic* strip = nullptr;
        // There is no early exit, so the last strip in the catalog is the one used.
        for (const demo::DemoComic& c : catalog.comics())
            if (c.strip)
                strip = &c;
        bench::check(strip != nullptr, "a strip");
        // The third issue of the strip. value() gives a default id when the list is shorter, where
        // indexing would be out of range.
        const demo::DemoIssue* issue = catalog.issue(strip->issueIds.value(2));
        bench::check(issue != nullptr, "the long strip issue");
        ChapterPages chapter;
        chapter.id = issue->id;
        chapter.comicId = strip->id;
        PageText text;
        text.status = u"ready"_s;
        for (int n = 1; n <= issue->pageCount; ++n) {
            chapter.pages.append(service.mediaUrl(catalog.pagePath(*issue, n)));
            QList<Bubble> list;
            for (const demo::DemoBubble& b : catalog.page(*issue, n).bubbles) {
                const QRect r = b.box;
                list.append(Bubble{plainText(b.raw),
                                   Box{r.x() / 1000.0, r.y() / 1000.0, (r.x() + r.width()) / 1000.0,
                                       (r.y() + r.height()) / 1000.0},
                                   b.sfx});
            }
            // The text is keyed by page number from 1, while the same page sits at index n - 1 in
            // `chapter.pages`.
            text.pages.insert(n, list);
        }
        // Declared before the reader, so it is still alive when the model holding its address is
        // destroyed.
        StillClock clock;
        Reader reader(service.endpoint());
        ReaderModel& model = reader.make(&clock);
        model.applyChapter(chapter, 60);
        model.features().setText(text);
        StripColumn column;
        column.count = int(chapter.pages.size());
        // Page 60 is index 59, whose top is 59 * 8250 = 486750. Adding 2000 puts the 1000-point
        // view at 488750 to 489750, wholly inside that page, which ends at 495000.
        column.top = column.topOf(59) + 2000;
        model.setColumn(&column, &column);
        model.setSmartSpeed(true);
        const int frames = 20000;
        double sum = 0;
        std::vector<double> cached, fresh;
        for (int round = 0; round < 9; ++round) {
            // The clock stands still through this loop, so the calls after the first can answer
            // from the kept factor.
            cached.push_back(bench::timeMs([&] {
                                 for (int i = 0; i < frames; ++i)
                                     sum += model.smartSpeedFactor();
                             }) /
                             frames);
            fresh.push_back(bench::timeMs([&] {
                                for (int i = 0; i < frames; ++i) {
                                    // Moving the clock by the full keeping time before each call
                                    // makes the kept factor too old, so each call pays for a new
                                    // reading.
                                    clock.now += ReaderServerFeatures::kSmartCacheMs;
                                    sum += model.smartSpeedFactor();
                                }
                            }) /
                            frames);
        }
        // Summing the factors uses every result, so the timed calls cannot be dropped as having no
        // effect.
        bench::check(sum > 0, "a factor");
        const double c = bench::median(cached), f = bench::median(fresh);
        std::printf("smart speed per frame, kept: %.6f of a 16.7 ms frame (%.5f ms)\n", c / kFrameMs, c);
        std::printf("smart speed per frame, read again: %.6f of a 16.7 ms frame (%.5f ms)\n", f / kFrameMs,
                    f);
        // The column is declared after the reader and so is destroyed first. The model has to let
        // go of it here, or it would be left with dangling pointers.
        model.setColumn(nullptr, nullptr);
    }
    return 0;
}
