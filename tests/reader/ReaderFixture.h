#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "ManualClock.h"
#include "platform/ScreenAwake.h"
#include "reader/model/ReaderModel.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"
#include "service/SharedInstances.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace ludora::test {

class FakeScreenAwake final : public ScreenAwake {
public:
    void hold(const QString& why) override {
        m_held = true;
        reason = why;
        ++holds;
    }
    void release() override { m_held = false; }
    bool held() const override { return m_held; }
    QString reason;
    int holds = 0;

private:
    bool m_held = false;
};

struct FakeColumn final : QObject, ReaderColumnPort {
    double width = 1100;
    QSet<int> live;
    int relayouts = 0;
    double viewWidth() const override { return width; }
    QSet<int> livePages() const override { return live; }
    void relayout() override { ++relayouts; }
    double visibleTop() const override { return 0; }
    double visibleHeight() const override { return 800; }
    double documentHeight() const override { return 800; }
    int rowAt(double) const override { return 0; }
    double topOf(int) const override { return 0; }
    void scrollToOffset(double, bool) override {}
};

struct FakeWindow final : QObject, ReaderWindowPort {
    double ratio = 1;
    bool full = false;
    bool isFullScreen() const override { return full; }
    void setFullScreen(bool on) override { full = on; }
    double devicePixelRatio() const override { return ratio; }
};

// The demo service, the picture cache, the downloads store and a reader
// model on a clock the test moves by hand.
class ReaderFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageDir.path(), .retryPausesMs = {1, 1}});
        downloads = std::make_unique<Downloads>(Downloads::Options{api.get(), images.get(), {}, {1, 1}});
        downloads->removeAll();
        apiScope.emplace(*api);
        imageScope.emplace(*images);
        downloadsScope.emplace(*downloads);
        PageImages::cache().clear();
    }

    void TearDown() override {
        models.clear();
        downloadsScope.reset();
        imageScope.reset();
        apiScope.reset();
    }

    ReaderModel& makeModel() {
        ReaderServices services;
        services.api = api.get();
        services.downloads = downloads.get();
        services.images = images.get();
        services.clock = &clock;
        services.awake = &awake;
        services.applicationActive = [this] { return active; };
        services.thump = [this] { ++thumps; };
        services.needsSignIn = [this](const QString& message) {
            if (api->user())
                return false;
            signInAsked << message;
            return true;
        };
        models.push_back(std::make_unique<ReaderModel>(services));
        ReaderModel& model = *models.back();
        model.setWindow(&window, &window);
        return model;
    }

    // Real time for the network, the manual clock for the model's own timers.
    static bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        return bool(waitUntil(done, "the reader", ms));
    }

    // Lets every transfer under way end and its answer be handled: before a
    // check that nothing more was asked or a late reply changed nothing.
    ::testing::AssertionResult settleNetwork() {
        return settleTransfers({api.get(), images.get(), downloads.get()});
    }

    // As settleNetwork for the service's actions alone (pictures may still come).
    ::testing::AssertionResult settleRequests() { return settleTransfers({api.get()}); }

    // As settleNetwork, and the picture decodes set going too.
    ::testing::AssertionResult settlePictures() {
        return test::settlePictures({api.get(), images.get(), downloads.get()});
    }

    bool open(ReaderModel& model, qint64 issue, qint64 page = 1) {
        model.start(ReaderRequest{1, issue, page, -1});
        return waitFor([&] { return !model.loading(); });
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    // The first issue of a comic that has at least `issues` of them, and
    // pages of its own kind (strip or not).
    const demo::DemoIssue& issueOf(int issues, bool strip = false) const {
        for (const demo::DemoComic& c : service->catalog().comics())
            if (c.strip == strip && c.issueIds.size() >= issues)
                return *service->catalog().issue(c.issueIds.first());
        throw std::runtime_error("no such comic in the demo catalog");
    }
    const demo::DemoIssue& lastIssueOf(const demo::DemoIssue& first) const {
        const demo::DemoComic& c = *service->catalog().comic(first.comicId);
        return *service->catalog().issue(c.issueIds.last());
    }

    qsizetype requestsOf(const QString& action) const { return service->requests(action).size(); }

    QTemporaryDir imageDir;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    std::optional<SharedInstanceScope<Api>> apiScope;
    std::optional<SharedInstanceScope<ImageCache>> imageScope;
    std::optional<SharedInstanceScope<Downloads>> downloadsScope;
    ManualClock clock;
    FakeScreenAwake awake;
    FakeWindow window;
    bool active = true;
    int thumps = 0;
    QStringList signInAsked;
    std::vector<std::unique_ptr<ReaderModel>> models;
};

} // namespace ludora::test
