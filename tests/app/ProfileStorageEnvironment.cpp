// The Profile tab and the settings window measure the picture cache and the
// downloads folder through the process-wide instances, as they do in the
// program. Here those are throw-away ones in folders of their own, installed
// for the whole test program; a test that installs its own goes first.
#include "../support/DemoFixture.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace ludora::test {
namespace {

class ProfileStorageEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder = std::make_unique<QTemporaryDir>();
        images =
            std::make_unique<ImageCache>(ImageCache::Options{.directory = folder->path() + u"/images"_qs});
        imagesScope = std::make_unique<SharedInstanceScope<ImageCache>>(*images);
        // Nothing downloads here: the store's service client is never called.
        api = std::make_unique<Api>(Api::Options{QUrl(u"http://127.0.0.1:9/vantrel/mobile_api.php"_qs),
                                                 std::make_shared<MemorySecretStore>(), folder->path()});
        downloads = std::make_unique<Downloads>(
            Downloads::Options{api.get(), images.get(), folder->path() + u"/downloads"_qs});
        downloadsScope = std::make_unique<SharedInstanceScope<Downloads>>(*downloads);
    }
    void TearDown() override {
        downloadsScope.reset();
        downloads.reset();
        api.reset();
        imagesScope.reset();
        images.reset();
        folder.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<SharedInstanceScope<ImageCache>> imagesScope;
    std::unique_ptr<Api> api;
    std::unique_ptr<Downloads> downloads;
    std::unique_ptr<SharedInstanceScope<Downloads>> downloadsScope;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ProfileStorageEnvironment);

} // namespace
} // namespace ludora::test
