// Screens and components draw covers through the process-wide picture cache,
// as they do in the program. Here that cache is a throw-away one in its own
// folder, installed for the whole test program (linked into those that need
// it).
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace ludora::test {
namespace {

class PictureCacheEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder = std::make_unique<QTemporaryDir>();
        cache = std::make_unique<ImageCache>(ImageCache::Options{.directory = folder->path()});
        scope = std::make_unique<SharedInstanceScope<ImageCache>>(*cache);
    }
    void TearDown() override {
        scope.reset();
        cache.reset();
        folder.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ImageCache> cache;
    std::unique_ptr<SharedInstanceScope<ImageCache>> scope;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new PictureCacheEnvironment);

} // namespace
} // namespace ludora::test
