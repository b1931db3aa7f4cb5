#include "service/Downloads.h"

#include "service/Api.h"
#include "service/DiskWrites.h"
#include "service/DownloadsFolder.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/Logging.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/SharedInstances.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

const QString kManifest = u"manifest.json"_s;
const QString kCover = u"cover.img"_s;
// A stored issue on its way out; never moved back.
const QString kRemoving = u".removing"_s;

std::optional<qint64> idFromName(const QString& name) {
    bool ok = false;
    const qint64 id = name.toLongLong(&ok);
    // "05", "+5" and "5.part" are not ours.
    if (!ok || id <= 0 || QString::number(id) != name)
        return std::nullopt;
    return id;
}

bool isPageFileName(const QString& name) {
    static const QRegularExpression pattern(u"^[0-9]{4,}\\.img$"_s);
    return pattern.match(name).hasMatch();
}

// Both descriptors close however the copy ends.
struct Fd {
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// A manifest holds a reply (at most Api::kMaxReplyBytes) with its page
// addresses swapped for our short names: anything larger is not ours.
constexpr qint64 kMaxManifestBytes = Api::kMaxReplyBytes + kMaxListEntries * 16;

// The kernel copies (or shares the blocks, where the file system can);
// file systems that refuse get a plain read and write.
// 0 or the errno.
int copyContents(int from, int to) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return 0;
        if (n > 0 || errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return errno;
        break;
    }
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0 || ::ftruncate(to, 0) != 0)
        return errno;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0)
            return 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (const int error = writeAllTo(to, buffer.data(), n))
            return error;
    }
}

// Copies a cache file into the staging folder. No sync of its own: the
// whole staging folder is synced once before it is moved into place.
// 0 on success, else the errno.
int copyInto(const QString& source, const QString& target) {
    const QByteArray to = QFile::encodeName(target);
    ::unlink(to.constData());
    const Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return errno;
    const Fd out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.fd < 0)
        return errno;
    if (const int error = copyContents(in.fd, out.fd)) {
        ::unlink(to.constData());
        return error;
    }
    return 0;
}

struct CopyJob {
    QString source;
    QString target;
};

using CopyFile = std::function<int(const QString& source, const QString& target)>;

// Stops at the first failure and gives its errno; 0 when all are copied.
int copyAll(const QList<CopyJob>& jobs, const CopyFile& copy) {
    for (const CopyJob& job : jobs) {
        if (const int error = copy ? copy(job.source, job.target) : copyInto(job.source, job.target))
            return error;
    }
    return 0;
}

// Written under its final name in the staging folder, which nobody reads
// before the folder is synced and moved.
int writeManifest(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    const Fd out(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0)
        return errno;
    if (const int error = writeAllTo(out.fd, bytes.constData(), bytes.size())) {
        ::unlink(name.constData());
        return error;
    }
    return 0;
}

bool syncFileSystemOf(const QString& folder) {
    const Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.fd >= 0 && ::syncfs(dir.fd) == 0;
}

bool syncFolder(const QString& folder) {
    const Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.fd >= 0 && ::fsync(dir.fd) == 0;
}

// Moves the staging folder over the final one. Every page and the manifest
// reach the disk first (one sync of the file system holding them, far
// cheaper than a sync per file), so the moved folder never names a file
// whose bytes a power cut could lose; the parent folder is synced after the
// move so the new name lasts too. The old copy is set aside first and only
// deleted once the new one is in place, so a failed move leaves the
// previous complete issue as it was.
QString publish(const QString& staging, const QString& final) {
    if (!syncFileSystemOf(staging))
        return u"The downloaded issue could not be written to the disk."_s;
    const QString aside = final + u".old"_s;
    QDir(aside).removeRecursively();
    const bool hadOld = QFileInfo::exists(final);
    if (hadOld && !QDir().rename(final, aside))
        return u"The downloaded issue could not replace the stored one."_s;
    if (!QDir().rename(staging, final)) {
        if (hadOld)
            QDir().rename(aside, final);
        return u"The downloaded issue could not be stored."_s;
    }
    // A failure here leaves the issue stored; only its surviving a power cut
    // is less certain, which is no reason to throw the pages away.
    syncFolder(QFileInfo(final).path());
    QDir(aside).removeRecursively();
    return {};
}

