// The picture cache against the in-process demo service: local addresses,
// refused schemes, disk hits, shared transfers, the three-slot limit and its
// order, retries, size caps, corrupt replies and the trim.
#include "service/ImageCache.h"
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "service/DownloadsFolder.h"
#include "service/HexString.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cerrno>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::HttpReply;

namespace {

// The same colour and size give the same bytes on each call, so a test can compare a cached file
// with a fresh pngBytes() call instead of keeping the body it sent.
QByteArray pngBytes(QColor colour, QSize size = {8, 8}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

HttpReply picture(const QByteArray& body, int delayMs = 0) {
    HttpReply r;
    r.body = body;
    r.contentType = "image/png";
    r.delayMs = delayMs;
    return r;
}

// The error reply carries an HTML body, so a failed transfer still has bytes that could be stored
// by mistake; tests check that no cache file appears.
HttpReply status(int code) {
    HttpReply r;
    r.status = code;
    r.body = "<html>error</html>";
    r.contentType = "text/html";
    return r;
}

// ReadWrite opens the file without truncating it, so only its time changes. A failed ASSERT here
// returns from this helper only; the calling test runs on, marked as failed.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// One request as the demo service saw it. atMs counts from the fixture's clock, which some tests
// restart together with clearing arrivals, so times are comparable only within one such stretch.
struct Arrival {
    QString path;
    qint64 atMs;
};

// Tests shape the run through options, bodies and handler. options must be set before the first
// cache() call, because the cache is built from them there and kept for the rest of the test.
class ImageCacheTest : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        clock.start();
        // Pictures by path: /img/<name>; the reply of a name can be set per test.
        service->addGet(u"/img/"_s, [this](const QString& path, const QUrlQuery&) {
            arrivals.push_back({path, clock.elapsed()});
            if (handler)
                return handler(path);
            return picture(bodies.value(path, pngBytes(Qt::red)));
        });
        options.directory = folder.path() + u"/images"_s;
        // Two pauses go with three attempts. They are short here so that a test which fails all
        // its attempts still ends quickly; tests that must notice an unwanted retry set 60 s
        // instead.
        options.retryPausesMs = {30, 60};
        // The lambda reads the member at each call, so a test moves the cache's clock forward just
        // by adding to fakeNowMs, with no real waiting.
        options.clockMs = [this] { return fakeNowMs; };
    }

    // Built on first use rather than in SetUp(), which leaves each test room to change options
    // first. A test that needs other options later makes an ImageCache of its own.
    ImageCache& cache() {
        if (!m_cache)
            m_cache = std::make_unique<ImageCache>(options);
        return *m_cache;
    }

    QString url(const QString& name) const { return service->baseUrl().toString() + u"/img/"_s + name; }

    // The 10 s limit is part of the check: with retry pauses of 60 s, one unwanted retry overruns
    // it. If file() succeeds, the test is marked as failed but goes on with a default ApiError.
    ApiError fileError(const QString& address) {
        try {
            run(cache().file(address), 10000);
        } catch (const ApiError& e) {
            return e;
        }
        ADD_FAILURE() << "no error for " << address.toStdString();
        return {};
    }

    // Counts requests as they reached the service, so a resend by Qt inside one attempt counts as
    // well. Only paths under /img/ are included.
    int imageRequests() const {
        const auto all = service->requests();
        return int(std::count_if(all.begin(), all.end(),
                                 [](const auto& r) { return r.path.startsWith(u"/img/"_s); }));
    }

    QTemporaryDir folder;
    ImageCache::Options options;
    QElapsedTimer clock;
    std::vector<Arrival> arrivals;
    QHash<QString, QByteArray> bodies;
    std::function<HttpReply(const QString&)> handler;
    qint64 fakeNowMs = 1'000'000;

private:
    // Declared last, so it is destroyed first: the cache goes while options, clock, fakeNowMs and
    // the temporary folder, which its callbacks and files depend on, still exist.
    std::unique_ptr<ImageCache> m_cache;
};

// Collects the results of several file() calls started together.
struct Outcomes {
    // The test sets this to the number of calls before starting them, since a call may finish
    // before fetchInto() returns and would otherwise count down from zero.
    int pending = 0;
    QStringList files;
    QList<ApiError> errors;
};

// A QCoro task starts running at the call and goes on when the returned task is dropped, so
// callers need not keep it. address and out are taken by value because they must outlive the
// caller's arguments across the co_await; the cache is only a raw pointer.
QCoro::Task<> fetchInto(ImageCache* cache, QString address, std::shared_ptr<Outcomes> out) {
    try {
        out->files.append(co_await cache->file(address));
    } catch (const ApiError& e) {
        out->errors.append(e);
    }
    // Counted down last, after the result is stored, so a test that sees pending reach 0 finds
    // files and errors complete.
    --out->pending;
}

