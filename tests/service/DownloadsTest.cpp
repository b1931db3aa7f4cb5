// Offline downloads against the in-process demo service: issues whose pages
// the test serves itself, with faults where a case needs them.
#include "service/Downloads.h"
#include "../support/DemoFixture.h"
#include "../support/LogCapture.h"
#include "../support/TestSupport.h"
#include "service/ImageCache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::HttpReply;

namespace {

QByteArray pngBytes(int shade) {
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(QColor(shade, 255 - shade, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class DownloadsTest : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        ASSERT_TRUE(store.isValid());
        images = std::make_unique<ImageCache>(
            ImageCache::Options{.directory = imageDir.path(), .retryPausesMs = {1, 1}});
        downloads = makeDownloads();

        // Issue n has n pages (issue 120 has 120), a cover and keys the manifest drops.
        service->addAction(u"chapter"_s, [this](demo::ActionContext& ctx) {
            const qint64 id = ctx.intParam(u"chapter_id"_s);
            if (missing.contains(id))
                return HttpReply::error(404, u"No such issue."_s, u"NOT_FOUND"_s);
            if (noPages.contains(id))
                return HttpReply::json({{u"id"_s, id}, {u"pages"_s, QJsonArray{}}});
            QJsonArray pages;
            for (int n = 1; n <= id; ++n)
                pages.append(pageUrl(id, n));
            return HttpReply::json({{u"id"_s, id},
                                    {u"comic_id"_s, 3},
                                    {u"title"_s, QString(u"Issue "_s + QString::number(id))},
                                    {u"pages"_s, pages},
                                    {u"cover"_s, QString(service->baseUrl().toString() + u"/dl/cover.png"_s)},
                                    {u"thumbs"_s, pages},
                                    {u"saved_pages"_s, QJsonArray{1}},
                                    {u"csrf"_s, ctx.session.csrf}});
        });
        service->addGet(u"/dl/"_s, [](const QString& path, const QUrlQuery&) {
            HttpReply r;
            r.contentType = "image/png";
            r.body = pngBytes(int(qHash(path) % 255));
            return r;
        });
    }

    std::unique_ptr<Downloads> makeDownloads() {
        return std::make_unique<Downloads>(Downloads::Options{api.get(), images.get(), store.path(), {1, 1}});
    }

    QString pageUrl(qint64 id, int n) const {
        return service->baseUrl().toString() + u"/dl/"_s + QString::number(id) + u'/' + QString::number(n) +
               u".png"_s;
    }
    QString pagePath(qint64 id, int n) const {
        return u"/dl/"_s + QString::number(id) + u'/' + QString::number(n) + u".png"_s;
    }

    // As the background job does: a direct download, then the store's own clean-up.
    void downloadNow(qint64 id) {
        const std::optional<ApiError> failure = run(downloads->download(id));
        EXPECT_FALSE(failure) << failure->message.toStdString();
        downloads->finishDownload(id);
    }
    // The same for a download that must fail: what it says.
    QString downloadError(qint64 id) {
        const std::optional<ApiError> failure = run(downloads->download(id));
        downloads->finishDownload(id);
        return failure ? failure->message : u"(downloaded)"_s;
    }

    void waitIdle() {
        ASSERT_TRUE(waitUntil([&] { return downloads->active().isEmpty(); }, "the downloads to end", 10000));
    }

    QStringList storeEntries() const {
        return QDir(store.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    void fakeStored(qint64 id) {
        QDir().mkpath(store.path() + u'/' + QString::number(id));
        QFile f(store.path() + u'/' + QString::number(id) + u"/manifest.json"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"pages":[]})");
    }

    QTemporaryDir store;
    QTemporaryDir imageDir;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    QSet<qint64> noPages;
    QSet<qint64> missing;
};

} // namespace

TEST_F(DownloadsTest, FullDownloadWithProgressAndManifest) {
    QList<Downloads::Progress> seen;
    QObject::connect(downloads.get(), &Downloads::activeChanged, [&] {
        if (downloads->active().contains(3))
            seen.append(downloads->active().value(3));
    });
    EXPECT_EQ(downloads->enqueue({3}), 1);
    waitIdle();
    EXPECT_EQ(seen, (QList<Downloads::Progress>{{0, 0}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(downloads->lastMessage(),
              (Downloads::Message{3, u"Issue downloaded — readable offline"_s, true}));
    EXPECT_EQ(downloads->version(), 1);

    const QString folder = store.path() + u"/3"_s;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{u"0001.img"_s, u"0002.img"_s, u"0003.img"_s, u"cover.img"_s, u"manifest.json"_s}));
    QFile file(folder + u"/manifest.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(manifest.value("pages"_L1).toArray(),
              (QJsonArray{u"0001.img"_s, u"0002.img"_s, u"0003.img"_s}));
    EXPECT_EQ(manifest.value("cover"_L1).toString(), u"cover.img"_s);
    for (const auto key : {"csrf"_L1, "thumbs"_L1, "saved_pages"_L1, "offline"_L1})
        EXPECT_FALSE(manifest.contains(key)) << key.data();
    EXPECT_EQ(manifest.value("title"_L1).toString(), u"Issue 3"_s);
    EXPECT_TRUE(QFile(folder + u"/0002.img"_s).open(QIODevice::ReadOnly));
    EXPECT_EQ(QImage(folder + u"/0002.img"_s).size(), QSize(40, 60));

    // Read back with the service gone.
    for (QTcpServer* server : service->servers())
        server->close();
    const auto pages = downloads->chapter(3);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->pages,
              (QStringList{folder + u"/0001.img"_s, folder + u"/0002.img"_s, folder + u"/0003.img"_s}));
    EXPECT_EQ(pages->cover, folder + u"/cover.img"_s);
    EXPECT_TRUE(pages->downloaded);
    EXPECT_TRUE(pages->raw.value("offline"_L1).toBool());
    EXPECT_EQ(downloads->count(), 1);
    ASSERT_EQ(downloads->items().size(), 1);
    EXPECT_GT(downloads->items()[0].bytes, 0);
}

// Into an empty store or over an older copy (with a page the new one
// lacks), an issue is stored whole: every page byte for byte as the picture
// cache holds it, under the store's own names, and nothing else beside it;
// each page is reported once it is copied.
TEST_F(DownloadsTest, StoredIssueIsCompleteUnderTheStoresNames) {
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const struct {
        const char* what;
        bool olderCopy;
    } cases[] = {{"into an empty store", false}, {"over an older copy", true}};
    const QString folder = store.path() + u"/4"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        downloads->remove(4);
        if (c.olderCopy) {
            ASSERT_TRUE(QDir().mkpath(folder));
            writeFile(folder + u"/0001.img"_s, "stale");
            writeFile(folder + u"/0009.img"_s, "stale");
            writeFile(folder + u"/manifest.json"_s, R"({"pages":["0001.img","0009.img"]})");
        }
        // The second time every page is already in the picture cache.
        QList<Downloads::Progress> seen;
        const auto watch = QObject::connect(downloads.get(), &Downloads::activeChanged, [&] {
            if (downloads->active().contains(4))
                seen.append(downloads->active().value(4));
        });
        downloadNow(4);
        QObject::disconnect(watch);
        EXPECT_EQ(seen, (QList<Downloads::Progress>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

        EXPECT_EQ(storeEntries(), QStringList{u"4"_s});
        QStringList pages;
        for (int n = 1; n <= 4; ++n)
            pages << Downloads::pageFileName(n);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  (pages + QStringList{u"cover.img"_s, u"manifest.json"_s}));
        for (int n = 1; n <= 4; ++n) {
            const QByteArray cached = bytesOf(images->cacheFile(pageUrl(4, n)));
            ASSERT_FALSE(cached.isEmpty());
            EXPECT_EQ(bytesOf(folder + u'/' + pages[n - 1]), cached) << n;
        }
        EXPECT_EQ(bytesOf(folder + u"/cover.img"_s),
                  bytesOf(images->cacheFile(service->baseUrl().toString() + u"/dl/cover.png"_s)));
        const QJsonObject manifest = QJsonDocument::fromJson(bytesOf(folder + u"/manifest.json"_s)).object();
        EXPECT_EQ(manifest.value("pages"_L1).toArray(), QJsonArray::fromStringList(pages));
        const auto stored = downloads->chapter(4);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->pages.size(), 4);
        EXPECT_EQ(stored->pages.last(), folder + u"/0004.img"_s);
    }
}

TEST_F(DownloadsTest, QueueRulesAndOneIssueAtATime) {
    EXPECT_EQ(downloads->enqueue({5, 5, 0, -3}), 1);
    EXPECT_EQ(downloads->enqueue({5}), 0);
    EXPECT_EQ(downloads->enqueue({2, 4}), 2);
    EXPECT_TRUE(downloads->isActive(4));
    waitIdle();
    EXPECT_EQ(downloads->enqueue({2}), 0); // stored
    EXPECT_EQ(downloads->version(), 3);

    // Each issue's pages all come before the next issue is asked for.
    QStringList order;
    for (const auto& r : service->requests()) {
        if (r.action == u"chapter")
            order << u"chapter "_s + r.params.value(u"chapter_id"_s);
        else if (r.path.startsWith(u"/dl/"_s) && !r.path.contains(u"cover"_s))
            order << r.path.section(u'/', 2, 2);
    }
    EXPECT_EQ(order, (QStringList{u"chapter 5"_s, u"5"_s, u"5"_s, u"5"_s, u"5"_s, u"5"_s, u"chapter 2"_s,
                                  u"2"_s, u"2"_s, u"chapter 4"_s, u"4"_s, u"4"_s, u"4"_s, u"4"_s}));
}

TEST_F(DownloadsTest, FailuresLeaveNothingBehind) {
    // Page 2 of issue 4 never loads, issue 6 has no pages, issue 7 is unknown.
    service->addGet(pagePath(4, 2),
                    [](const QString&, const QUrlQuery&) { return HttpReply::error(500, u"x"_s); });
    noPages.insert(6);
    missing.insert(7);
    QList<Downloads::Message> messages;
    QObject::connect(downloads.get(), &Downloads::lastMessageChanged,
                     [&] { messages.append(*downloads->lastMessage()); });
    const LogCapture log;
    downloads->enqueue({4, 6, 7, 1});
    waitIdle();
    ASSERT_EQ(messages.size(), 4);
    // Each failure leaves its line: the issue, and the page that failed.
    const QStringList failed = log.texts(u"ludora.downloads"_s, QtWarningMsg);
    ASSERT_EQ(failed.size(), 3) << log.all().toStdString();
    for (const auto& [line, id] :
         {std::pair{0, u"chapter_id=4"_s}, {1, u"chapter_id=6"_s}, {2, u"chapter_id=7"_s}})
        EXPECT_TRUE(failed[line].contains(id)) << failed[line].toStdString();
    EXPECT_TRUE(failed[0].contains(u"page 2 didn't download"_s)) << failed[0].toStdString();
    EXPECT_FALSE(log.texts(u"ludora.pictures"_s, QtWarningMsg).isEmpty()) << log.all().toStdString();
    EXPECT_EQ(
        messages[0],
        (Downloads::Message{
            4, u"Download failed: page 2 didn't download: The picture didn't download (500)."_s, false}));
    EXPECT_EQ(
        messages[1].text,
        u"Download failed: No pages are available for this issue yet. Try again after the next catalog update."_s);
    EXPECT_EQ(messages[2].text, u"Download failed: No such issue."_s);
    EXPECT_TRUE(messages[3].ok);
    EXPECT_EQ(downloads->version(), 4);
    EXPECT_EQ(storeEntries(), QStringList{u"1"_s});
    // Three tries of the page, each with the picture cache's own attempts.
}

TEST_F(DownloadsTest, APageThatWouldComeTheSameAgainFailsAtOnce) {
    HttpReply huge;
    huge.contentType = "image/png";
    huge.body = pngBytes(1);
    huge.declaredLength = 50'000'000'000;
    service->addGet(pagePath(2, 1), [&](const QString&, const QUrlQuery&) { return huge; });
    // A retry, by the picture cache or by the download, would wait a minute
    // and outlast the call's 30 s.
    downloads.reset();
    images = std::make_unique<ImageCache>(
        ImageCache::Options{.directory = imageDir.path(), .retryPausesMs = {60'000, 60'000}});
    downloads = std::make_unique<Downloads>(
        Downloads::Options{api.get(), images.get(), store.path(), {60'000, 60'000}});
    EXPECT_EQ(downloadError(2), u"page 1 didn't download: The picture is too large."_s);
    const auto all = service->requests();
    // Qt itself sends a request again when the server closed its kept-alive
    // connection just then; that is not ours.
    EXPECT_LE(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.path == pagePath(2, 1); }),
              2);
    EXPECT_TRUE(storeEntries().isEmpty());
}

