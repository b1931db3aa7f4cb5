#include "service/Downloads.h"

#include "service/Api.h"
#include "service/DiskWrites.h"
#include "service/DownloadsFolder.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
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
#include <chrono>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

const QString kManifest = u"manifest.json"_s;
const QString kCover = u"cover.img"_s;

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

// A manifest holds a reply (at most Api::kMaxReplyBytes) with its page
// addresses swapped for our short names: anything larger is not ours.
constexpr qint64 kMaxManifestBytes = Api::kMaxReplyBytes + kMaxListEntries * 16;

// Replaces a page file in the staging folder by a copy of the cache file.
// 0 on success, else the errno.
int copyInto(const QString& source, const QString& target) {
    return copyFileOver(source, target);
}

int writeManifest(const QString& path, const QByteArray& bytes) {
    return writeFileReplacing(path, bytes);
}

// Moves the staging folder over the final one. The old copy is set aside
// first and only deleted once the new one is in place, so a failed move
// leaves the previous complete issue as it was.
QString publish(const QString& staging, const QString& final) {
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
      m_copyFile(std::move(options.copyFile)) {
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
    if (id <= 0)
        return std::nullopt;
    const QString folder = issueFolder(id);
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
    const QString dir = directory();
    QList<Item> out;
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const auto id = idFromName(name);
        if (!id)
            continue;
        auto pages = chapter(*id);
        if (!pages)
            continue;
        const QString folder = dir + u'/' + name;
        out.append(Item{std::move(*pages), folderSize(folder), savedAt(folder + u'/' + kManifest)});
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
        try {
            if (!storedMeanwhile)
                co_await download(id);
        } catch (const ApiError& e) {
            failure = e;
        }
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

QCoro::Task<> Downloads::download(qint64 id) {
    QPointer<Downloads> self(this);
    // Two runs of one issue would share its staging and final folders.
    if (m_running.contains(id))
        throw ApiError(u"This issue is already downloading."_s, 0);
    const auto outcome = std::make_shared<SharedOutcome>();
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
    const QString action = Action::chapter;
    const OwnedReply answer = co_await ownedCall(this, m_api, action, params);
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

    QJsonArray names;
    const int total = int(pages.size());
    for (int n = 1; n <= total; ++n) {
        const QString source = co_await fetchPage(pages[n - 1], n);
        if (!self)
            throw ApiError(u"Download stopped."_s, 0);
        const QString name = pageFileName(n);
        const QString target = staging + u'/' + name;
        int error = 0;
        if (m_copyFile)
            error = m_copyFile(source, target);
        else
            error = co_await QtConcurrent::run(copyInto, source, target);
        if (!self)
            throw ApiError(u"Download stopped."_s, 0);
        if (error != 0)
            throw ApiError(diskWriteMessage(error, DiskPlace::Downloads, directory()), 0);
        names.append(name);
        setProgress(id, Progress{n, total});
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
            co_await QtConcurrent::run(copyInto, *coverFile, target);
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

void Downloads::remove(qint64 id) {
    if (id > 0)
        QDir(issueFolder(id)).removeRecursively();
    bumpVersion();
}

void Downloads::removeAll() {
    const QList<Item> stored = items();
    for (const Item& item : stored) {
        if (isActive(item.chapter.id))
            continue;
        QDir(issueFolder(item.chapter.id)).removeRecursively();
    }
    bumpVersion();
}

void Downloads::cleanUpLeftovers() const {
    // A download cut short (the program killed, the power gone) leaves its
    // staging folder, or a stored copy set aside during the final move.
    const QString dir = directory();
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.endsWith(u".part"_s) && idFromName(name.chopped(5))) {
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