// A time-out marks the test as failed but ends only this helper, so the test's later checks still
// run on whatever has arrived.
void waitAll(const std::shared_ptr<Outcomes>& out, int timeoutMs = 15000) {
    ASSERT_TRUE(waitUntil([&] { return out->pending == 0; }, "the transfers to finish", timeoutMs));
}

} // namespace

TEST_F(ImageCacheTest, LocalAddressesOnlyInsideTheDownloadsFolder) {
    const QString downloads = downloadsFolder();
    QDir().mkpath(downloads + u"/42"_s);
    const QString page = downloads + u"/42/0001.img"_s;
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(Qt::blue));
    f.close();
    // The expected result is the canonical path, with links resolved, because the temporary
    // location itself may be reached through a symbolic link on some systems.
    const QString canonical = QFileInfo(page).canonicalFilePath();

    EXPECT_EQ(run(cache().file(page)), canonical);
    EXPECT_EQ(run(cache().file(u"file://"_s + page)), canonical);
    // URL schemes are case-insensitive, so the upper-case form must work here, and its mixed-case
    // twin must be refused for a file outside the folder further down.
    EXPECT_EQ(run(cache().file(u"FILE://"_s + page)), canonical);

    // A private file elsewhere, and ways of pointing at it from the downloads folder.
    const QString secret = folder.path() + u"/id_rsa"_s;
    QFile s(secret);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("secret");
    s.close();
    // The link lies inside the downloads folder but its target does not, so a check of the path's
    // text alone would let it through.
    ASSERT_TRUE(QFile::link(secret, downloads + u"/42/0002.img"_s));
    // The text starts with the downloads folder, yet its '..' steps lead out of it. Steps above
    // the root stay at the root, so there may be more of them than the folder is deep.
    const QString relativeEscape = downloads + u"/42/../../../../../../../.."_s + secret;

    // One message serves files that don't exist, files that exist elsewhere, the linked file and
    // plain folders, so the answer doesn't tell a caller whether an outside path exists.
    const QString missing = u"Downloaded page is missing."_s;
    const QStringList refused{downloads + u"/42/0003.img"_s,
                              u"file://"_s + downloads + u"/9/cover.img"_s,
                              secret,
                              u"file://"_s + secret,
                              u"File://"_s + secret,
                              downloads + u"/42/0002.img"_s,
                              relativeEscape,
                              downloads,
                              u"/"_s};
    for (const QString& address : refused) {
        SCOPED_TRACE(address.toStdString());
        const ApiError e = fileError(address);
        EXPECT_EQ(e.message, missing);
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(imageRequests(), 0);
    EXPECT_TRUE(QDir(options.directory).isEmpty()); // nothing copied into the cache
}

TEST_F(ImageCacheTest, OnlyHttpAddressesReachTheNetworkAndWithoutPause) {
    options.retryPausesMs = {60'000, 60'000}; // a pause would make run() time out
    // Besides foreign schemes the list holds an empty string, an http address without a host and a
    // relative path. They all end in the same error, with status 0 because no reply was received.
    for (const QString& address :
         {QString(), u"qrc:/icons/logo.svg"_s, u"data:image/png;base64,iVBORw0KGgo="_s,
          u"ftp://example.com/a.png"_s, u"javascript:alert(1)"_s, u"http://"_s, u"img/a.png"_s}) {
        SCOPED_TRACE(address.toStdString());
        const ApiError e = fileError(address);
        EXPECT_EQ(e.message, u"No picture address."_s);
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(imageRequests(), 0);
}

TEST_F(ImageCacheTest, DownloadsOnceThenServesTheFileAndMarksItUsed) {
    const QByteArray body = pngBytes(Qt::green);
    bodies.insert(u"/img/cover.png"_s, body);
    const QString address = url(u"cover.png"_s);

    const QString file = run(cache().file(address));
    // The file name is the SHA-256 of the whole address in hex, so it has a fixed form with no
    // characters of the address in it, and the same address finds its file again.
    EXPECT_EQ(file, options.directory + u'/' + sha256Hex(address.toUtf8()));
    EXPECT_EQ(file, cache().cacheFile(address));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), body); // the reply's bytes as received
    ASSERT_EQ(imageRequests(), 1);
    const auto req = service->requests().back();
    EXPECT_EQ(req.headers.value("user-agent"), "LudoraMac/2.7.0");
    EXPECT_FALSE(req.headers.contains("cookie"));

    // Three days back makes the touch visible: the later check wants a time after old plus two
    // days, which is yesterday. A file marked as used just now passes, an untouched one fails.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    setModified(file, old);
    EXPECT_EQ(run(cache().file(address)), file);
    EXPECT_EQ(imageRequests(), 1);
    EXPECT_GT(QFileInfo(file).lastModified(), old.addDays(2));

    // A file of length 0 is a miss.
    QFile(file).resize(0);
    EXPECT_EQ(run(cache().file(address)), file);
    // The emptied file was not served: a second request went out and the full body is back under
    // the same name.
    EXPECT_EQ(imageRequests(), 2);
    EXPECT_EQ(QFileInfo(file).size(), body.size());
}

