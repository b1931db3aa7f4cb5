// An issue downloaded from its comic's page reads with the service gone.
#include "JourneyFixture.h"
#include "demo/DemoCatalogCases.h"
#include "reader/views/ReaderStage.h"

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

using Journey6OfflineDownload = test::SignedInJourney;

TEST_F(Journey6OfflineDownload, ADownloadedIssueReadsWithTheServiceStopped) {
    // The unread comic in pages (with pictures that are whole) whose next three issues are the smallest.
    const demo::DemoCatalog& catalog = service->catalog();
    const demo::DemoComic* comic = nullptr;
    int fewest = 0;
    for (const demo::DemoComic& c : catalog.comics()) {
        if (c.strip || c.issueIds.size() < 3 || c.id == demo::cases::kBrokenComic ||
            service->reading().latestIn(catalog, service->demoUserId(), c.id))
            continue;
        int pages = 0;
        for (int i = 0; i < 3; ++i)
            pages += catalog.issue(c.issueIds.at(i))->pageCount;
        if (catalog.issue(c.issueIds.first())->pageCount >= 3 && (!comic || pages < fewest)) {
            comic = &c;
            fewest = pages;
        }
    }
    ASSERT_TRUE(comic) << "the demo catalog has no unread comic in pages";
    const QString title = comic->title;
    const QString firstIssue = catalog.issue(comic->issueIds.first())->label;

    app->openLinks({u"ludora://open?id=%1"_s.arg(comic->id)});
    ASSERT_TRUE(waitForShown(title, root()->visiblePage())) << "the comic's page shows no title";
    // The issues are in once the page offers to start reading.
    ASSERT_TRUE(waitForShown(u"Start reading"_s, root()->visiblePage()));
    QWidget* download = waitForShown(u"Download issues for offline reading"_s, window);
    ASSERT_TRUE(download);
    ASSERT_TRUE(chooseInMenu([&] { return click(download); }, u"Download the next 3 issues"_s));

    // Library › Downloads lists the issues once they are stored.
    ASSERT_TRUE(click(findShown(u"Downloads"_s, window)));
    QWidget* grid = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            grid = findShown(u"Downloaded issues"_s, window);
            return grid && accessibleItems(grid).size() >= 3;
        },
        u"the three issues in Library › Downloads"_s, 120000));

    comic = nullptr;
    service.reset(); // the demo service is gone: nothing answers any more

    // Three rows carry the comic's title; the first issue's says "Issue 1 · …".
    std::optional<ShownItem> row;
    for (const ShownItem& item : accessibleItems(grid)) {
        if (item.name == title && item.description.startsWith(u"Issue "_s + firstIssue + u" · "_s))
            row = item;
    }
    ASSERT_TRUE(row) << "the downloads show no row for issue " << firstIssue.toStdString() << " of \""
                     << title.toStdString() << "\"";
    ASSERT_TRUE(click(grid, grid->mapFromGlobal(row->globalRect.center())));
    ASSERT_TRUE(waitUntil([this] { return readerShowsPage(1); }, u"the downloaded issue to open offline"_s));
    ASSERT_TRUE(press(Qt::Key_Right));
    ASSERT_TRUE(waitUntil([this] { return readerShowsPage(2); }, u"page 2 of the downloaded issue"_s));
    ASSERT_TRUE(press(Qt::Key_Right));
    ASSERT_TRUE(waitUntil([this] { return readerShowsPage(3); }, u"page 3 of the downloaded issue"_s));
    EXPECT_TRUE(waitUntil([this] { return reader()->stage().state() == ReaderStage::State::none; },
                          u"the pages to show without an error or a spinner"_s));
    EXPECT_FALSE(findAllShownContaining(u"Issue "_s + firstIssue, reader()).isEmpty())
        << "the reader shows another issue than the first";
}

} // namespace
