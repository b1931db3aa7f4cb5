/*
 * Sets up a Home model over the demo service, with a fake shell that records what it is asked and
 * answers questions from plain fields. SetUp builds the picture cache before the model that points
 * at it, and TearDown releases them in the opposite order, before the base fixture ends. Tests
 * steer the model through the shell's flags and the clock, then let transfers settle before
 * reading what was recorded.
 */
#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "catalog/HomeModel.h"
#include "catalog/HomeShell.h"
#include "service/ImageCache.h"

#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace ludora::test {

// Records what Home asked of the application.
class FakeHomeShell final : public HomeShell {
public:
    QList<qint64> unreadSet;
    QStringList toasts;
    // Holds the action of the latest toast that offered one. It runs only when a test calls it, as
    // a user's click would.
    std::function<void()> retry;
    QList<QPair<qint64, qint64>> readers;
    QList<qint64> comics;
    int randomCalls = 0;
    bool selected = true;
    bool uncovered = true;

    void setUnreadUpdates(qint64 count) override { unreadSet.append(count); }
    void showRetryToast(const QString& text, std::function<void()> action) override {
        toasts.append(text);
        retry = std::move(action);
    }
    QCoro::Task<> openRandomComic() override {
        // Counted before the wait, so a call shows at once. The 150 ms pause keeps it running long
        // enough for a test to trigger it again meanwhile.
        ++randomCalls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    }
    void openComic(const Comic& comic) override { comics.append(comic.id); }
    void showToast(const QString& text, bool) override { toasts.append(text); }
    // Records into the same two fields as the retry toast, so a test cannot tell from them which
    // kind was shown.
    void showActionToast(const QString& text, const QString&, std::function<void()> action, bool) override {
        toasts.append(text);
        retry = std::move(action);
    }
    void openReader(qint64 chapter, qint64 page, qint64) override {
        // A chapter below 1 is not recorded, and a page below 1 counts as the first: chapter 12
        // with page 0 is stored as {12, 1}.
        if (chapter >= 1)
            readers.append({chapter, std::max<qint64>(page, 1)});
    }
    void openDiscover(const QString&, double, const QString&, const QString&) override {}
    void openCategory(const QString&) override {}
    void openCollection(qint64, const QString&) override {}
    void openQuotes() override {}
    void openLibrary(const QString&) override {}
    void showCategories() override {}
    bool homeSelected() const override { return selected; }
    bool homeUncovered() const override { return uncovered; }
};

// The demo service, an Api on it, a picture cache of its own and a Home
// model over them, on a clock the test moves.
class HomeFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        // The short pauses of 10 ms keep tests with failing pictures quick.
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageFolder.path(), .retryPausesMs = {10, 10}});
        model = std::make_unique<HomeModel>(*api, &shell, nullptr, images.get());
        // Reads the member on each call, so assigning to clock moves the model's time.
        model->setClock([this] { return clock; });
    }
    void TearDown() override {
        model.reset();
        images.reset();
        DemoFixture::TearDown();
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }
    void bootstrap() { run(api->bootstrap(false)); }
    qsizetype sent(const QString& action) const { return service->requests(action).size(); }
    // Lets every transfer under way end and its answer be handled: before a
    // check that nothing more was asked or a late reply changed nothing.
    ::testing::AssertionResult settleNetwork() { return settleTransfers({api.get(), images.get()}); }
    ::testing::AssertionResult settlePictures() { return test::settlePictures({api.get(), images.get()}); }

    // A fixed UTC moment keeps results independent of the machine's date and time zone.
    QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    FakeHomeShell shell;
    QTemporaryDir imageFolder;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<HomeModel> model;
};

} // namespace ludora::test