// A file already on disk is answered by the call itself, so a thread pool
// busy with decodes never holds it up; a miss still writes off the caller's
// thread and finishes once the pool is free.
TEST_F(ImageCacheTest, AHitIsAnsweredWithoutThePool) {
    const QString cached = url(u"cached.png"_s);
    const QString fresh = url(u"fresh.png"_s);
    run(cache().file(cached));

    auto hit = std::make_shared<Outcomes>();
    auto miss = std::make_shared<Outcomes>();
    // Both flags are taken while the pool is blocked and checked after the inner block, since the
    // miss can finish only once the pool is released.
    bool answeredAtOnce = false;
    bool missWaited = false;
    {
        BusyGlobalPool busy;
        ASSERT_TRUE(busy.started) << "the pool's threads did not all start";
        hit->pending = 1;
        fetchInto(&cache(), cached, hit);
        // fetchInto() runs until its first suspension, so pending is already 0 here only if file()
        // answered the hit without suspending. No event loop has run in between.
        answeredAtOnce = hit->pending == 0;
        miss->pending = 1;
        // The count is taken before the miss starts, as the download of the cached picture is
        // already in it; the wait below then looks for one more request.
        const int asked = imageRequests();
        fetchInto(&cache(), fresh, miss);
        // Only the write is left once the file has come.
        ASSERT_TRUE(waitUntil([&] { return imageRequests() > asked; }, "the miss's request"));
        ASSERT_TRUE(settleTransfers({&cache()}));
        missWaited = miss->pending == 1;
    }

    EXPECT_TRUE(answeredAtOnce);
    EXPECT_EQ(hit->files, QStringList{cache().cacheFile(cached)});
    EXPECT_TRUE(missWaited) << "a miss was written without the pool";
    waitAll(miss);
    EXPECT_EQ(miss->files, QStringList{cache().cacheFile(fresh)});
}

TEST_F(ImageCacheTest, CallersOfOneAddressShareOneTransferAndItsOutcome) {
    bodies.insert(u"/img/slow.png"_s, pngBytes(Qt::cyan));
    // The 200 ms delay keeps the first transfer running while the second and third calls come in,
    // so they have a transfer to join.
    handler = [this](const QString& path) { return picture(bodies.value(path), 200); };
    auto out = std::make_shared<Outcomes>();
    out->pending = 3;
    for (int i = 0; i < 3; ++i)
        fetchInto(&cache(), url(u"slow.png"_s), out);
    waitAll(out);
    EXPECT_EQ(imageRequests(), 1);
    ASSERT_EQ(out->files.size(), 3);
    EXPECT_EQ(out->files.count(out->files[0]), 3);

    // The same error for all, after one series of attempts.
    handler = [](const QString&) { return status(404); };
    auto failing = std::make_shared<Outcomes>();
    failing->pending = 2;
    fetchInto(&cache(), url(u"gone.png"_s), failing);
    fetchInto(&cache(), url(u"gone.png"_s), failing);
    waitAll(failing);
    ASSERT_EQ(failing->errors.size(), 2);
    EXPECT_EQ(failing->errors[0], failing->errors[1]);
    EXPECT_EQ(failing->errors[0], ApiError(u"The picture didn't download (404)."_s, 404));
    // One request from the slow picture plus one series of three attempts makes 4. Two separate
    // series for the two callers would have made 7.
    EXPECT_EQ(imageRequests(), 1 + ImageCache::kAttempts);

    // A failed address is tried afresh by the next request.
    handler = nullptr;
    // With handler cleared, the address gets the default red picture, so this passes only if the
    // earlier failure was not remembered.
    EXPECT_NO_THROW(run(cache().file(url(u"gone.png"_s))));
}

