#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "app/AppIdentity.h"
#include "app/AppState.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <memory>

namespace ludora::test {

// The demo service, an Api on it and an AppState over that Api.
class ShellFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        initAppResources();
        // Pages (a comic's) show covers and downloads: on this test's folders.
        pageImages = std::make_unique<ImageCache>(ImageCache::Options{.directory = pageImageDir.path()});
        pageImagesScope = std::make_unique<SharedInstanceScope<ImageCache>>(*pageImages);
        pageDownloads = std::make_unique<Downloads>(
            Downloads::Options{api.get(), pageImages.get(), pageStore.path(), {1, 1}});
        pageDownloadsScope = std::make_unique<SharedInstanceScope<Downloads>>(*pageDownloads);
        state = std::make_unique<AppState>(*api);
    }
    void TearDown() override {
        state.reset();
        pageDownloadsScope.reset();
        pageDownloads.reset();
        pageImagesScope.reset();
        pageImages.reset();
        DemoFixture::TearDown();
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    std::unique_ptr<AppState> state;
    QTemporaryDir pageImageDir, pageStore;
    std::unique_ptr<ImageCache> pageImages;
    std::unique_ptr<SharedInstanceScope<ImageCache>> pageImagesScope;
    std::unique_ptr<Downloads> pageDownloads;
    std::unique_ptr<SharedInstanceScope<Downloads>> pageDownloadsScope;
};

} // namespace ludora::test
