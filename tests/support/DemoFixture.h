#pragma once

#include "demo/DemoService.h"
#include "platform/SecretStore.h"
#include "service/Api.h"
#include "service/HistoryStore.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ludora::test {

// Secrets held in memory, with a count of writes and a switch to refuse.
class MemorySecretStore : public SecretStore {
public:
    QHash<QString, QByteArray> items;
    int writes = 0;
    bool unavailable = false;

    QCoro::Task<ReadResult> read(QString key) override {
        if (unavailable)
            co_return ReadResult{ReadStatus::Unavailable, {}};
        if (!items.contains(key))
            co_return ReadResult{ReadStatus::Missing, {}};
        co_return ReadResult{ReadStatus::Found, items.value(key)};
    }
    QCoro::Task<bool> write(QString key, QByteArray data) override {
        ++writes;
        if (unavailable)
            co_return false;
        items.insert(key, data);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override {
        items.remove(key);
        co_return !unavailable;
    }
};

// A demo service on a free loopback port and an Api talking to it, with its
// own cache folder and in-memory secrets.
class DemoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings().clear(); // each case starts from a first start
        HistoryStore::shared().removeAll();
        service = std::make_unique<demo::DemoService>();
        ASSERT_NE(service->listenLoopback(), 0);
        secrets = std::make_shared<MemorySecretStore>();
        api = makeApi();
    }

    std::unique_ptr<Api> makeApi() {
        return std::make_unique<Api>(Api::Options{service->endpoint(), secrets, cache.path()});
    }

    QTemporaryDir cache;
    std::unique_ptr<demo::DemoService> service;
    std::shared_ptr<MemorySecretStore> secrets;
    std::unique_ptr<Api> api;
};

} // namespace ludora::test