TEST_F(ImageCacheTest, AtMostThreeTransfersAndWaitersStartInOrder) {
    // a ends first, freeing a slot for d; b and c end later and free one for e.
    const QHash<QString, int> delays{
        {u"/img/a"_s, 60}, {u"/img/b"_s, 400}, {u"/img/c"_s, 400}, {u"/img/d"_s, 400}, {u"/img/e"_s, 0}};
    handler = [&](const QString& path) { return picture(pngBytes(Qt::red), delays.value(path)); };
    int most = 0;
    // The highest count is taken at each change signal, so a short overshoot between two polls is
    // seen as well.
    QObject::connect(&cache(), &ImageCache::transfersChanged,
                     [&] { most = std::max(most, cache().runningTransfers()); });

    auto out = std::make_shared<Outcomes>();
    out->pending = 5;
    // Each asks for a slot after its disk look-up, so they are started one by
    // one to fix the order in which they ask.
    int started = 0;
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}) {
        fetchInto(&cache(), url(name), out);
        ++started;
        ASSERT_TRUE(
            waitUntil([&] { return cache().runningTransfers() + cache().waitingTransfers() >= started; },
                      "the transfer to be taken in"));
    }
    EXPECT_EQ(cache().runningTransfers(), 3);
    EXPECT_EQ(cache().waitingTransfers(), 2);
    waitAll(out);
    EXPECT_EQ(out->files.size(), 5);
    EXPECT_EQ(most, ImageCache::kMaxTransfers);
    EXPECT_EQ(cache().runningTransfers(), 0);

    // Must be an ASSERT, because the checks below index arrivals[3] and arrivals[4].
    ASSERT_EQ(arrivals.size(), 5u);
    QHash<QString, qint64> at;
    for (const Arrival& a : arrivals)
        at.insert(a.path, a.atMs);
    // d waits for a's slot, e for the next one, which only b or c free.
    EXPECT_GE(at[u"/img/d"_s], at[u"/img/a"_s] + 50);
    // d should come about 60 ms after the start, when a ends. Had it waited for b, it would come
    // about 400 ms after b, beyond this bound of 300.
    EXPECT_LT(at[u"/img/d"_s], at[u"/img/b"_s] + 300);
    // b and c hold their slots for 400 ms; 350 leaves 50 ms of tolerance. d cannot free a slot
    // sooner, since it starts about 60 ms in and takes 400 ms itself.
    EXPECT_GE(at[u"/img/e"_s], std::min(at[u"/img/b"_s], at[u"/img/c"_s]) + 350);
    EXPECT_EQ(arrivals[3].path, u"/img/d"_s);
    EXPECT_EQ(arrivals[4].path, u"/img/e"_s);
}

// A cache destroyed while it works ends every wait: the transfers that run,
// those still waiting for a slot and one pausing before its next attempt all
// fail as stopped, none is left suspended (and so kept in memory) for good.
TEST_F(ImageCacheTest, DestroyingTheCacheEndsTransfersRunningOrWaiting) {
    // A pause of 60 s keeps the first address between two attempts for the rest of the test.
    options.retryPausesMs = {60'000, 60'000};
    handler = [](const QString& path) {
        return path == u"/img/pausing"_s ? status(500) : picture(pngBytes(Qt::red), 3000);
    };
    // A cache of the test's own, so that it can be destroyed in the middle of its work while the
    // fixture stays intact.
    auto own = std::make_unique<ImageCache>(options);
    auto out = std::make_shared<Outcomes>();
    out->pending = 6;
    fetchInto(own.get(), url(u"pausing"_s), out);
    // One arrival and no running transfer means the address is in its pause, and that a pause
    // holds no slot. The five calls that follow can then fill all three slots and leave two
    // waiting.
    ASSERT_TRUE(waitUntil([&] { return arrivals.size() == 1 && own->runningTransfers() == 0; },
                          "the first attempt to fail"));
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        fetchInto(own.get(), url(name), out);
    ASSERT_TRUE(waitUntil([&] { return own->runningTransfers() == 3 && own->waitingTransfers() == 2; },
                          "three transfers running and two waiting"));
    own.reset();
    ASSERT_TRUE(waitUntil([&] { return out->pending == 0; }, "every file() to end"));
    EXPECT_TRUE(out->files.isEmpty());
    // Six errors: one from the pause, three from running transfers and two from the queue.
    ASSERT_EQ(out->errors.size(), 6);
    for (const ApiError& e : out->errors)
        EXPECT_EQ(e, ApiError(u"The picture download was stopped."_s, 0));
}

