#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "components/CoverLoader.h"
#include "library/LibraryModel.h"
#include "library/LibraryShell.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/LocalHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace ludora::test {

// Records what the Library asked of the application, and plays the app
// state's part for the section, the unread count and the refresh counter.
class FakeLibraryShell final : public LibraryShell {
public:
    struct ToastCall {
        QString text;
        bool isError = false;
    };
    QString section = QStringLiteral("bookmarks");
    qint64 unread = 0;
    qint64 tick = 0;
    QList<qint64> unreadSet;
    QList<QHash<QString, qint64>> countsSet;
    QList<ToastCall> toasts;
    QList<qint64> comicsOpened;
    QList<QPair<qint64, qint64>> readers;
    QList<qint64> continued;
    int discoverOpened = 0;
    int signIns = 0;

    QString librarySection() const override { return section; }
    void setLibrarySection(const QString& key) override {
        if (key == section)
            return;
        section = key;
        Q_EMIT librarySectionChanged();
    }
    qint64 unreadUpdates() const override { return unread; }
    void setUnreadUpdates(qint64 count) override {
        unreadSet.append(count);
        if (count == unread)
            return;
        unread = count;
        Q_EMIT unreadUpdatesChanged();
    }
    void setLibraryCounts(const QHash<QString, qint64>& counts) override { countsSet.append(counts); }
    qint64 refreshTick() const override { return tick; }
    void bumpTick() {
        ++tick;
        Q_EMIT refreshRequested();
    }
    void showToast(const QString& text, bool isError) override { toasts.append({text, isError}); }
    void openComic(const Comic& comic) override { comicsOpened.append(comic.id); }
    void showActionToast(const QString& text, const QString&, std::function<void()>, bool isError) override {
        toasts.append({text, isError});
    }
    void openReader(qint64 chapter, qint64 page, qint64) override {
        if (chapter >= 1)
            readers.append({chapter, std::max<qint64>(page, 1)});
    }
    void continueReading(const Comic& comic) override { continued.append(comic.id); }
    void openDiscover() override { ++discoverOpened; }
    void showSignIn() override { ++signIns; }
};

// The demo service, an Api on it, a picture cache and a downloads store of
// their own, and a Library model over them.
class LibraryFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        ASSERT_TRUE(store.isValid());
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageFolder.path(), .retryPausesMs = {10, 10}});
        downloads = std::make_unique<Downloads>(
            Downloads::Options{api.get(), images.get(), store.path(), {1, 1}, {}, removeTree});
        model = std::make_unique<LibraryModel>(*api, &shell, downloads.get());
    }
    void TearDown() override {
        model.reset();
        downloads.reset();
        images.reset();
        DemoFixture::TearDown();
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }
    void bootstrap() { run(api->bootstrap(false)); }
    // A second account, signed in on the same session.
    void signInOther() {
        service->addAccount(QStringLiteral("Other Reader"), QStringLiteral("other@ludora.test"),
                            QStringLiteral("other-password-1"));
        run(api->login(QStringLiteral("other@ludora.test"), QStringLiteral("other-password-1")));
    }
    qsizetype sent(const QString& action) const { return service->requests(action).size(); }
    demo::Params lastParams(const QString& action) const {
        const auto list = service->requests(action);
        return list.isEmpty() ? demo::Params{} : list.last().params;
    }
    // The issues of the demo catalog with the fewest pages, to download quickly.
    qint64 smallIssue(int rank = 0) const {
        QList<const demo::DemoIssue*> issues;
        for (const demo::DemoComic& comic : service->catalog().comics()) {
            if (comic.strip)
                continue;
            for (qint64 id : comic.issueIds)
                issues.append(service->catalog().issue(id));
        }
        std::stable_sort(
            issues.begin(), issues.end(),
            [](const demo::DemoIssue* a, const demo::DemoIssue* b) { return a->pageCount < b->pageCount; });
        return rank < issues.size() ? issues[rank]->id : 0;
    }
    void downloadNow(qint64 id) {
        run(downloads->download(id));
        downloads->finishDownload(id);
    }
    // Covers still on their way would be cut off mid-write at the end.
    void waitForCovers() {
        EXPECT_TRUE(waitUntil([] { return CoverLoader::loadsInFlight() == 0; }, "the covers on their way"));
        EXPECT_TRUE(settlePictures());
    }
    void waitWhileLoading() {
        EXPECT_TRUE(waitUntil([&] { return !model->loading(); }, "the library to load"));
    }
    // Lets every transfer under way end and its answer be handled: before a
    // check that nothing more was asked or a late reply changed nothing.
    ::testing::AssertionResult settleNetwork() {
        return settleTransfers({api.get(), images.get(), downloads.get()});
    }
    ::testing::AssertionResult settlePictures() {
        return test::settlePictures({api.get(), images.get(), downloads.get()});
    }

    // Issues whose folders the store cannot delete (as on a read-only disk).
    QSet<qint64> stuck;
    std::function<bool(const QString&)> removeTree = [this](const QString& folder) {
        const QString name = QFileInfo(folder).fileName();
        for (qint64 id : std::as_const(stuck)) {
            const QString own = QString::number(id);
            if (name == own || name == own + QStringLiteral(".removing"))
                return false;
        }
        return QDir(folder).removeRecursively();
    };

    FakeLibraryShell shell;
    QTemporaryDir store;
    QTemporaryDir imageFolder;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    std::unique_ptr<LibraryModel> model;
};

} // namespace ludora::test
