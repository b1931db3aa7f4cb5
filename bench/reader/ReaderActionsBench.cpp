// The page actions against their budgets, printed as ratios; nothing is
// asserted: the captioned picture of a 1080-wide region, drawn and encoded
// as PNG, against decoding the same page; building the page menu and the
// More menu against one 60 Hz frame.
#include "../BenchHome.h"
#include "../BenchRounds.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoPictures.h"
#include "demo/DemoService.h"
#include "reader/model/ReaderExport.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/menus/ReaderMoreMenu.h"
#include "reader/views/menus/ReaderPageMenu.h"
#include "service/PageImages.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdio>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {
// Cuts one generated page to a picture region, then times sharing it and decoding the page in the
// same alternating rounds, so the ratios come from like conditions. The share work is then timed
// again as separate drawing and encoding steps. Last, one filled reader model serves both menu
// timings, whose per-build medians are divided by the frame time below.
constexpr double kFrameMs = 1000.0 / 60;
} // namespace

int main(int argc, char** argv) {
    // Declared before the application, so it is destroyed after it; the page file written below
    // takes its path from here.
    const bench::BenchHome home;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"ludora-bench"_s);
    QCoreApplication::setApplicationName(u"ludora-reader-actions-bench"_s);

    demo::DemoService service;
    const demo::DemoCatalog& catalog = service.catalog();
    const demo::DemoIssue* issue = nullptr;
    // There is no break: the null test keeps the first match and lets a later comic be tried if a
    // lookup gave null. A paged comic must have at least one issue id, since first() needs a
    // non-empty list.
    for (const demo::DemoComic& c : catalog.comics())
        if (!c.strip && !issue)
            issue = catalog.issue(c.issueIds.first());
    bench::check(issue != nullptr, "a paged issue");

    // 1. A page as the reader gets it: a JPEG of the demo's page size.
    const QImage drawn = demo::pictures::drawPage(catalog, *issue, 2);
    const QString file = home.filePath(u"page.jpg"_s);
    {
        // The inner scope closes the file, which flushes buffered bytes before the page is read
        // back by path.
        QFile out(file);
        bench::check(out.open(QIODevice::WriteOnly), "the page file opened");
        out.write(demo::pictures::encode(drawn, demo::PictureFormat::Jpeg));
    }
    const QImage region = PageImages::renderCropBox(file, Box::wholePage(), ReaderExport::kPictureWidth, 0);
    bench::check(!region.isNull(), "the page cut");
    const QString title = u"Tide \u00b7 Issue 12 \u00b7 Page 2"_s;
    const QString link = u"https://example.org/vantrel/reader.php?id=12&page=2"_s;
    qsizetype bytes = 0;
    // The order of the lambdas fixes the indexes used in the printouts: 0 shares the ready region,
    // 1 cuts it from the file first, 2 is the plain decode both are divided by.
    const bench::Rounds rounds = bench::alternate(
        9,
        {[&] {
             const QImage picture = ReaderExport::makeSharePicture(region, title, link);
             bytes += ReaderExport::pngData(picture).size();
         },
         [&] {
             const QImage picture = ReaderExport::makeSharePicture(
                 PageImages::renderCropBox(file, Box::wholePage(), ReaderExport::kPictureWidth, 0), title,
                 link);
             bytes += ReaderExport::pngData(picture).size();
         },
         [&] { bench::check(!PageImages::decode(file, ReaderExport::kPictureWidth).isNull(), "decoded"); }});
    // The sum proves that at least one encode gave data, not that all of them did.
    bench::check(bytes > 0, "pictures were encoded");
    std::printf("share picture of a %dx%d region, drawn and PNG-encoded: %.2fx decoding the page "
                "(%.1f ms vs %.1f ms; goal <= 2x)\n",
                region.width(), region.height(), rounds.ratio(0, 2), rounds.medianMs(0), rounds.medianMs(2));
    // Drawn outside the timing, so the second lambda below measures encoding alone.
    const QImage made = ReaderExport::makeSharePicture(region, title, link);
    const bench::Rounds parts = bench::alternate(
        9, {[&] { bench::check(!ReaderExport::makeSharePicture(region, title, link).isNull(), "drawn"); },
            [&] { bytes += ReaderExport::pngData(made).size(); }});
    // The size comes from one more, untimed encode, because bytes holds the total over many runs.
    std::printf("  of which drawing %.1f ms, PNG encoding %.1f ms (%lld bytes)\n", parts.medianMs(0),
                parts.medianMs(1), qlonglong(ReaderExport::pngData(made).size()));
    std::printf("the same with the page cut from its file first: %.2fx decoding the page (%.1f ms)\n",
                rounds.ratio(1, 2), rounds.medianMs(1));

    // 2. The menus, built as a right click or the More button builds them.
    ReaderModel model;
    ChapterPages chapter;
    chapter.id = 77;
    chapter.comicId = 7;
    chapter.comicTitle = u"Tide & Shore"_s;
    chapter.label = u"3"_s;
    for (int i = 0; i < 32; ++i)
        chapter.pages.append(u"http://127.0.0.1:9/page-%1.jpg"_s.arg(i + 1));
    model.applyChapter(chapter, 1);
    const int builds = 200;
    std::vector<double> pageMs, moreMs;
    for (int round = 0; round < 9; ++round) {
        // The average of 200 builds includes deleting each menu. The page argument stays within
        // the chapter's 32 pages: i = 31 gives 32, i = 32 gives 1 again.
        pageMs.push_back(bench::timeMs([&] {
                             for (int i = 0; i < builds; ++i)
                                 delete ReaderPageMenu::make(model, 1 + i % 32, QPointF(0.5, 0.5), nullptr);
                         }) /
                         builds);
        // Even and odd builds pass true and false, 100 of each, so the average covers both
        // variants.
        moreMs.push_back(bench::timeMs([&] {
                             for (int i = 0; i < builds; ++i)
                                 delete ReaderMoreMenu::make(model, i % 2 == 0, nullptr);
                         }) /
                         builds);
    }
    const double p = bench::median(pageMs), m = bench::median(moreMs);
    // The goal of 0.1 frame is about 1.67 ms per build; a 0.5 ms build would print as 0.0300.
    std::printf("building the page menu: %.4f of a 16.7 ms frame (%.3f ms; goal < 0.1)\n", p / kFrameMs, p);
    std::printf("building the More menu: %.4f of a 16.7 ms frame (%.3f ms; goal < 0.1)\n", m / kFrameMs, m);
    model.stop();
    return 0;
}
