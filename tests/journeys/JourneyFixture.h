#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "JourneyHelpers.h"
#include "app/desktop/UpdateChecks.h"
#include "app/navigation/AppState.h"
#include "app/startup/AppIdentity.h"
#include "app/startup/LudoraApp.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"
#include "platform/Notifier.h"
#include "reader/views/ReaderScreen.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ludora::test {

// Notices the program posts, kept instead of shown on the desktop.
class JourneyNotifier final : public Notifier {
public:
    QList<Notification> posted;
    QCoro::Task<bool> allowed() override { co_return true; }
    QCoro::Task<bool> post(Notification notification) override {
        posted.append(notification);
        co_return true;
    }
};

// The whole program as main() builds it (the application over its state:
// the main window with its menu bar, toolbar, sidebar, screens, reader layer
// and sheets) over the in-process demo service, with a picture cache, a
// downloads folder and background checks of its own. The main window is
// shown and active, so keys and focus behave as on a desktop.
class JourneyFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        initAppResources();
        ASSERT_NO_FATAL_FAILURE(beforeStart());
        apiScope.emplace(*api);
        images = std::make_unique<ImageCache>(ImageCache::Options{.directory = imageFolder.path()});
        imagesScope.emplace(*images);
        downloads = std::make_unique<Downloads>(
            Downloads::Options{api.get(), images.get(), downloadFolder.path(), {1, 1}});
        downloadsScope.emplace(*downloads);
        checks = std::make_unique<UpdateChecks>(
            UpdateChecks::Options{.api = api.get(), .downloads = downloads.get(), .notifier = &notifier});
        checksScope.emplace(*checks);

        state = std::make_unique<AppState>(*api);
        app = std::make_unique<LudoraApp>(*state, nullptr);
        app->setQuitHandler([this] { ++quits; });
        app->setNotifier(&notifier);
        app->setDownloads(downloads.get());
        app->start({});
        window = app->mainWindow();
        ASSERT_TRUE(window);
        windowManager.emplace(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the main window did not become active";
        ASSERT_TRUE(journey::waitUntil([this] { return window->rootView()->startUpFinished(); },
                                       u"the start-up work to end"_qs));
    }

    void TearDown() override {
        windowManager.reset();
        app.reset();
        state.reset();
        checksScope.reset();
        checks.reset();
        downloadsScope.reset();
        downloads.reset();
        imagesScope.reset();
        images.reset();
        apiScope.reset();
    }

    // Runs before the program starts: a case may change the demo service or
    // sign in here.
    virtual void beforeStart() {}

    void signInDirectly() { run(api->login(service->demoEmail(), service->demoPassword())); }

    RootView* root() const { return window->rootView(); }

    // The first issue of a comic read in pages (not a strip) with at least
    // `pages` pages.
    const demo::DemoIssue& pagedIssue(int pages = 6) const {
        const demo::DemoCatalog& catalog = service->catalog();
        for (const demo::DemoComic& c : catalog.comics()) {
            const demo::DemoIssue* first = c.issueIds.isEmpty() ? nullptr : catalog.issue(c.issueIds.first());
            if (!c.strip && first && first->pageCount >= pages)
                return *first;
        }
        throw std::runtime_error("the demo catalog has no issue in pages");
    }

    // The reader as a ludora:// link from the desktop opens it, shown at its
    // first page.
    ::testing::AssertionResult openReaderByLink(qint64 issue, int page = 1) {
        app->openLinks({u"ludora://open?chapter=%1&page=%2"_qs.arg(issue).arg(page)});
        return journey::waitUntil([this, page] { return readerShowsPage(page); },
                                  u"the reader to show page %1 of issue %2"_qs.arg(page).arg(issue));
    }

    ReaderScreen* reader() const { return qobject_cast<ReaderScreen*>(root()->readerLayer()); }

    // The reader's top bar says "… page 4 of 30".
    bool readerShowsPage(int page) const {
        return reader() && journey::isShown(reader()) &&
               !journey::findAllShownContaining(u"page %1 of "_qs.arg(page), reader()).isEmpty();
    }
    QWidget* readerLayer() const { return root()->readerLayer(); }

    QTemporaryDir imageFolder, downloadFolder;
    JourneyNotifier notifier;
    std::optional<SharedInstanceScope<Api>> apiScope;
    std::unique_ptr<ImageCache> images;
    std::optional<SharedInstanceScope<ImageCache>> imagesScope;
    std::unique_ptr<Downloads> downloads;
    std::optional<SharedInstanceScope<Downloads>> downloadsScope;
    std::unique_ptr<UpdateChecks> checks;
    std::optional<SharedInstanceScope<UpdateChecks>> checksScope;
    std::unique_ptr<AppState> state;
    std::unique_ptr<LudoraApp> app;
    MainWindow* window = nullptr;
    std::optional<journey::WindowManagerStandIn> windowManager;
    int quits = 0;
};

// The same, signed in to the demo account before the program starts (its
// session is what the program finds at start).
class SignedInJourney : public JourneyFixture {
protected:
    void beforeStart() override { signInDirectly(); }
};

} // namespace ludora::test