TEST_F(DownloadsTest, DiskFaultsSayWhatHappenedAndWhere) {
    const QString full =
        u"The disk is full: Ludora cannot save to its downloads folder ("_s + store.path() + u")."_s;
    const QString locked = u"Ludora cannot write to its downloads folder ("_s + store.path() + u")."_s;
    for (const auto& [error, message] : {std::pair{ENOSPC, full}, std::pair{EROFS, locked}}) {
        SCOPED_TRACE(error);
        auto faulty = std::make_unique<Downloads>(Downloads::Options{
            api.get(), images.get(), store.path(), {1, 1}, [e = error](const QString&, const QString&) {
                return e;
            }});
        const std::optional<ApiError> failure = run(faulty->download(2));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, message);
        EXPECT_TRUE(storeEntries().isEmpty()); // the staging folder is gone
    }

    // A full picture cache: every try of the page stays, and the reason is kept.
    service->clearRequests();
    const QString emptyCache = imageDir.path() + u"/full"_s; // nothing fetched yet
    images = std::make_unique<ImageCache>(ImageCache::Options{
        .directory = emptyCache, .retryPausesMs = {1, 1}, .writeFile = [](const QString&, const QByteArray&) {
            return ENOSPC;
        }});
    downloads = makeDownloads();
    EXPECT_EQ(downloadError(2),
              u"page 1 didn't download: The disk is full: Ludora cannot save to its picture cache ("_s +
                  emptyCache + u")."_s);
    const auto all = service->requests();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.path == pagePath(2, 1); }),
              3 * ImageCache::kAttempts);
}

