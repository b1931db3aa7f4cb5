// The keychain layer against a real Secret Service (gnome-keyring on a
// private session bus, see support/with-keyring).
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "platform/SecretStore.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

// The value carries semicolons and extra equals signs, so a store that split it into pairs would
// not give it back byte for byte. A second write under the same key replaces the first, here with
// an empty value, and after the remove the read has to report Missing.
TEST(Keychain, WriteReadRemove) {
    auto store = makeKeychainStore(u"com.pelloran.vantrel.tests"_s);
    ASSERT_TRUE(test::run(store->write(u"k"_s, "a=1; b=x=y"_ba)));
    auto read = test::run(store->read(u"k"_s));
    EXPECT_EQ(read.status, SecretStore::ReadStatus::Found);
    EXPECT_EQ(read.data, "a=1; b=x=y"_ba);
    ASSERT_TRUE(test::run(store->write(u"k"_s, QByteArray())));
    EXPECT_EQ(test::run(store->read(u"k"_s)).data, QByteArray());
    EXPECT_TRUE(test::run(store->remove(u"k"_s)));
    EXPECT_EQ(test::run(store->read(u"k"_s)).status, SecretStore::ReadStatus::Missing);
}

TEST(Keychain, SessionSurvivesARestart) {
    demo::DemoService service;
    ASSERT_NE(service.listenLoopback(), 0);
    // Both Api objects get this directory and the same endpoint. The inner scope destroys the
    // first one before the second is built, so the signed-in user cannot come from the first
    // object's memory.
    QTemporaryDir cache;
    {
        Api api(Api::Options{service.endpoint(), nullptr, cache.path()});
        test::run(api.login(service.demoEmail(), service.demoPassword()));
        // Wait for the cookie writes to settle before the scope ends, or the restarted Api could
        // read a session that was not stored yet.
        test::run(api.cookieWritesIdle());
    }
    Api restarted(Api::Options{service.endpoint(), nullptr, cache.path()});
    test::run(restarted.bootstrap());
    ASSERT_TRUE(restarted.user());
    EXPECT_EQ(restarted.user()->value("email"_L1).toString(), service.demoEmail());
}
