#include "service/SharedInstances.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ludora {
namespace {

using namespace Qt::StringLiterals;

// A test that forgot its fixture must not reach the real endpoint, keyring
// or caches through a process-wide instance.
TEST(SharedInstancesDeathTest, WithoutAFixtureTheTestStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Api::shared(), "installed no Api");
    EXPECT_DEATH(ImageCache::shared(), "installed no ImageCache");
    EXPECT_DEATH(Downloads::shared(), "installed no Downloads");
}

TEST(SharedInstances, AnInstalledFixtureIsTheSharedOneForItsScope) {
    QTemporaryDir folder;
    ImageCache outer(ImageCache::Options{.directory = folder.path() + u"/a"_s});
    ImageCache inner(ImageCache::Options{.directory = folder.path() + u"/b"_s});
    SharedInstanceScope<ImageCache> outerScope(outer);
    {
        SharedInstanceScope<ImageCache> innerScope(inner);
        EXPECT_EQ(&ImageCache::shared(), &inner);
    }
    EXPECT_EQ(&ImageCache::shared(), &outer);
}

} // namespace
} // namespace ludora