TEST_F(ImageCacheTest, SlotsStayWithinLimitsWhateverFails) {
    options.maxPictureBytes = 4096;
    int most = 0, least = 0;
    handler = [&](const QString& path) {
        // The name follows the five characters of "/img/", so "/img/7" gives 7. That number picks
        // both the delay (7 % 4 = 3, so 30 ms) and the kind of reply (7 % 5 = 2, truncated), which
        // mixes the order in which transfers end.
        const int n = path.mid(5).toInt();
        HttpReply r = picture(pngBytes(Qt::red), 10 * (n % 4));
        switch (n % 5) {
        case 0:
            r.drop = true;
            break;
        case 1:
            r.status = 500;
            break;
        case 2:
            r.truncate = true;
            break;
        case 3:
            // Declares 1 MiB against the 4096-byte cap, while the body itself is the small
            // picture.
            r.declaredLength = 1 << 20;
            break;
        default:
            break;
        }
        return r;
    };
    QObject::connect(&cache(), &ImageCache::transfersChanged, [&] {
        most = std::max(most, cache().runningTransfers());
        // A count below zero would mean that some way of failing gives its slot back twice; a slot
        // not given back shows in the final check for 0 running.
        least = std::min(least, cache().runningTransfers());
    });
    auto out = std::make_shared<Outcomes>();
    out->pending = 12;
    for (int i = 0; i < 12; ++i)
        fetchInto(&cache(), url(QString::number(i)), out);
    waitAll(out, 30000);
    EXPECT_LE(most, ImageCache::kMaxTransfers);
    EXPECT_GE(least, 0);
    EXPECT_EQ(cache().runningTransfers(), 0);
    EXPECT_EQ(cache().waitingTransfers(), 0);
    // Each call ends exactly once, as a file or as an error. Only 4 and 9 get a good reply, so
    // errors are certain.
    EXPECT_EQ(out->files.size() + out->errors.size(), 12);
    EXPECT_FALSE(out->errors.isEmpty());
    // Failed transfers leave nothing behind, not even a temporary file.
    for (const QString& name : QDir(options.directory).entryList(QDir::Files))
        EXPECT_TRUE(ImageCache::isCacheFileName(name)) << name.toStdString();
    // Together with the name check this ties the folder to the results: one file for each success
    // and none for a failure.
    EXPECT_EQ(QDir(options.directory).entryList(QDir::Files).size(), out->files.size());
}

TEST_F(ImageCacheTest, RetriesServerErrorsAndDroppedConnections) {
    // Two scripted failures use up both pauses; the third and last attempt gets the normal
    // picture, hence 3 requests.
    service->script(u"/img/flaky.png"_s, status(500));
    service->script(u"/img/flaky.png"_s, status(503));
    EXPECT_NO_THROW(run(cache().file(url(u"flaky.png"_s))));
    EXPECT_EQ(imageRequests(), 3);

    // Dropped during the first attempt (Qt itself resends once at once), served
    // after the pause.
    options.retryPausesMs = {300, 300};
    // The fixture's cache already exists with the short pauses, so the longer ones need a new
    // cache.
    auto other = std::make_unique<ImageCache>(options);
    arrivals.clear();
    clock.restart();
    handler = [this](const QString&) {
        HttpReply r = picture(pngBytes(Qt::yellow));
        // The window of 150 ms covers the first attempt and Qt's immediate resend. The next
        // attempt comes after the 300 ms pause and falls outside it.
        r.drop = clock.elapsed() < 150;
        return r;
    };
    EXPECT_NO_THROW(run(other->file(url(u"dropped.png"_s))));
    ASSERT_GE(arrivals.size(), 2u);
    EXPECT_GE(arrivals.back().atMs, 250);

    // Dropped every time: the transport's own error, after three attempts.
    arrivals.clear();
    clock.restart();
    handler = [](const QString&) {
        HttpReply r;
        r.drop = true;
        return r;
    };
    QElapsedTimer t;
    t.start();
    ApiError e;
    try {
        run(other->file(url(u"down.png"_s)));
    } catch (const ApiError& error) {
        e = error;
    }
    EXPECT_EQ(e.status, 0);
    EXPECT_FALSE(e.message.isEmpty());
    // Two pauses of 300 ms make 600; the bound leaves 50 ms of tolerance.
    EXPECT_GE(t.elapsed(), 550); // two pauses
    EXPECT_FALSE(QFile::exists(other->cacheFile(url(u"down.png"_s))));
}

