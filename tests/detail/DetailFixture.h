#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "detail/DetailModel.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ludora::test {

// What the model told the user, in order.
struct ToastRecord {
    QString text;
    QString actionTitle; // empty: no action
    bool isError = false;
    std::function<void()> action;
};

// A demo service, an Api, a download store in a temporary folder and a
// shell that records toasts and sign-in prompts.
class DetailFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageDir.path(), .retryPausesMs = {1, 1}});
        downloads =
            std::make_unique<Downloads>(Downloads::Options{api.get(), images.get(), store.path(), {1, 1}});
    }

    DetailModel::Shell shell() {
        DetailModel::Shell s;
        s.needsSignIn = [this](const QString& message) {
            if (api->user())
                return false;
            signInPrompts.append(message);
            return true;
        };
        s.toast = [this](const QString& text, bool isError) { toasts.append({text, {}, isError, {}}); };
        s.actionToast = [this](const QString& text, const QString& title, bool isError,
                               std::function<void()> action) {
            toasts.append({text, title, isError, std::move(action)});
        };
        return s;
    }

    std::unique_ptr<DetailModel> makeModel(const Comic& comic) {
        return std::make_unique<DetailModel>(comic, shell(), api.get(), downloads.get());
    }
    std::unique_ptr<DetailModel> makeModel(qint64 comicId) { return makeModel(Comic(comicId, {}, {})); }

    // Lets every transfer under way end and its answer be handled: before a
    // check that nothing more was asked or a late reply changed nothing.
    ::testing::AssertionResult settleNetwork() {
        return settleTransfers({api.get(), images.get(), downloads.get()});
    }

    void signIn() {
        run(api->login(service->demoEmail(), service->demoPassword()));
        ASSERT_TRUE(api->user().has_value());
    }

    // Makes an issue look downloaded: its folder with a manifest.
    void storeIssue(qint64 id) {
        ASSERT_TRUE(QDir().mkpath(downloads->issueFolder(id)));
        QFile manifest(downloads->issueFolder(id) + QStringLiteral("/manifest.json"));
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
        manifest.write("{}");
    }

    // Waits until the model's issue request is over.
    bool issuesSettled(const DetailModel& model, int ms = 10000) {
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (!model.issuesLoading())
                loop.quit();
        });
        timer.start(5);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return !model.issuesLoading();
    }

    QTemporaryDir store;
    QTemporaryDir imageDir;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    QList<ToastRecord> toasts;
    QStringList signInPrompts;
};

} // namespace ludora::test