TEST_F(DownloadsTest, ADownloadsFolderThatCannotBeWrittenIsNamed) {
    // A file where the folder must be stops every user, root too.
    QTemporaryDir parent;
    const QString folder = parent.path() + u"/downloads"_s;
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Downloads blocked(Downloads::Options{api.get(), images.get(), folder, {1, 1}});
    const std::optional<ApiError> failure = run(blocked.download(2));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, u"Ludora cannot write to its downloads folder ("_s + folder + u")."_s);
}

TEST_F(DownloadsTest, ListsPastTheLimitAreRefusedNotCut) {
    // A reply with one page too many: an error, and no page is fetched.
    QJsonArray pages;
    for (int n = 0; n <= 10'000; ++n)
        pages.append(pageUrl(9, 1));
    service->script(u"chapter"_s, HttpReply::json({{u"id"_s, 9}, {u"pages"_s, pages}}));
    EXPECT_EQ(downloadError(9),
              u"The service sent a list of more than 10,000 entries, more than Ludora reads."_s);
    const auto all = service->requests();
    EXPECT_TRUE(
        std::none_of(all.begin(), all.end(), [](const auto& r) { return r.path.startsWith(u"/dl/"_s); }));

    // Stored manifests past the limit, by count and by size, are not read.
    downloadNow(2);
    const QString manifest = store.path() + u"/2/manifest.json"_s;
    for (const int names : {10'001, 1'000'000}) {
        SCOPED_TRACE(names);
        QByteArray text = R"({"id":2,"pages":[)" + QByteArray(R"("0001.img",)").repeated(names);
        text.chop(1);
        text += "]}";
        QFile f(manifest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_FALSE(downloads->chapter(2));
        EXPECT_TRUE(downloads->items().isEmpty());
    }
}

TEST_F(DownloadsTest, LimitOfSixtyAndOfflineReplies) {
    for (qint64 id = 100; id < 160; ++id)
        fakeStored(id);
    ASSERT_EQ(downloads->count(), 60);
    EXPECT_EQ(downloadError(2),
              u"You can keep up to 60 downloaded issues. Remove some in Library → Downloads."_s);
    EXPECT_TRUE(service->requests(u"chapter"_s).isEmpty());
    // One of the sixty may be fetched again; it replaces its folder.
    service->script(u"chapter"_s,
                    HttpReply::json({{u"id"_s, 100}, {u"pages"_s, QJsonArray{pageUrl(100, 1)}}}));
    downloadNow(100);
    EXPECT_TRUE(downloads->chapter(100));
    downloads->remove(159);
    EXPECT_EQ(downloads->count(), 59);
    downloadNow(2);

    // A copy served from the offline cache cannot be downloaded.
    service->script(u"chapter"_s, HttpReply::json({{u"offline"_s, true}, {u"pages"_s, QJsonArray{u"x"_s}}}));
    EXPECT_EQ(downloadError(100), u"Downloading needs an internet connection."_s);
}

TEST_F(DownloadsTest, StoredIssuesAreReadSafely) {
    downloadNow(2);
    const QString folder = store.path() + u"/2"_s;
    auto rewrite = [&](const QJsonObject& manifest) {
        QFile f(folder + u"/manifest.json"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(manifest).toJson());
    };
    const QJsonArray pages{u"0001.img"_s, u"0002.img"_s};
    rewrite({{u"pages"_s, pages}, {u"cover"_s, u"https://example.org/c.jpg"_s}});
    EXPECT_EQ(downloads->chapter(2)->cover, u"https://example.org/c.jpg"_s);
    // Names that would lead out of the issue's folder are refused.
    rewrite({{u"pages"_s, pages}, {u"cover"_s, u"../../../.ssh/id_rsa"_s}});
    EXPECT_EQ(downloads->chapter(2)->cover, QString());
    rewrite({{u"pages"_s, QJsonArray{u"../1/0001.img"_s}}});
    EXPECT_FALSE(downloads->chapter(2));
    rewrite({{u"pages"_s, pages}});
    QFile::remove(folder + u"/0002.img"_s);
    EXPECT_FALSE(downloads->chapter(2));
    EXPECT_TRUE(downloads->items().isEmpty());
    EXPECT_EQ(downloads->count(), 1);
    EXPECT_TRUE(downloads->isDownloaded(2));
}

TEST_F(DownloadsTest, ListingNewestFirstAndRemoval) {
    downloadNow(1);
    downloadNow(2);
    QFile m1(store.path() + u"/1/manifest.json"_s);
    ASSERT_TRUE(m1.open(QIODevice::ReadWrite));
    m1.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    m1.close();
    const auto listed = downloads->items();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].chapter.id, 1);

    // removeAll leaves an issue that is downloading alone.
    HttpReply slow = HttpReply::json({{u"id"_s, 3}, {u"pages"_s, QJsonArray{pageUrl(3, 1)}}});
    slow.delayMs = 300;
    service->script(u"chapter"_s, slow);
    const int before = downloads->version();
    downloads->enqueue({3});
    downloads->removeAll();
    EXPECT_EQ(downloads->version(), before + 1);
    EXPECT_FALSE(downloads->isDownloaded(1));
    EXPECT_FALSE(downloads->isDownloaded(2));
    waitIdle();
    EXPECT_TRUE(downloads->isDownloaded(3));
    downloads->remove(3);
    EXPECT_TRUE(storeEntries().isEmpty());
}

// What a kill leaves: a removal cut short after its folder was set aside
// (some files already gone), and an issue that only misses a page.
TEST_F(DownloadsTest, ARemovalCutShortLeavesNothingThatCounts) {
    downloadNow(2);
    const QString cut = store.path() + u"/5.removing"_s;
    QDir().mkpath(cut);
    for (const char* name : {"manifest.json", "0004.img"}) {
        QFile f(cut + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"pages":["0001.img"]})");
    }
    downloadNow(3);
    ASSERT_TRUE(QFile::remove(store.path() + u"/3/0002.img"_s));

    downloads = makeDownloads();
    EXPECT_FALSE(QFileInfo::exists(cut));
    EXPECT_FALSE(downloads->isDownloaded(5));
    // The issue missing a page stays, unlisted but counted.
    EXPECT_TRUE(downloads->isDownloaded(3));
    EXPECT_EQ(downloads->count(), 2);
    ASSERT_EQ(downloads->items().size(), 1);

    EXPECT_EQ(downloads->enqueue({5}), 1);
    waitIdle();
    EXPECT_EQ(downloads->chapter(5)->pages.size(), 5);

    // Everything that counts can be removed, listed or not.
    downloads->removeAll();
    EXPECT_EQ(downloads->count(), 0);
    EXPECT_TRUE(storeEntries().isEmpty()) << storeEntries().join(u' ').toStdString();
}