TEST_F(ImageCacheTest, FailedAttemptsGiveTheLastError) {
    HttpReply empty = picture({});
    // A sign-in page sent with status 200, as public networks do. The status alone would pass it,
    // so the content has to be judged.
    HttpReply html = picture("<!doctype html><title>Sign in to the Wi-Fi</title>");
    html.contentType = "text/html";
    HttpReply truncated = picture(pngBytes(Qt::blue, {64, 64}));
    truncated.truncate = true;
    // The last two cases have status 200 and still fail: the error reports the reply's own status,
    // so 200 in a message means the server answered but sent no usable picture.
    struct Case {
        const char* name;
        HttpReply reply;
        QString message;
        int status;
    } cases[] = {
        {"not found", status(404), u"The picture didn't download (404)."_s, 404},
        {"server error", status(500), u"The picture didn't download (500)."_s, 500},
        {"empty body", empty, u"The picture didn't download (200)."_s, 200},
        {"not a picture", html, u"The picture didn't download (200)."_s, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRequests();
        handler = [&](const QString&) { return c.reply; };
        // Spaces become hyphens to give a plain path, and each case gets an address and a cache
        // file of its own.
        const QString address = url(QString::fromLatin1(c.name).replace(u' ', u'-'));
        EXPECT_EQ(fileError(address), ApiError(c.message, c.status));
        EXPECT_EQ(imageRequests(), ImageCache::kAttempts);
        EXPECT_FALSE(QFile::exists(cache().cacheFile(address)));
    }

    // Half a body under a full Content-Length never lands in the cache.
    handler = [&](const QString&) { return truncated; };
    const ApiError e = fileError(url(u"half.png"_s));
    // The text comes from the transport, so only its presence is checked.
    EXPECT_FALSE(e.message.isEmpty());
    EXPECT_FALSE(QFile::exists(cache().cacheFile(url(u"half.png"_s))));
}

TEST_F(ImageCacheTest, RefusesPicturesOverTheSizeCap) {
    options.maxPictureBytes = 1000;
    HttpReply huge = picture(pngBytes(Qt::red));
    // The declared length is beyond what 32 bits can hold, so it would be misread if narrowed to
    // an int. The body sent is tiny; the refusal has to come from the declared length.
    huge.declaredLength = 50'000'000'000;
    handler = [&](const QString&) { return huge; };
    service->clearRequests();
    EXPECT_EQ(fileError(url(u"huge.png"_s)), ApiError(u"The picture is too large."_s, 200));
    // The same bytes would come again: no retry. Qt may send the one attempt
    // twice when the server closed its kept-alive connection at that moment.
    EXPECT_LE(imageRequests(), 2);

    // The 2000 filler bytes alone exceed the cap of 1000, however small the 300 by 300 picture
    // compresses.
    handler = [&](const QString&) { return picture(pngBytes(Qt::red, {300, 300}) + QByteArray(2000, 'x')); };
    EXPECT_EQ(fileError(url(u"big.png"_s)).message, u"The picture is too large."_s);
    EXPECT_FALSE(QFile::exists(cache().cacheFile(url(u"big.png"_s))));
}

TEST_F(ImageCacheTest, AnEndlessBodyWithoutLengthIsCutAtTheCap) {
    // A server that declares nothing and never stops sending.
    QTcpServer endless;
    ASSERT_TRUE(endless.listen(QHostAddress::LocalHost));
    qint64 sent = 0;
    QObject::connect(&endless, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = endless.nextPendingConnection();
        // Without Content-Length and with "Connection: close" the body ends only when the
        // connection does, so the client can't know the size beforehand. The PNG signature comes
        // first, so the start looks like a picture.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n\x89PNG\r\n\x1A\n");
        // The timer belongs to the socket and stops with it, so the pump cannot write to a socket
        // that has been deleted.
        auto* pump = new QTimer(socket);
        QObject::connect(pump, &QTimer::timeout, socket, [socket, &sent] {
            // More is queued only while less than 64 KiB is unsent. This keeps memory bounded and
            // makes sent follow what the client really takes.
            if (socket->bytesToWrite() < (1 << 16)) {
                socket->write(QByteArray(1 << 14, 'x'));
                sent += 1 << 14;
            }
        });
        pump->start(1);
    });
    options.maxPictureBytes = 1 << 20;
    const QString address = u"http://127.0.0.1:%1/stream.png"_s.arg(endless.serverPort());
    EXPECT_EQ(fileError(address).message, u"The picture is too large."_s);
    // sent also counts bytes still in socket buffers, so the limit is 16 MiB rather than the 1 MiB
    // cap.
    EXPECT_LT(sent, 16 << 20); // stopped soon after the cap, not at the end of the run
    EXPECT_FALSE(QFile::exists(cache().cacheFile(address)));
}

TEST_F(ImageCacheTest, RedirectsNeverLeadOutsideTheWeb) {
    handler = [](const QString&) {
        HttpReply r = status(302);
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray("file:///etc/passwd")));
        return r;
    };
    const ApiError e = fileError(url(u"moved.png"_s));
    EXPECT_FALSE(e.message.isEmpty());
    EXPECT_FALSE(QFile::exists(cache().cacheFile(url(u"moved.png"_s))));
}