struct DeleteStaging {
    QString path;
    bool armed = true;
    ~DeleteStaging() {
        if (armed)
            QDir(path).removeRecursively();
    }
};

} // namespace

Downloads& Downloads::shared() {
    if (auto* fixture = testInstance<Downloads>("Downloads"))
        return *fixture;
    static auto* instance = new Downloads(Options{}, QCoreApplication::instance());
    return *instance;
}

Downloads::Downloads(Options options, QObject* parent)
    : QObject(parent), m_api(options.api ? options.api : &Api::shared()),
      m_images(options.images ? options.images : &ImageCache::shared()),
      m_directory(std::move(options.directory)), m_pausesMs(options.retryPausesMs),
      m_copyFile(std::move(options.copyFile)), m_removeTree(std::move(options.removeTree)) {
    cleanUpLeftovers();
}

QString Downloads::pageFileName(int number) {
    return QString::asprintf("%04d.img", number);
}

QDateTime Downloads::distantPast() {
    return {QDate(1, 1, 1), QTime(0, 0), Qt::UTC};
}

QDateTime Downloads::savedAt(const QString& manifestPath) {
    const QDateTime modified = QFileInfo(manifestPath).lastModified();
    return modified.isValid() ? modified : distantPast();
}

QString Downloads::directory() const {
    if (m_directory.isEmpty())
        return downloadsFolder();
    QDir().mkpath(m_directory);
    return m_directory;
}

QString Downloads::issueFolder(qint64 id) const {
    return directory() + u'/' + QString::number(id);
}

bool Downloads::isDownloaded(qint64 id) const {
    return id > 0 && QFileInfo::exists(issueFolder(id) + u'/' + kManifest);
}

int Downloads::count() const {
    const QString dir = directory();
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return int(std::count_if(names.cbegin(), names.cend(), [&](const QString& name) {
        return idFromName(name) && QFileInfo::exists(dir + u'/' + name + u'/' + kManifest);
    }));
}

std::optional<ChapterPages> Downloads::chapter(qint64 id) const {
    return chapterIn(directory(), id);
}

std::optional<ChapterPages> Downloads::chapterIn(const QString& directory, qint64 id) {
    if (id <= 0)
        return std::nullopt;
    const QString folder = directory + u'/' + QString::number(id);
    QFile file(folder + u'/' + kManifest);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxManifestBytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return std::nullopt;
    QJsonObject object = doc.object();
    // We never store more pages than a reply may hold; a manifest with more
    // is refused whole, before a file is looked at for each name.
    if (hasListLongerThan(object, kMaxListEntries))
        return std::nullopt;

    const QStringList names = jsonStringArray(object, "pages");
    if (names.isEmpty())
        return std::nullopt;
    QJsonArray paths;
    for (const QString& name : names) {
        // Only our own page names: a manifest can never point elsewhere.
        const QString path = folder + u'/' + name;
        if (!isPageFileName(name) || !QFileInfo(path).isFile())
            return std::nullopt;
        paths.append(path);
    }
    object.insert("pages"_L1, paths);
    object.insert("downloaded"_L1, true);
    object.insert("offline"_L1, true);

    const QString cover = jsonString(object, "cover");
    if (cover == kCover)
        object.insert("cover"_L1, QString(folder + u'/' + kCover));
    else if (!cover.isEmpty() && !cover.startsWith(u"http"_s))
        object.insert("cover"_L1, QString());
    return ChapterPages::fromJson(object);
}

QList<Downloads::Item> Downloads::items() const {
    return itemsIn(directory());
}

