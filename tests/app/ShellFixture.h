#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "app/navigation/AppState.h"
#include "app/startup/AppIdentity.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace ludora::test {

// The demo service, an Api on it and an AppState over that Api, with a
// downloads store and a picture cache of its own as the shared ones (the
// Library lists the store, a comic's page shows covers).
class ShellFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        initAppResources();
        state = std::make_unique<AppState>(*api);
        sharedImages = std::make_unique<ImageCache>(ImageCache::Options{.directory = imageFolder.path()});
        imagesScope = std::make_unique<SharedInstanceScope<ImageCache>>(*sharedImages);
        sharedDownloads = std::make_unique<Downloads>(
            Downloads::Options{api.get(), sharedImages.get(), downloadFolder.path()});
        downloadsScope = std::make_unique<SharedInstanceScope<Downloads>>(*sharedDownloads);
        // The reader opened by a test reads its pictures here.
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageDir.path(), .retryPausesMs = {1, 1}});
        imageScope.emplace(*images);
    }
    void TearDown() override {
        // Measurements of the caches may still run on the pool: they must end
        // before the caches go.
        QThreadPool::globalInstance()->waitForDone();
        state.reset();
        downloadsScope.reset();
        sharedDownloads.reset();
        imageScope.reset();
        images.reset();
        imagesScope.reset();
        sharedImages.reset();
        DemoFixture::TearDown();
    }

    QTemporaryDir downloadFolder, imageFolder;
    std::unique_ptr<ImageCache> sharedImages;
    std::unique_ptr<SharedInstanceScope<ImageCache>> imagesScope;
    std::unique_ptr<Downloads> sharedDownloads;
    std::unique_ptr<SharedInstanceScope<Downloads>> downloadsScope;

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    std::unique_ptr<AppState> state;
    QTemporaryDir imageDir;
    std::unique_ptr<ImageCache> images;
    std::optional<SharedInstanceScope<ImageCache>> imageScope;
};

} // namespace ludora::test
