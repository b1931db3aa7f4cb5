#include "service/ImageCache.h"

#include "service/ApiError.h"
#include "service/BoundedReader.h"
#include "service/DiskWrites.h"
#include "service/DownloadsFolder.h"
#include "service/HexString.h"
#include "service/Logging.h"
#include "service/SharedInstances.h"
#include "service/SharedOutcome.h"
#include "service/SignalOrGone.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

const QString kMissing = u"Downloaded page is missing."_s;
const QString kNoAddress = u"No picture address."_s;
const QString kTooLarge = u"The picture is too large."_s;
const QString kStopped = u"The picture download was stopped."_s;
const QString kNotUnpacked = u"The picture could not be unpacked: it is damaged or too large."_s;
const QString kTooManyHeaders = u"The picture's server sent more headers than Ludora reads."_s;
const QString kRedirectedAway = u"The picture's address led away from the web (http and https only)."_s;

QString didNotDownload(int status) {
    return u"The picture didn't download ("_s + QString::number(status) + u")."_s;
}

// Picture hosts get no cookies of ours and keep none of theirs.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

bool isLocalAddress(const QString& address) {
    // Case-insensitive: "File:///x" names a local file just as "file:///x" does.
    return address.startsWith(u'/') || address.startsWith("file:"_L1, Qt::CaseInsensitive);
}

QString localPathOf(const QString& address) {
    if (address.startsWith(u'/'))
        return address;
    const QUrl url(address);
    if (url.isValid() && url.isLocalFile())
        return url.toLocalFile();
    return address.startsWith("file://"_L1, Qt::CaseInsensitive) ? address.mid(7) : QString();
}

// Only http and https reach the network: Qt would serve file: and qrc:
// addresses itself.
std::optional<QUrl> networkAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != "http"_L1 && scheme != "https"_L1)
        return std::nullopt;
    return url;
}

// A transport failure, as opposed to an HTTP status Qt also reports as an error.
bool isTransportError(QNetworkReply::NetworkError error) {
    using E = QNetworkReply;
    if (error == E::NoError)
        return false;
    if (error >= E::ContentAccessDenied && error <= E::UnknownContentError)
        return false;
    if (error >= E::InternalServerError && error <= E::UnknownServerError)
        return false;
    return error != E::ProtocolInvalidOperationError;
}

// The first bytes of a picture format we decode. Anything else (an error
// page sent with status 200, a half-written upload) is not kept.
bool looksLikePicture(const QByteArray& body) {
    const auto starts = [&](const char* magic, qsizetype length, qsizetype at = 0) {
        return body.size() >= at + length && std::equal(magic, magic + length, body.constData() + at);
    };
    return starts("\xFF\xD8\xFF", 3) ||                                   // JPEG
           starts("\x89PNG\r\n\x1A\n", 8) ||                              // PNG
           (starts("RIFF", 4) && starts("WEBP", 4, 8)) ||                 // WebP
           starts("GIF87a", 6) || starts("GIF89a", 6) ||                  // GIF
           starts("BM", 2) ||                                             // BMP
           (body.size() >= 4 && ((starts("II*", 3) && body[3] == '\0') || // TIFF
                                 (starts("MM", 2) && body[2] == '\0' && body[3] == '*')));
}

// The reply is deleted later, and never twice: its manager may go first.
struct ReplyHolder {
    QPointer<QNetworkReply> reply;
    ~ReplyHolder() {
        if (reply)
            reply->deleteLater();
    }
};

struct StatResult {
    qint64 size = 0;
    qint64 mtimeNs = std::numeric_limits<qint64>::min();
    bool ok = false;
};

StatResult statFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, true};
}

// A disk hit: the file exists with some bytes; its time of last use moves to now.
bool touchIfCached(const QString& path) {
    const StatResult st = statFile(path);
    if (!st.ok || st.size <= 0)
        return false;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0); // a failure is ignored
    return true;
}

QString resolveDownloaded(const QString& path) {
    QString resolved;
    return isInsideDownloads(path, &resolved) ? resolved : QString();
}

qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

struct ImageCache::Attempt {
    std::optional<ApiError> error;
    bool retry = true;

    static Attempt failed(QString message, int status, bool retry = true) {
        Attempt a;
        a.error.emplace(std::move(message), status);
        a.error->retryable = retry;
        a.retry = retry;
        return a;
    }
};

// Waits for one of the transfer slots; waiters are served first come, first
// served. Gives false when the cache is destroyed first.
struct ImageCache::SlotAwaiter {
    ImageCache* cache;
    bool cancelled = false;
    bool await_ready() const {
        if (cache->m_running < kMaxTransfers) {
            ++cache->m_running;
            Q_EMIT cache->transfersChanged();
            return true;
        }
        return false;
    }
    void await_suspend(std::coroutine_handle<> waiter) {
        cache->m_waiting.push_back({waiter, &cancelled});
        Q_EMIT cache->transfersChanged();
    }
    bool await_resume() const noexcept { return !cancelled; }
};

// Gives a slot back exactly once, however the transfer ends.
class ImageCache::SlotGuard {
public:
    explicit SlotGuard(ImageCache* cache) : m_cache(cache) {}
    ~SlotGuard() { release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
    void release() {
        if (m_held && m_cache)
            m_cache->release();
        m_held = false;
    }

private:
    QPointer<ImageCache> m_cache;
    bool m_held = true;
};

qint64 folderSize(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            total += std::max<qint64>(0, info.size());
    }
    return total;
}

ImageCache& ImageCache::shared() {
    if (auto* fixture = testInstance<ImageCache>("ImageCache"))
        return *fixture;
    static ImageCache* instance = [] {
        auto* cache = new ImageCache();
        // Its bookkeeping and network belong on the GUI thread, whoever asks first.
        if (auto* app = QCoreApplication::instance()) {
            if (QThread::currentThread() == app->thread())
                cache->setParent(app);
            else
                cache->moveToThread(app->thread());
        }
        return cache;
    }();
    return *instance;
}

QString ImageCache::defaultDirectory() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
    QDir().mkpath(path);
    return path;
}

ImageCache::ImageCache(Options options, QObject* parent)
    : QObject(parent), m_directory(options.directory), m_network(options.network),
      m_options(std::move(options)) {
    if (m_directory.isEmpty())
        m_directory = defaultDirectory();
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setCookieJar(new NoCookies(m_network));
        m_network->setTransferTimeout(kSessionTimeoutMs);
    }
}

ImageCache::ImageCache() : ImageCache(Options{}) {}

ImageCache::~ImageCache() {
    // Transfers still waiting for a slot end here as stopped; the running
    // ones end as their replies go with the network manager.
    std::vector<SlotWaiter> waiting(m_handedOver.begin(), m_handedOver.end());
    waiting.insert(waiting.end(), m_waiting.begin(), m_waiting.end());
    m_handedOver.clear();
    m_waiting.clear();
    for (const SlotWaiter& waiter : waiting) {
        *waiter.cancelled = true;
        waiter.handle.resume();
    }
}

qint64 ImageCache::now() const {
    return m_options.clockMs ? m_options.clockMs() : monotonicMs();
}

QString ImageCache::cachePath(const QString& address) const {
    return m_directory + u'/' + sha256Hex(address.toUtf8());
}

QString ImageCache::cacheFile(const QString& address) const {
    QDir().mkpath(m_directory);
    return cachePath(address);
}

QString ImageCache::directory() const {
    QDir().mkpath(m_directory);
    return m_directory;
}

bool ImageCache::clear() const {
    return QDir(directory()).removeRecursively();
}