TEST_F(ImageCacheTest, RepliesThatWouldComeTheSameAgainFailAtOnce) {
    options.retryPausesMs = {60'000, 60'000}; // a retry would make fileError() time out
    options.maxPictureBytes = 1 << 20;
    const auto redirect = [](const char* to) {
        HttpReply r = status(302);
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray(to)));
        return r;
    };
    HttpReply overCap = picture(pngBytes(Qt::red));
    overCap.declaredLength = 50'000'000;
    // qCompress() puts a 4-byte length before the zlib data; mid(4) removes it and leaves what the
    // "deflate" encoding expects. 16 MiB of zeros pack into some 16 KiB, far below the 1 MiB cap,
    // so the size shows only while unpacking.
    HttpReply bomb = picture(qCompress(QByteArray(16 << 20, '\0'), 9).mid(4));
    bomb.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    HttpReply flood = picture(pngBytes(Qt::red));
    for (int i = 0; i < 300; ++i)
        flood.headers.append(qMakePair(QByteArray("Set-Cookie"), "c" + QByteArray::number(i) + "=v"));
    flood.keepOpen = true; // Qt would wait for the close

    const QString away = u"The picture's address led away from the web (http and https only)."_s;
    // The status stays that of the reply which caused the refusal: 302 for the redirects, 200 for
    // the others.
    struct Case {
        const char* name;
        HttpReply reply;
        QString message;
        int status;
    } cases[] = {
        {"to file", redirect("file:///etc/passwd"), away, 302},
        {"to ftp", redirect("ftp://example.com/a.png"), away, 302},
        {"to data", redirect("data:image/png;base64,iVBORw0KGgo="), away, 302},
        {"to qrc", redirect("qrc:/icons/logo.svg"), away, 302},
        {"over the cap", overCap, u"The picture is too large."_s, 200},
        {"unpacks too large", bomb, u"The picture could not be unpacked: it is damaged or too large."_s, 200},
        {"header flood", flood, u"The picture's server sent more headers than Ludora reads."_s, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRequests();
        handler = [&](const QString&) { return c.reply; };
        const QString address = url(QString::fromLatin1(c.name).replace(u' ', u'-'));
        const ApiError e = fileError(address);
        EXPECT_EQ(e, ApiError(c.message, c.status));
        EXPECT_FALSE(e.retryable);
        // One attempt; Qt may send it twice when the server closed its
        // kept-alive connection at that moment.
        EXPECT_LE(imageRequests(), 2);
        EXPECT_FALSE(QFile::exists(cache().cacheFile(address)));
    }
}

TEST_F(ImageCacheTest, EachAttemptHasADeadlineLongerForDownloads) {
    // A byte every 10 ms keeps the inactivity time-out waiting for ever.
    options.requestTimeoutMs = 5000;
    // At one byte per 10 ms, 150 ms is enough for about 15 bytes. Even the smallest PNG has more
    // than 50, so no attempt can finish within this deadline.
    options.pictureDeadlineMs = 150;
    options.downloadPageDeadlineMs = 20'000;
    handler = [](const QString&) {
        HttpReply r = picture(pngBytes(Qt::red));
        r.dripMs = 10;
        return r;
    };
    const ApiError e = fileError(url(u"drip.png"_s));
    EXPECT_EQ(e.status, 0); // as a time-out fails
    EXPECT_TRUE(e.retryable);
    EXPECT_EQ(imageRequests(), ImageCache::kAttempts); // and is retried as one

    service->clearRequests();
    // The same slow reply now succeeds, because a download gets the 20 s deadline. The test waits
    // 25 s, longer than that, so a missed deadline would show as the cache's own error.
    const QString page = run(cache().file(url(u"page.png"_s), ImageCache::Purpose::Download), 25'000);
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pngBytes(Qt::red));
    EXPECT_EQ(imageRequests(), 1);
}