QList<Downloads::Item> Downloads::itemsIn(const QString& dir) {
    QList<Item> out;
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const auto id = idFromName(name);
        if (!id)
            continue;
        auto pages = chapterIn(dir, *id);
        if (!pages)
            continue;
        const QString folder = dir + u'/' + name;
        out.append(Item{*id, std::move(*pages), folderSize(folder), savedAt(folder + u'/' + kManifest)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Item& a, const Item& b) { return a.savedAt > b.savedAt; });
    return out;
}

bool Downloads::isActive(qint64 id) const {
    return m_active.contains(id) || m_queue.contains(id) || m_running.contains(id);
}

int Downloads::enqueue(const QList<qint64>& ids) {
    int added = 0;
    for (qint64 id : ids) {
        if (id <= 0 || isDownloaded(id) || isActive(id))
            continue;
        m_queue.append(id);
        m_active.insert(id, Progress{});
        ++added;
    }
    if (added) {
        Q_EMIT activeChanged();
        Q_EMIT changed();
    }
    if (!m_working && !m_queue.isEmpty())
        runQueue();
    return added;
}

QCoro::Task<> Downloads::runQueue() {
    QPointer<Downloads> self(this);
    m_working = true;
    while (self && !m_queue.isEmpty()) {
        const qint64 id = m_queue.takeFirst();
        std::optional<ApiError> failure;
        // The background job may have started this issue after it was queued:
        // its run decides, and the worker only fetches what it did not store.
        bool storedMeanwhile = false;
        if (const std::shared_ptr<SharedOutcome> running = m_running.value(id)) {
            try {
                co_await running->wait();
            } catch (const ApiError&) {
            }
            if (!self)
                co_return;
            storedMeanwhile = isDownloaded(id);
            if (!storedMeanwhile)
                setProgress(id, Progress{});
        }
        if (!storedMeanwhile)
            failure = co_await download(id);
        if (!self)
            co_return;
        m_lastMessage = failure ? Message{id, u"Download failed: "_s + failure->message, false}
                                : Message{id, u"Issue downloaded — readable offline"_s, true};
        Q_EMIT lastMessageChanged();
        finishDownload(id);
    }
    if (self)
        m_working = false;
}

void Downloads::finishDownload(qint64 id) {
    if (m_active.remove(id))
        Q_EMIT activeChanged();
    bumpVersion();
}

void Downloads::setProgress(qint64 id, Progress progress) {
    auto it = m_active.find(id);
    if (it != m_active.end() && *it == progress)
        return;
    m_active.insert(id, progress);
    Q_EMIT activeChanged();
    Q_EMIT changed();
}

void Downloads::bumpVersion() {
    ++m_version;
    Q_EMIT versionChanged();
    Q_EMIT changed();
}

QCoro::Task<QString> Downloads::fetchPage(QString address, int number) {
    QPointer<Downloads> self(this);
    const QString didNotDownload = u"page "_s + QString::number(number) + u" didn't download"_s;
    for (int attempt = 1;; ++attempt) {
        std::optional<ApiError> failure;
        QString path;
        try {
            path = co_await m_images->file(address, ImageCache::Purpose::Download);
        } catch (const ApiError& e) {
            failure = e;
        } catch (const std::exception&) {
            failure = ApiError(didNotDownload, 0);
        }
        if (!failure)
            co_return path;
        // The cause stays in the message: "too large", "the disk is full".
        ApiError error(failure->message.isEmpty() ? didNotDownload
                                                  : didNotDownload + u": "_s + failure->message,
                       failure->status, failure->code);
        error.retryable = failure->retryable;
        if (attempt == 3 || !self || !failure->retryable)
            throw error;
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_pausesMs[attempt - 1]));
        if (!self)
            throw error;
    }
}