// A removal that an earlier one's leftovers stand in the way of still takes
// the issue out of the store.
TEST_F(DownloadsTest, RemovalPastAnEarlierRemovalsLeftovers) {
    downloadNow(4);
    QDir().mkpath(store.path() + u"/4.removing/sub"_s);
    QFile f(store.path() + u"/4.removing/sub/0001.img"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int before = downloads->version();
    downloads->remove(4);
    EXPECT_EQ(downloads->version(), before + 1);
    EXPECT_FALSE(downloads->isDownloaded(4));
    EXPECT_EQ(downloads->count(), 0);
    EXPECT_TRUE(storeEntries().isEmpty()) << storeEntries().join(u' ').toStdString();
}

// Removals say whether anything of an issue is left on disk, and go by the
// folder's own id whatever its manifest claims.
TEST_F(DownloadsTest, RemovalSaysWhatIsLeftAndGoesByTheFolder) {
    QSet<QString> stuck;
    auto options = Downloads::Options{api.get(), images.get(), store.path(), {1, 1}};
    options.removeTree = [&stuck](const QString& folder) {
        return !stuck.contains(QFileInfo(folder).fileName()) && QDir(folder).removeRecursively();
    };
    downloads = std::make_unique<Downloads>(std::move(options));
    downloadNow(2);
    downloadNow(3);
    downloadNow(4);

    // The manifest of 2 claims to be 3: listed as folder 2, removed as 2.
    QFile manifest(store.path() + u"/2/manifest.json"_s);
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    QJsonObject object = QJsonDocument::fromJson(manifest.readAll()).object();
    manifest.close();
    object.insert(u"id"_s, 3);
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifest.write(QJsonDocument(object).toJson());
    manifest.close();
    const auto listed = downloads->items();
    const auto two = std::find_if(listed.cbegin(), listed.cend(), [](const auto& i) { return i.id == 2; });
    ASSERT_NE(two, listed.cend());
    EXPECT_EQ(two->chapter.id, 3);
    EXPECT_TRUE(downloads->remove(two->id));
    EXPECT_FALSE(downloads->isDownloaded(2));
    EXPECT_TRUE(downloads->isDownloaded(3));

    struct Case {
        const char* name;
        QString stuck; // the folder name that cannot be deleted
        bool removed;
    };
    const QList<Case> cases{
        {"set aside, then not deleted", u"3.removing"_s, false},
        {"an issue that is not there", QString(), true},
    };
    for (const Case& c : cases) {
        stuck = {c.stuck};
        const int before = downloads->version();
        EXPECT_EQ(downloads->remove(c.stuck.isEmpty() ? 9 : 3), c.removed) << c.name;
        EXPECT_EQ(downloads->version(), before + 1) << c.name;
    }
    // Taken out of the store all the same: it no longer counts.
    EXPECT_FALSE(downloads->isDownloaded(3));

    // Remove all: false while one is left, the others gone.
    downloadNow(5);
    stuck = {u"5.removing"_s};
    EXPECT_FALSE(downloads->removeAll());
    EXPECT_FALSE(downloads->isDownloaded(4));
    stuck.clear();
    EXPECT_TRUE(downloads->removeAll());
    // The leftovers go with the next removal of their issue.
    EXPECT_TRUE(downloads->remove(3));
    EXPECT_TRUE(downloads->remove(5));
    EXPECT_TRUE(storeEntries().isEmpty()) << storeEntries().join(u' ').toStdString();
}

// A manifest whose time cannot be read is older than any real one, even one
// stamped before 1970 (Qt reads a time of exactly zero as unknown).
TEST_F(DownloadsTest, AnUnreadableSavedDateIsTheDistantPast) {
    const QDateTime past = Downloads::distantPast();
    EXPECT_EQ(past.date(), QDate(1, 1, 1));
    EXPECT_EQ(Downloads::savedAt(store.path() + u"/9/manifest.json"_s), past);

    auto stamp = [&](qint64 id, const QDateTime& time) {
        QFile manifest(store.path() + u'/' + QString::number(id) + u"/manifest.json"_s);
        ASSERT_TRUE(manifest.open(QIODevice::ReadWrite));
        ASSERT_TRUE(manifest.setFileTime(time, QFileDevice::FileModificationTime));
    };
    downloadNow(1);
    downloadNow(2);
    const QDateTime lastDayOf1969 = QDateTime::fromSecsSinceEpoch(-86400);
    stamp(1, QDateTime::fromSecsSinceEpoch(0));
    stamp(2, lastDayOf1969);
    const auto listed = downloads->items();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].chapter.id, 2);
    EXPECT_EQ(listed[0].savedAt, lastDayOf1969);
    EXPECT_EQ(listed[1].savedAt, past);
}

