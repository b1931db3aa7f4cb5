/*
 * Gives the Profile tests a shell that records calls instead of acting on them, and a fixture that
 * runs the model on temporary folders. options() hands the Api, both stores, the shell and a clock
 * to the model, so whatever the model asks of the application ends up in the shell's lists and
 * counters. The permission question polls a flag, which lets a test choose when and how it is
 * answered. The stores are built after the demo service and torn down before it, once the worker
 * threads are idle.
 */
#pragma once

#include "../support/DemoFixture.h"
#include "../support/DiskFaults.h"
#include "../support/TestSupport.h"
#include "profile/ProfileModel.h"
#include "profile/ProfileShell.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotimer.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ludora::test {

// Records what the Profile asks of the application; the notification
// permission answers as told, or waits for answer() while `pending`.
class RecordingShell : public ProfileShell {
public:
    // Keeps the action beside the texts, so a test can press the button of any toast in the list
    // and not just the latest.
    struct ShownToast {
        QString text;
        bool isError = false;
        QString actionTitle;
        std::function<void()> action;
    };

    // This flag and the next three set what the shell answers; the fields after them record what
    // it was asked.
    bool allow = true;
    bool pending = false;
    bool settingsPage = true;
    bool selected = true;
    QList<ShownToast> toasts;
    int signIns = 0;
    int raises = 0;
    QList<Comic> comics;
    // Chapter, page and bubble, in the order openReader() takes them.
    QList<std::array<qint64, 3>> readers;
    QStringList libraries;
    int settingsOpened = 0;
    QStringList folders;
    int reschedules = 0;
    int permissionsAsked = 0;
    int notificationSettingsOpened = 0;
    int refreshTicks = 0;

    void showToast(const QString& text, bool isError) override { toasts.append({text, isError, {}, {}}); }
    void showActionToast(const QString& text, const QString& actionTitle, std::function<void()> action,
                         bool isError) override {
        toasts.append({text, isError, actionTitle, std::move(action)});
    }
    void showSignIn() override { ++signIns; }
    void raiseMainWindow() override { ++raises; }
    void openComic(const Comic& comic) override { comics.append(comic); }
    void openReader(qint64 chapter, qint64 page, qint64 bubble) override {
        readers.append({chapter, page, bubble});
    }
    void openLibrary(const QString& section) override { libraries.append(section); }
    void openSettings() override { ++settingsOpened; }
    void showFolder(const QString& path) override { folders.append(path); }
    void rescheduleChecks() override { ++reschedules; }
    QCoro::Task<bool> askNotificationPermission() override {
        // Counted before the wait, so a test can wait for the question to be asked and only then
        // answer it.
        ++permissionsAsked;
        // Looks at the flag every 5 ms and needs a running event loop. `allow` is read after the
        // loop, so the value set by answer() is the one returned.
        while (pending)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return allow;
    }
    bool canOpenNotificationSettings() const override { return settingsPage; }
    void openNotificationSettings() override { ++notificationSettingsOpened; }
    void bumpRefreshTick() override {
        // Counts and then emits the signal, so a model connected to the shell reacts here as well.
        ++refreshTicks;
        Q_EMIT refreshRequested();
    }
    bool profileSelected() const override { return selected; }

    // Does not resume the waiting question itself: that happens at its next look at the flag, so a
    // test has to wait for the effect.
    void answer(bool allowed) {
        allow = allowed;
        pending = false;
    }
    // An empty text when no toast has come, so it can be compared without checking the list first.
    QString lastToast() const { return toasts.isEmpty() ? QString() : toasts.constLast().text; }
};

// The demo service, an Api on it, a picture cache and a downloads store in
// folders of their own, a recording shell and a model over all of them.
class ProfileFixture : public DemoFixture {
protected:
    // The order matters: the cache and the downloads take the Api made by the base class, and the
    // downloads also take the cache.
    void SetUp() override {
        DemoFixture::SetUp();
        images =
            std::make_unique<ImageCache>(ImageCache::Options{.directory = folders.path() + u"/images"_qs});
        downloads = std::make_unique<Downloads>(
            Downloads::Options{api.get(), images.get(), folders.path() + u"/downloads"_qs});
    }
    void TearDown() override {
        // Jobs still running on the pool could be using the stores or their folders, so they
        // finish before anything is destroyed.
        QThreadPool::globalInstance()->waitForDone();
        downloads.reset();
        images.reset();
        DemoFixture::TearDown();
    }

    ProfileModel::Options options() {
        // The clock reads `now` at each call, so a test that changes the field moves the model's
        // time as well.
        return {api.get(), downloads.get(), images.get(), &shell, [this] { return now; }};
    }
    std::unique_ptr<ProfileModel> makeModel() { return std::make_unique<ProfileModel>(options()); }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    // A stored issue as Downloads keeps one: its pages and a manifest.
    void storeIssue(qint64 id, int pages = 2, int bytesPerPage = 1000) {
        // Uses the store's own folder and page names, so the issue is found like a downloaded one.
        // The defaults give two pages of 1000 bytes each, plus the manifest.
        const QString folder = downloads->issueFolder(id);
        QDir().mkpath(folder);
        for (int p = 1; p <= pages; ++p) {
            QFile page(folder + u'/' + Downloads::pageFileName(p));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write(QByteArray(bytesPerPage, 'x'));
        }
        QFile manifest(folder + u"/manifest.json"_qs);
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
        manifest.write("{\"id\":" + QByteArray::number(id) + ",\"pages\":[]}");
    }
    // A picture in the cache folder under a name the cache writes.
    QString cachePicture(const QString& address, int bytes) {
        const QString path = images->cacheFile(address);
        QFile file(path);
        // Expected and not asserted: the ASSERT macros return without a value, which a function
        // returning a path cannot do.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'p'));
        return path;
    }

    // Declared before the stores, so it is destroyed after them and the folders outlast whatever
    // writes there.
    QTemporaryDir folders;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    RecordingShell shell;
    // Taken once and then standing still; time passes for the model only when a test changes it.
    QDateTime now = QDateTime::currentDateTime();
};

} // namespace ludora::test