QCoro::Task<std::optional<ApiError>> Downloads::download(qint64 id) {
    // The steps of one download throw, so that each unwinds what it holds
    // (the staging folder, the running mark); callers get the outcome.
    std::optional<ApiError> failure;
    try {
        co_await fetchIssue(id);
    } catch (const ApiError& e) {
        failure = e;
    }
    if (failure)
        qCWarning(lcDownloads).noquote() << u"download failed: chapter_id="_s + QString::number(id)
                                         << failureKind(*failure) << failure->message;
    co_return failure;
}

QCoro::Task<> Downloads::fetchIssue(qint64 id) {
    QPointer<Downloads> self(this);
    // Two runs of one issue would share its staging and final folders.
    if (m_running.contains(id))
        throw ApiError(u"This issue is already downloading."_s, 0);
    const auto outcome = std::make_shared<SharedOutcome>(this, ApiError(u"Download stopped."_s, 0));
    m_running.insert(id, outcome);
    struct Release {
        QPointer<Downloads> owner;
        qint64 id;
        std::shared_ptr<SharedOutcome> outcome;
        ~Release() {
            if (owner)
                owner->m_running.remove(id);
            outcome->finish();
        }
    } release{self, id, outcome};

    if (!isDownloaded(id) && count() >= kMaxStored)
        throw ApiError(u"You can keep up to "_s + QString::number(kMaxStored) +
                           u" downloaded issues. Remove some in Library → Downloads."_s,
                       0);

    Params params;
    params.insert(u"chapter_id"_s, QString::number(id));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::chapter, params);
    if (answer.error)
        throw *answer.error;
    if (!answer.reply)
        throw ApiError(u"Download stopped."_s, 0);
    const QJsonObject& reply = *answer.reply;
    if (jsonBool(reply, "offline", false))
        throw ApiError(u"Downloading needs an internet connection."_s, 0);
    const QStringList pages = jsonStringArray(reply, "pages");
    if (pages.isEmpty())
        throw ApiError(
            u"No pages are available for this issue yet. Try again after the next catalog update."_s, 0);

    const QString final = issueFolder(id);
    const QString staging = final + u".part"_s;
    QDir(staging).removeRecursively();
    if (const int error = makeFolder(staging))
        throw ApiError(diskWriteMessage(error, DiskPlace::Downloads, directory()), 0);
    DeleteStaging cleanup{staging};

    // Each page is copied on the thread pool while the next ones are
    // fetched; pages that arrive while a copy runs go together into the next
    // one, so an issue already in the picture cache costs a few hops to the
    // pool rather than one a page. Nothing is thrown while a copy still
    // writes into the staging folder, which the clean-up removes.
    QJsonArray names;
    const int total = int(pages.size());
    QList<CopyJob> waiting;
    std::optional<QFuture<int>> copying;
    int copied = 0;  // pages whose copy is done and reported
    int handed = 0;  // pages handed to a copy
    int fetched = 0; // pages fetched
    while (copied < total) {
        std::exception_ptr failure;
        if (fetched < total && !(copying && copying->isFinished())) {
            try {
                const QString source = co_await fetchPage(pages[fetched], fetched + 1);
                ++fetched;
                waiting.append({source, staging + u'/' + pageFileName(fetched)});
            } catch (...) {
                failure = std::current_exception();
            }
        } else if (copying) {
            const int error = co_await *copying;
            copying.reset();
            if (error != 0)
                failure = std::make_exception_ptr(
                    ApiError(diskWriteMessage(error, DiskPlace::Downloads, directory()), 0));
            else if (self) {
                for (; copied < handed; ++copied) {
                    names.append(pageFileName(copied + 1));
                    setProgress(id, Progress{copied + 1, total});
                }
            }
        }
        if (!failure && !self)
            failure = std::make_exception_ptr(ApiError(u"Download stopped."_s, 0));
        if (failure) {
            if (copying)
                co_await *copying;
            std::rethrow_exception(failure);
        }
        if (!copying && !waiting.isEmpty()) {
            handed += int(waiting.size());
            copying = QtConcurrent::run(copyAll, std::exchange(waiting, {}), m_copyFile);
        }
    }

    QJsonObject manifest = reply;
    const QString cover = jsonString(reply, "cover");
    const QUrl coverUrl(cover, QUrl::StrictMode);
    if (!cover.isEmpty() && coverUrl.isValid() && !coverUrl.scheme().isEmpty()) {
        std::optional<QString> coverFile;
        try {
            coverFile = co_await m_images->file(cover);
        } catch (const std::exception&) {
        }
        if (!self)
            throw ApiError(u"Download stopped."_s, 0);
        if (coverFile) {
            const QString target = staging + u'/' + kCover;
            // Without its copy the manifest keeps the cover's address.
            const int copied = co_await QtConcurrent::run(copyInto, *coverFile, target);
            if (!self)
                throw ApiError(u"Download stopped."_s, 0);
            if (copied == 0)
                manifest.insert("cover"_L1, kCover);
        }
    }
    manifest.insert("pages"_L1, names);
    for (const auto key : {"csrf"_L1, "thumbs"_L1, "saved_pages"_L1, "offline"_L1})
        manifest.remove(key);
    const QByteArray bytes = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    const QString manifestPath = staging + u'/' + kManifest;
    const int written = co_await QtConcurrent::run(writeManifest, manifestPath, bytes);
    if (written != 0)
        throw ApiError(diskWriteMessage(written, DiskPlace::Downloads, directory()), 0);
    const QString error = co_await QtConcurrent::run(publish, staging, final);
    if (!error.isEmpty())
        throw ApiError(error, 0);
    cleanup.armed = false;
}