TEST_F(DownloadsTest, SameIssueNeverTwiceAtOnce) {
    auto first = downloads->download(3);
    const std::optional<ApiError> second = run(downloads->download(3));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->message, u"This issue is already downloading."_s);
    EXPECT_FALSE(run(std::move(first)));
    EXPECT_TRUE(downloads->isDownloaded(3));
}

// The background job downloads outside the queue; the queue sees its issue
// as downloading, and waits for it rather than reporting a failure.
TEST_F(DownloadsTest, QueueSeesADownloadRunningOutsideIt) {
    HttpReply slow = HttpReply::json({});
    slow.contentType = "image/png";
    slow.body = pngBytes(10);
    slow.delayMs = 1500; // long enough that the queue reaches issue 3 meanwhile
    service->script(pagePath(3, 1), slow);
    QList<Downloads::Message> messages;
    QObject::connect(downloads.get(), &Downloads::lastMessageChanged,
                     [&] { messages.append(*downloads->lastMessage()); });

    // Started before it is queued: nothing is queued, the issue reads as active.
    auto job = downloads->download(3);
    EXPECT_TRUE(downloads->isActive(3));
    EXPECT_EQ(downloads->enqueue({3}), 0);
    EXPECT_FALSE(run(std::move(job)));
    downloads->finishDownload(3);
    EXPECT_TRUE(messages.isEmpty());
    downloads->remove(3);

    // Queued first, started by the job while the queue works on another issue.
    service->script(pagePath(4, 1), slow);
    EXPECT_EQ(downloads->enqueue({2, 4}), 2);
    job = downloads->download(4);
    EXPECT_FALSE(run(std::move(job)));
    EXPECT_EQ(downloads->active().value(4), (Downloads::Progress{4, 4})) << "the job's progress is kept";
    downloads->finishDownload(4);
    ASSERT_TRUE(waitUntil([&] { return messages.size() >= 2; }, "both issues' messages", 10000));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], (Downloads::Message{2, u"Issue downloaded — readable offline"_s, true}));
    EXPECT_EQ(messages[1], (Downloads::Message{4, u"Issue downloaded — readable offline"_s, true}));
    const auto calls = service->requests(u"chapter"_s);
    EXPECT_EQ(std::count_if(calls.cbegin(), calls.cend(),
                            [](const auto& r) { return r.params.value(u"chapter_id"_s) == u"4"_s; }),
              1)
        << "issue 4 is not fetched twice";
    EXPECT_TRUE(downloads->chapter(4));
}