qint64 ImageCache::diskBytes() const {
    qint64 total = 0;
    QDirIterator it(directory(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        total += statFile(it.next()).size;
    return total;
}

bool ImageCache::isCacheFileName(QStringView name) {
    if (name.size() != 64)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

bool ImageCache::isDefaultCacheFile(const QString& path) {
    const QFileInfo info(path);
    if (!isCacheFileName(info.fileName()))
        return false;
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(defaultDirectory()).canonicalFilePath();
}

void ImageCache::trim(const QString& directory, qint64 limit) {
    struct Item {
        QString path;
        qint64 size;
        qint64 mtimeNs;
    };
    std::vector<Item> items;
    qint64 total = 0;
    // Only the cache's own names: a temporary file being written is left alone.
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!isCacheFileName(it.fileName()))
            continue;
        const StatResult st = statFile(path);
        items.push_back({path, st.size, st.mtimeNs});
        total += st.size;
    }
    if (total <= limit)
        return;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.mtimeNs < b.mtimeNs; });
    const qint64 target = limit * 3 / 4;
    for (const Item& item : items) {
        if (total <= target)
            break;
        QFile::remove(item.path);
        total -= item.size;
    }
}

QCoro::Task<QString> ImageCache::file(QString address, Purpose purpose) {
    if (isLocalAddress(address)) {
        // Only pages of our own downloads: a reply naming any other local file
        // must never make us read it.
        const QString path = localPathOf(address);
        const QString resolved = co_await QtConcurrent::run(&resolveDownloaded, path);
        if (resolved.isEmpty())
            throw ApiError(kMissing, 0);
        co_return resolved;
    }
    const std::optional<QUrl> url = networkAddress(address);
    if (!url)
        throw ApiError(kNoAddress, 0);
    const QString target = cachePath(address);

    // A hit is one stat and one touch, answered here: a hop to the thread
    // pool and back costs several times more, and a busy pool (decodes, a
    // trim) would hold up a picture already on disk. The answer comes
    // before this call returns, so callers keep their order.
    if (!m_inFlight.contains(address) && touchIfCached(target))
        co_return target;
    std::shared_ptr<SharedOutcome> outcome = m_inFlight.value(address);
    if (!outcome) {
        outcome = std::make_shared<SharedOutcome>(this, ApiError(kStopped, 0));
        m_inFlight.insert(address, outcome);
        const int deadline =
            purpose == Purpose::Download ? m_options.downloadPageDeadlineMs : m_options.pictureDeadlineMs;
        runDownload(address, *url, target, deadline, outcome);
    }
    co_await outcome->wait();
    co_return target;
}

QCoro::Task<> ImageCache::runDownload(QString address, QUrl url, QString target, int deadlineMs,
                                      std::shared_ptr<SharedOutcome> done) {
    QPointer<ImageCache> self(this);
    std::optional<ApiError> failure;
    try {
        co_await download(url, target, deadlineMs);
    } catch (const ApiError& e) {
        failure = e;
    } catch (...) {
        failure = ApiError(kStopped, 0);
    }
    // A stop is the owner's choice, not a failure. The query may carry a
    // signature: the log names the host and path only.
    if (failure && failure->message != kStopped)
        qCWarning(lcPictures).noquote()
            << "picture not loaded:"
            << url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toDisplayString()
            << failureKind(*failure) << failure->message;
    if (self && m_inFlight.value(address) == done)
        m_inFlight.remove(address);
    done->finish(failure);
}

QCoro::Task<> ImageCache::download(QUrl url, QString target, int deadlineMs) {
    QPointer<ImageCache> self(this);
    for (int n = 1;; ++n) {
        Attempt result = co_await attempt(url, target, deadlineMs);
        if (!self)
            throw ApiError(kStopped, 0);
        if (!result.error) {
            co_await trimIfDue();
            co_return;
        }
        if (n == kAttempts || !result.retry)
            throw *result.error;
        // The pause holds no transfer slot.
        const int pause =
            m_options.retryPausesMs[std::min<size_t>(n - 1, m_options.retryPausesMs.size() - 1)];
        // Precise: a coarse timer may end a pause up to 5 % early. A child
        // of the cache, so that the pause ends when the cache goes.
        const QPointer<QTimer> timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(true);
        timer->start(pause);
        auto pauseEnd = signalOrGone(timer.data(), &QTimer::timeout);
        co_await pauseEnd;
        delete timer.data();
        if (!self)
            throw ApiError(kStopped, 0);
    }
}