bool Downloads::removeTree(const QString& folder) const {
    if (m_removeTree)
        return m_removeTree(folder);
    return QDir(folder).removeRecursively();
}

// Takes a stored issue out of the store in one step, then deletes its files:
// a kill while deleting leaves <id>.removing, which start-up deletes, never
// a folder that still counts as downloaded. True when nothing of it is left.
bool Downloads::removeIssueFolder(const QString& folder) const {
    const QString removing = folder + kRemoving;
    const bool leftoverGone = !QFileInfo::exists(removing) || removeTree(removing);
    if (!QFileInfo::exists(folder))
        return leftoverGone;
    if (leftoverGone && QDir().rename(folder, removing))
        return removeTree(removing);
    // Cannot be set aside: the manifest goes first, so the issue stops
    // counting before any page does.
    QFile::remove(folder + u'/' + kManifest);
    return removeTree(folder) && !QFileInfo::exists(folder);
}

bool Downloads::remove(qint64 id) {
    const bool removed = id <= 0 || removeIssueFolder(issueFolder(id));
    bumpVersion();
    return removed;
}

bool Downloads::removeAll() {
    // Every issue that counts, also one the list leaves out (a page missing).
    const QString dir = directory();
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool removed = true;
    for (const QString& name : names) {
        const auto id = idFromName(name);
        if (id && !isActive(*id) && isDownloaded(*id))
            removed = removeIssueFolder(dir + u'/' + name) && removed;
    }
    bumpVersion();
    return removed;
}

void Downloads::cleanUpLeftovers() const {
    // A download cut short (the program killed, the power gone) leaves its
    // staging folder, or a stored copy set aside during the final move; a
    // removal cut short leaves the folder it set aside. An issue that only
    // misses a page is left as it is.
    const QString dir = directory();
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if ((name.endsWith(u".part"_s) && idFromName(name.chopped(5))) ||
            (name.endsWith(kRemoving) && idFromName(name.chopped(kRemoving.size())))) {
            QDir(dir + u'/' + name).removeRecursively();
        } else if (name.endsWith(u".old"_s) && idFromName(name.chopped(4))) {
            const QString final = dir + u'/' + name.chopped(4);
            if (QFileInfo::exists(final + u'/' + kManifest))
                QDir(dir + u'/' + name).removeRecursively();
            else
                QDir().rename(dir + u'/' + name, final);
        }
    }
}

} // namespace ludora