// The child half of the kill test: downloads issue 10 into the given store
// until the parent kills it.
TEST_F(DownloadsTest, ChildDownloadUntilKilled) {
    const QString target = qEnvironmentVariable("LUDORA_KILL_TEST_STORE");
    if (target.isEmpty())
        GTEST_SKIP() << "run by KilledMidwayLosesNothing";
    Api childApi(
        Api::Options{QUrl(qEnvironmentVariable("LUDORA_KILL_TEST_ENDPOINT")), secrets, cache.path()});
    Downloads child(Downloads::Options{&childApi, images.get(), target, {1, 1}});
    run(child.download(10), 120000);
    ADD_FAILURE() << "the parent should have killed us";
}

TEST_F(DownloadsTest, KilledMidwayLosesNothing) {
    downloadNow(2);
    ASSERT_TRUE(downloads->chapter(2));
    // Page 5 of issue 10 takes far longer than the parent waits.
    HttpReply stall;
    stall.delayMs = 60000;
    service->script(pagePath(10, 5), stall);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LUDORA_KILL_TEST_STORE"_s, store.path());
    env.insert(u"LUDORA_KILL_TEST_ENDPOINT"_s, service->endpoint().toString());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=DownloadsTest.ChildDownloadUntilKilled"_s});
    ASSERT_TRUE(child.waitForStarted());
    const QString staged = store.path() + u"/10.part/0004.img"_s;
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(staged); }, "the child's fourth page", 30000))
        << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();

    auto restarted = makeDownloads();
    EXPECT_FALSE(QFileInfo::exists(store.path() + u"/10.part"_s));
    EXPECT_FALSE(restarted->isDownloaded(10));
    EXPECT_FALSE(restarted->chapter(10));
    ASSERT_EQ(restarted->items().size(), 1);
    EXPECT_EQ(restarted->chapter(2)->pages.size(), 2);
}

