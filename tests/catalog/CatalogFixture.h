#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "catalog/CatalogShell.h"
#include "service/ImageCache.h"

#include <QTemporaryDir>
#include <memory>

namespace ludora::test {

// Records what the browsing screens asked of the application; the filters
// live here as they do in the app state.
class FakeCatalogShell final : public CatalogShell {
public:
    DiscoverFilters current;
    QString searchText;
    QStringList toasts;
    std::function<void()> retry;
    QList<qint64> comics;
    QStringList categories;
    QList<std::array<qint64, 3>> readers;
    QList<DiscoverFilters> opened;
    QList<bool> showCategoriesSet;
    bool categoriesShown = false;
    bool uncovered = true;
    bool focus = false;

    DiscoverFilters filters() const override { return current; }
    void setFilters(const DiscoverFilters& filters) override {
        if (filters == current)
            return;
        current = filters;
        Q_EMIT filtersChanged();
    }
    void setSearchText(const QString& text) override { searchText = text; }
    void search(const QString& text) override {
        DiscoverFilters f = current;
        f.query = text.trimmed();
        setFilters(f);
    }
    void openDiscover(const DiscoverFilters& filters, bool) override {
        opened.append(filters);
        setFilters(filters);
    }
    void openComic(const Comic& comic) override { comics.append(comic.id); }
    void openCategory(const QString& name) override { categories.append(name); }
    void openReader(qint64 chapter, qint64 page, qint64 bubble) override {
        if (chapter >= 1)
            readers.append({chapter, std::max<qint64>(page, 1), bubble});
    }
    void setShowCategories(bool show) override {
        categoriesShown = show;
        showCategoriesSet.append(show);
    }
    void showToast(const QString& text, bool) override { toasts.append(text); }
    void showActionToast(const QString& text, const QString&, std::function<void()> action, bool) override {
        toasts.append(text);
        retry = std::move(action);
    }
    void showRetryToast(const QString& text, std::function<void()> action) override {
        toasts.append(text);
        retry = std::move(action);
    }
    bool discoverUncovered() const override { return uncovered; }
    bool focusSearch() const override { return focus; }
    void setFocusSearch(bool on) override {
        focus = on;
        Q_EMIT focusSearchChanged();
    }
};

// The demo service, an Api on it, a picture cache of its own and a shell
// that records.
class CatalogFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageFolder.path(), .retryPausesMs = {10, 10}});
    }
    void TearDown() override {
        images.reset();
        DemoFixture::TearDown();
    }
    void bootstrap() { run(api->bootstrap(false)); }
    // Lets the event loop run until `done` holds, at most `ms`.
    static bool settle(const std::function<bool()>& done, int ms = 5000) {
        return bool(waitUntil(done, "the catalog", ms));
    }
    // Lets every transfer under way end and its answer be handled: before a
    // check that nothing more was asked or a late reply changed nothing.
    ::testing::AssertionResult settleNetwork() { return settleTransfers({api.get(), images.get()}); }
    ::testing::AssertionResult settlePictures() { return test::settlePictures({api.get(), images.get()}); }
    qsizetype sent(const QString& action) const { return service->requests(action).size(); }
    QList<demo::Params> sentParams(const QString& action) const {
        QList<demo::Params> out;
        for (const demo::RecordedRequest& r : service->requests(action))
            out.append(r.params);
        return out;
    }

    FakeCatalogShell shell;
    QTemporaryDir imageFolder;
    std::unique_ptr<ImageCache> images;
};

} // namespace ludora::test