QCoro::Task<ImageCache::Attempt> ImageCache::attempt(QUrl url, QString target, int deadlineMs) {
    QPointer<ImageCache> self(this);
    SlotAwaiter slotFree = acquire();
    const bool granted = co_await slotFree;
    if (!granted || !self)
        co_return Attempt::failed(kStopped, 0, false);
    SlotGuard slot(this);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(m_options.requestTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));

    ReplyHolder holder{m_network->get(request)};
    QNetworkReply* reply = holder.reply;
    std::optional<BoundedReader> reader(std::in_place, reply, m_options.maxPictureBytes,
                                        BoundedReader::ErrorBodies::Drop, // an error page is not kept
                                        deadlineMs);
    auto end = replyFinished(reply);
    const bool finished = co_await end;
    // The slot is held only while bytes move, not while the file is written.
    slot.release();
    if (!finished || !self || !holder.reply)
        co_return Attempt::failed(kStopped, 0, false);
    reader->finish();

    // Each of these would come the same way again: no retry.
    const int status = reader->status();
    switch (reader->refusal()) {
    case BoundedReader::Refusal::TooLarge:
        co_return Attempt::failed(kTooLarge, status, false);
    case BoundedReader::Refusal::Unpacking:
        co_return Attempt::failed(kNotUnpacked, status, false);
    case BoundedReader::Refusal::Headers:
        co_return Attempt::failed(kTooManyHeaders, status, false);
    case BoundedReader::Refusal::None:
        break;
    }
    // Qt follows redirects only to http and https and names any other scheme unknown.
    if (status >= 300 && status < 400 && reply->error() == QNetworkReply::ProtocolUnknownError)
        co_return Attempt::failed(kRedirectedAway, status, false);
    if (status == 0 || isTransportError(reply->error()))
        co_return Attempt::failed(reply->errorString(), 0);
    const QString scheme = reply->url().scheme();
    if (scheme != "http"_L1 && scheme != "https"_L1)
        co_return Attempt::failed(kNoAddress, 0, false);
    if (status >= 400)
        co_return Attempt::failed(didNotDownload(status), status);
    const bool truncated = reader->cutShort();
    QByteArray body = reader->takeBody();
    reader.reset();
    if (body.isEmpty() || truncated || !looksLikePicture(body))
        co_return Attempt::failed(didNotDownload(status), status);

    int written = 0;
    if (m_options.writeFile)
        written = m_options.writeFile(target, body);
    else
        written = co_await QtConcurrent::run(&writeFileReplacing, target, body);
    if (!self)
        co_return Attempt::failed(kStopped, 0, false);
    if (written != 0)
        co_return Attempt::failed(diskWriteMessage(written, DiskPlace::PictureCache, m_directory), 0);
    co_return Attempt{};
}

QCoro::Task<> ImageCache::trimIfDue() {
    const qint64 t = now();
    if (m_lastTrim && t - *m_lastTrim <= m_options.trimIntervalMs)
        co_return;
    m_lastTrim = t;
    co_await QtConcurrent::run(&ImageCache::trim, m_directory, m_options.diskLimitBytes);
}

ImageCache::SlotAwaiter ImageCache::acquire() {
    return SlotAwaiter{this};
}

void ImageCache::release() {
    if (!m_waiting.empty()) {
        // The slot passes to the oldest waiter; it resumes from the event loop,
        // never inside the transfer that is ending.
        // Until then it is kept, so that it can still be stopped.
        const std::coroutine_handle<> waiter = m_waiting.front().handle;
        m_handedOver.push_back(m_waiting.front());
        m_waiting.pop_front();
        QMetaObject::invokeMethod(
            this,
            [this, waiter] {
                std::erase_if(m_handedOver, [&](const SlotWaiter& w) { return w.handle == waiter; });
                waiter.resume();
            },
            Qt::QueuedConnection);
    } else {
        --m_running;
    }
    Q_EMIT transfersChanged();
}

} // namespace ludora