TEST(DownloadsPublish, AnInterruptedMoveKeepsThePreviousCopy) {
    QTemporaryDir store;
    const QString old = store.path() + u"/8.old"_s;
    QDir().mkpath(old);
    QFile f(old + u"/manifest.json"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QDir().mkpath(store.path() + u"/8.part"_s);
    Api api(Api::Options{QUrl(u"http://127.0.0.1:9/x"_s), std::make_shared<test::MemorySecretStore>(),
                         store.path()});
    ImageCache images(ImageCache::Options{.directory = store.path() + u"/img"_s});
    Downloads downloads(Downloads::Options{&api, &images, store.path()});
    EXPECT_TRUE(downloads.isDownloaded(8));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(store.path() + u"/8.part"_s));
}

// An issue of the demo catalog, end to end: stored, listed, read with the
// service gone, removed.
TEST_F(DemoFixture, DemoCatalogIssueDownloadsAndOpensOffline) {
    // The user's own downloads folder (under the test's home): the picture
    // cache hands out local pages from there only.
    QTemporaryDir imageDir;
    ImageCache images(ImageCache::Options{.directory = imageDir.path()});
    Downloads downloads(Downloads::Options{api.get(), &images});
    Params params;
    params.insert(u"id"_s, u"1"_s);
    params.insert(u"page"_s, u"1"_s);
    const QJsonObject issues = run(api->call(u"chapters"_s, params));
    const QJsonArray items = issues.value("items"_L1).toArray();
    ASSERT_FALSE(items.isEmpty());
    const qint64 id = items.first().toObject().value("id"_L1).toInteger();

    EXPECT_EQ(downloads.enqueue({id}), 1);
    EXPECT_TRUE(waitUntil([&] { return downloads.active().isEmpty(); }, "the download to end", 30000));
    ASSERT_TRUE(downloads.lastMessage());
    EXPECT_TRUE(downloads.lastMessage()->ok) << downloads.lastMessage()->text.toStdString();
    ASSERT_EQ(downloads.items().size(), 1);

    for (QTcpServer* server : service->servers())
        server->close();
    const auto stored = downloads.chapter(id);
    ASSERT_TRUE(stored);
    ASSERT_FALSE(stored->pages.isEmpty());
    for (const QString& page : stored->pages)
        EXPECT_FALSE(QImage(page).isNull()) << page.toStdString();
    EXPECT_EQ(run(images.file(stored->pages.first())), QFileInfo(stored->pages.first()).canonicalFilePath());

    downloads.remove(id);
    EXPECT_FALSE(downloads.isDownloaded(id));
    EXPECT_TRUE(downloads.items().isEmpty());
}