TEST_F(ImageCacheTest, DiskFaultsSayWhatHappenedAndWhereAndAreRetried) {
    struct Case {
        int error;
        QString message;
    } cases[] = {
        {ENOSPC,
         u"The disk is full: Ludora cannot save to its picture cache ("_s + options.directory + u")."_s},
        {EROFS, u"Ludora cannot write to its picture cache ("_s + options.directory + u")."_s},
        {EACCES, u"Ludora cannot write to its picture cache ("_s + options.directory + u")."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        service->clearRequests();
        ImageCache::Options faulty = options;
        faulty.writeFile = [&](const QString&, const QByteArray&) { return c.error; };
        ImageCache failing(faulty);
        ApiError e;
        try {
            run(failing.file(url(u"full.png"_s)));
            ADD_FAILURE();
        } catch (const ApiError& error) {
            e = error;
        }
        EXPECT_EQ(e, ApiError(c.message, 0));
        // A failed write repeats the whole attempt, with a new request each time.
        EXPECT_EQ(imageRequests(), ImageCache::kAttempts); // a disk may have room again
    }
}

TEST_F(ImageCacheTest, ACacheFolderThatCannotBeWrittenIsNamed) {
    // A file where the folder must be stops every user, root too.
    QTemporaryDir parent;
    options.directory = parent.path() + u"/images"_s;
    QFile blocker(options.directory);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(fileError(url(u"locked.png"_s)).message,
              u"Ludora cannot write to its picture cache ("_s + options.directory + u")."_s);
}

TEST_F(ImageCacheTest, PausesBetweenAttemptsComeInTheirOrder) {
    // Pins the default pauses, since the tests replace them with their own.
    EXPECT_EQ(ImageCache::Options{}.retryPausesMs, (std::array<int, 2>{1500, 4000}));
    // Short pauses of the same shape: each attempt waits at least its pause
    // (a lower bound only, so a slow machine cannot fail it).
    options.retryPausesMs = {150, 400};
    // A 404 is retried like a server error, so it serves to use up all three attempts.
    handler = [](const QString&) { return status(404); };
    fileError(url(u"missing.png"_s));
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_GE(arrivals[1].atMs - arrivals[0].atMs, 150);
    EXPECT_GE(arrivals[2].atMs - arrivals[1].atMs, 400);
}

TEST_F(ImageCacheTest, TrimKeepsTheMostRecentlyUsedFiles) {
    // Nine sparse files of just under 100 MiB, oldest first, plus a temporary file.
    QDir().mkpath(options.directory);
    const QDateTime base = QDateTime::currentDateTime().addDays(-30);
    QStringList names;
    for (int i = 0; i < 9; ++i) {
        const QString name = sha256Hex(QByteArray::number(i));
        names << name;
        QFile f(options.directory + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Six files must fit under 629,145,600 bytes with the new picture. At a full 100 MiB each
        // they would fill it exactly; 4096 bytes less each leaves 24,576 bytes for the picture.
        ASSERT_TRUE(f.resize((100ll << 20) - 4096));
        f.close();
        // File i was used i hours after base, file 2 at 100 hours. From the oldest the order is 0,
        // 1, 3, 4, 5, 6, 7, 8, 2, so the trim takes 0, 1 and 3, which tells order of use from
        // order of creation.
        setModified(f.fileName(), base.addSecs(qint64(3600) * (i == 2 ? 100 : i))); // file 2 used recently
    }
    QFile temp(options.directory + u"/"_s + names[0] + u".a1b2c3"_s);
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.write("partial");
    temp.close();
    // Older than all the others, so a trim that went by age alone would take it first; it must
    // still be there afterwards.
    setModified(temp.fileName(), base.addDays(-1));

    run(cache().file(url(u"new.png"_s))); // the first download after start trims
    const auto remaining = [&] {
        QStringList left;
        for (const QString& n : names)
            if (QFile::exists(options.directory + u'/' + n))
                left << n;
        return left;
    };
    // 900 MiB plus the new file: the three oldest go, leaving at most 629,145,600 bytes.
    EXPECT_EQ(remaining(), (QStringList{names[2], names[4], names[5], names[6], names[7], names[8]}));
    // diskBytes() counts the temporary file too, so its size is taken off before the comparison.
    EXPECT_LE(cache().diskBytes() - temp.size(), 629'145'600);
    EXPECT_TRUE(temp.exists());

    // Another download 60 s later does not trim, even past the limit; after 121 s it does.
    for (int i = 0; i < 3; ++i) {
        // Hashed names make these count as cache files. Three times 100 MiB on top of the roughly
        // 600 MiB left by the trim puts the folder past the limit again.
        QFile f(options.directory + u'/' + sha256Hex("more" + QByteArray::number(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(100ll << 20));
    }
    fakeNowMs += 60'000;
    run(cache().file(url(u"second.png"_s)));
    EXPECT_GT(cache().diskBytes(), ImageCache::kDiskLimitBytes);
    run(cache().file(url(u"second.png"_s))); // a disk hit never trims
    EXPECT_GT(cache().diskBytes(), ImageCache::kDiskLimitBytes);
    // 60 s plus 61 s makes 121 s since the first trim, counted on the fake clock.
    fakeNowMs += 61'000;
    run(cache().file(url(u"third.png"_s)));
    // The 1000 bytes of tolerance cover the 7-byte temporary file, which is still there and
    // counted.
    EXPECT_LE(cache().diskBytes(), 629'145'600 + 1000);
}

TEST_F(ImageCacheTest, SizesOfFoldersAndTheCache) {
    const QString missing = folder.path() + u"/nothing"_s;
    EXPECT_EQ(folderSize(missing), 0);
    EXPECT_EQ(cache().diskBytes(), 0);
    EXPECT_TRUE(QFileInfo(options.directory).isDir()); // created empty

    const QString tree = folder.path() + u"/tree"_s;
    QDir().mkpath(tree + u"/a/.hidden"_s);
    const auto write = [](const QString& path, qsizetype n) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(n, 'x'));
    };
    write(tree + u"/top"_s, 10);
    write(tree + u"/a/mid"_s, 200);
    // Both the folder and the file are hidden, so the total of 10 + 200 + 3000 = 3210 is reached
    // only if hidden entries are included at every depth.
    write(tree + u"/a/.hidden/.deep"_s, 3000);
    EXPECT_EQ(folderSize(tree), 3210);

    run(cache().file(url(u"x.png"_s)));
    QDir().mkpath(options.directory + u"/sub"_s);
    write(options.directory + u"/sub/ignored"_s, 5000);
    EXPECT_EQ(cache().diskBytes(), pngBytes(Qt::red).size()); // subfolders are not entered
    // clear() reaches further than diskBytes(): it removes the subfolder whose 5000 bytes were not
    // in the count.
    cache().clear();
    EXPECT_FALSE(QFileInfo::exists(options.directory + u"/sub"_s));
    EXPECT_EQ(cache().diskBytes(), 0);
}
