#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "app/AppIdentity.h"
#include "app/AppState.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <memory>
#include <optional>

namespace ludora::test {

// The demo service, an Api on it and an AppState over that Api.
class ShellFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        initAppResources();
        state = std::make_unique<AppState>(*api);
        // The reader opened by a test reads its pictures and copies here.
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageDir.path(), .retryPausesMs = {1, 1}});
        downloads = std::make_unique<Downloads>(Downloads::Options{api.get(), images.get(), {}, {1, 1}});
        imageScope.emplace(*images);
        downloadsScope.emplace(*downloads);
    }
    void TearDown() override {
        state.reset();
        downloadsScope.reset();
        imageScope.reset();
        downloads.reset();
        images.reset();
        DemoFixture::TearDown();
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    std::unique_ptr<AppState> state;
    QTemporaryDir imageDir;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    std::optional<SharedInstanceScope<ImageCache>> imageScope;
    std::optional<SharedInstanceScope<Downloads>> downloadsScope;
};

} // namespace ludora::test
