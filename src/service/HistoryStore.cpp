#include "service/HistoryStore.h"

#include "service/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

const QString kAsideSuffix = u".unreadable"_s;

// The names this store gives its files, and those of files it set aside;
// anything else in a folder (a QSaveFile's temporary file) is not one of
// its values.
bool isValueName(const QString& name) {
    static const QRegularExpression pattern(u"^(recent|pending|read_-?[0-9]+)(\\.unreadable)?$"_s);
    return pattern.match(name).hasMatch();
}

enum class FileRead { Absent, Read, Refused };

// A value's file, read only when it is a regular file (not a link, a FIFO or
// a device, which could block or never end) of at most kMaxFileBytes.
FileRead readValueFile(const QString& path, QByteArray* bytes) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return FileRead::Absent;
    if (!S_ISREG(info.st_mode) || info.st_size > HistoryStore::kMaxFileBytes)
        return FileRead::Refused;
    // Non-blocking and not following links, should the entry have changed
    // since it was looked at.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ELOOP ? FileRead::Refused : FileRead::Absent;
    FileRead result = FileRead::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > HistoryStore::kMaxFileBytes) {
        result = FileRead::Refused;
    } else {
        // One byte past the cap tells a file that grew meanwhile.
        bytes->resize(qsizetype(HistoryStore::kMaxFileBytes) + 1);
        qsizetype size = 0;
        while (size < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + size, size_t(bytes->size() - size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    result = FileRead::Refused;
                break;
            }
            size += n;
        }
        if (size > HistoryStore::kMaxFileBytes)
            result = FileRead::Refused;
        bytes->resize(size);
        bytes->squeeze();
    }
    ::close(fd);
    if (result != FileRead::Read)
        bytes->clear();
    return result;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() alone can miss a short write of its buffer (a full disk) and
    // put a truncated file in place: flush first and check.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A file written without a sync of its own: a batch syncs once for all.
bool writeUnsynced(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool ok = ::close(fd) == 0 && done == bytes.size();
    if (!ok)
        ::unlink(native.constData());
    return ok;
}

// Everything written on the file system that holds `folder`, in one call.
bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

bool removeFile(const QString& path) {
    return QFile::remove(path) || !QFile::exists(path);
}

} // namespace

HistoryStore::HistoryStore(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_timer(new QTimer(this)) {
    // One writer thread: writes land in the order they were made.
    m_writer.setMaxThreadCount(1);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HistoryStore::writePending);
}

HistoryStore::~HistoryStore() {
    waitForWrites();
}

HistoryStore& HistoryStore::shared() {
    static HistoryStore* instance = [] {
        auto* store = new HistoryStore(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                       u"/history"_s);
        if (auto* app = QCoreApplication::instance()) {
            if (QThread::currentThread() == app->thread())
                store->setParent(app);
            else
                store->moveToThread(app->thread());
            // Nothing read in the last moments before quitting may be lost.
            connect(app, &QCoreApplication::aboutToQuit, store, &HistoryStore::waitForWrites);
        }
        return store;
    }();
    return *instance;
}

QString HistoryStore::filePath(const QString& user, const QString& name) const {
    return m_folder + u'/' + user + u'/' + name;
}

std::optional<QByteArray> HistoryStore::value(const QString& user, const QString& name) {
    const QString key = keyOf(user, name);
    if (auto it = m_slots.constFind(key); it != m_slots.cend())
        return it->bytes;
    // First asked for since the start: one small file.
    Slot slot;
    const QString path = filePath(user, name);
    QByteArray bytes;
    switch (readValueFile(path, &bytes)) {
    case FileRead::Read:
        slot.bytes = std::move(bytes);
        break;
    case FileRead::Refused:
        qCWarning(lcHistory).noquote() << "history file unreadable, set aside:" << key;
        // Kept as it is under a name of its own, as a value that cannot be
        // parsed is, so the next write neither follows it nor loses it.
        if (!name.endsWith(kAsideSuffix)) {
            const QString aside = keyOf(user, name + kAsideSuffix);
            if (!m_slots.value(aside).dirty &&
                ::rename(QFile::encodeName(path).constData(),
                         QFile::encodeName(path + kAsideSuffix).constData()) == 0)
                m_slots.remove(aside);
        }
        break;
    case FileRead::Absent:
        break;
    }
    m_slots.insert(key, slot);
    return slot.bytes;
}

void HistoryStore::setValue(const QString& user, const QString& name, const QByteArray& bytes) {
    change(keyOf(user, name), bytes);
}

void HistoryStore::remove(const QString& user, const QString& name) {
    change(keyOf(user, name), std::nullopt);
}

void HistoryStore::removeUser(const QString& user) {
    QStringList names = QDir(m_folder + u'/' + user).entryList(QDir::Files | QDir::Hidden);
    const QString start = user + u'/';
    for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it) {
        if (it.key().startsWith(start))
            names.append(it.key().mid(start.size()));
    }
    names.removeDuplicates();
    for (const QString& name : std::as_const(names)) {
        if (isValueName(name))
            remove(user, name);
    }
    m_usersRemovedAt.insert(user, ++m_version);
}

void HistoryStore::removeAll() {
    waitForWrites();
    m_timer->stop();
    m_slots.clear();
    m_usersRemovedAt.insert(QString(), ++m_version);
    {
        QMutexLocker lock(&m_failedLock);
        m_failed.clear();
    }
    QDir(m_folder).removeRecursively();
}

void HistoryStore::change(const QString& key, std::optional<QByteArray> bytes) {
    Slot& slot = m_slots[key];
    slot.bytes = std::move(bytes);
    slot.version = ++m_version;
    slot.dirty = true;
    schedule(kWriteDelayMs);
}

void HistoryStore::schedule(int delayMs) {
    if (!m_timer->isActive())
        m_timer->start(delayMs);
}

bool HistoryStore::writeNow(const QString& user, const QString& name, const QByteArray& bytes) {
    // An older write of the same file must not land after this one.
    waitForWrites();
    const QString path = filePath(user, name);
    if (!writeFile(path, bytes))
        return false;
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != bytes)
        return false;
    Slot& slot = m_slots[keyOf(user, name)];
    slot.bytes = bytes;
    slot.version = ++m_version;
    slot.dirty = false;
    return true;
}

void HistoryStore::setMoveHook(MoveHook hook) {
    m_moveHook = std::move(hook);
}

HistoryStore::Placed HistoryStore::place(const QList<Incoming>& incoming) {
    Placed out;
    struct Staged {
        qsizetype index;
        QString path;
        QString temporary;
    };
    QList<Staged> staged;
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        const Incoming& in = incoming[i];
        const QString path = filePath(in.user, in.name);
        out.keys.append(keyOf(in.user, in.name));
        QByteArray bytes;
        std::optional<QByteArray> current;
        switch (readValueFile(path, &bytes)) {
        case FileRead::Read:
            current = std::move(bytes);
            break;
        case FileRead::Refused:
            qCWarning(lcHistory).noquote() << "history file unreadable, set aside:" << out.keys.last();
            // Set aside as a read does; should that fail, so does the write.
            if (::rename(QFile::encodeName(path).constData(),
                         QFile::encodeName(path + kAsideSuffix).constData()) == 0)
                out.keys.append(keyOf(in.user, in.name + kAsideSuffix));
            break;
        case FileRead::Absent:
            break;
        }
        const std::optional<QByteArray> merged = in.merge(current);
        if (!merged || merged == current) {
            out.moved.append(i);
            continue;
        }
        const QString temporary = path + u".moving"_s;
        if (writeUnsynced(temporary, *merged))
            staged.append(Staged{i, path, temporary});
    }
    if (m_moveHook && !m_moveHook(MoveStep::Written)) {
        out.stopped = true;
        return out;
    }
    // Each file whole on disk before any takes its place.
    const bool written = staged.isEmpty() || syncFolder(m_folder);
    QList<qsizetype> placed;
    for (const Staged& s : std::as_const(staged)) {
        const QByteArray temporary = QFile::encodeName(s.temporary);
        if (written && ::rename(temporary.constData(), QFile::encodeName(s.path).constData()) == 0)
            placed.append(s.index);
        else
            ::unlink(temporary.constData());
    }
    if (!placed.isEmpty() && syncFolder(m_folder))
        out.moved.append(placed);
    std::sort(out.moved.begin(), out.moved.end());
    if (m_moveHook && !m_moveHook(MoveStep::Placed))
        out.stopped = true;
    return out;
}

void HistoryStore::takeIn(const QList<Incoming>& incoming, const Placed& placed, quint64 since) {
    // What was read before the batch came from the files it replaced.
    for (const QString& key : placed.keys) {
        auto it = m_slots.find(key);
        if (it != m_slots.end() && it->version <= since)
            m_slots.erase(it);
    }
    const quint64 allRemoved = m_usersRemovedAt.value(QString());
    for (const qsizetype i : placed.moved) {
        const Incoming& in = incoming[i];
        if (std::max(allRemoved, m_usersRemovedAt.value(in.user)) > since) {
            remove(in.user, in.name); // the history was cleared meanwhile
            continue;
        }
        // Changed meanwhile: that change is joined with the batch; a removal
        // stands as it is.
        auto it = m_slots.constFind(keyOf(in.user, in.name));
        if (it == m_slots.cend() || !it->bytes || !in.join)
            continue;
        const std::optional<QByteArray> current = it->bytes;
        const std::optional<QByteArray> merged = in.join(current);
        if (merged && merged != current)
            setValue(in.user, in.name, *merged);
    }
}

void HistoryStore::moveIn(const QList<Incoming>& incoming,
                          const std::function<void(const QList<qsizetype>&)>& durable) {
    writePending(); // changes made so far land first
    const quint64 since = m_version;
    std::ignore = QtConcurrent::run(&m_writer, [this, incoming, durable, since] {
        const Placed placed = place(incoming);
        if (placed.stopped)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, incoming, durable, since, placed] {
                takeIn(incoming, placed, since);
                writePending();
                const quint64 failures = m_failures.load();
                // After the writes just queued, on the same thread.
                std::ignore = QtConcurrent::run(&m_writer, [this, durable, failures, moved = placed.moved] {
                    if (durable && m_failures.load() == failures)
                        durable(moved);
                });
                Q_EMIT movedIn();
            },
            Qt::QueuedConnection);
    });
}

QList<qsizetype> HistoryStore::moveInNow(const QList<Incoming>& incoming) {
    waitForWrites();
    const quint64 since = m_version;
    const Placed placed = place(incoming);
    if (placed.stopped)
        return {};
    takeIn(incoming, placed, since);
    const quint64 failures = m_failures.load();
    waitForWrites();
    Q_EMIT movedIn();
    return m_failures.load() == failures ? placed.moved : QList<qsizetype>{};
}

void HistoryStore::writePending() {
    m_timer->stop();
    takeBackFailures();
    QList<Write> writes;
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (!it->dirty)
            continue;
        it->dirty = false;
        const qsizetype slash = it.key().indexOf(u'/');
        writes.append(
            Write{it.key(), filePath(it.key().left(slash), it.key().mid(slash + 1)), it->bytes, it->version});
    }
    if (writes.isEmpty())
        return;
    // The writer never touches the slots; a failure comes back to this thread.
    std::ignore = QtConcurrent::run(&m_writer, [this, writes] { runWrites(writes); });
}

void HistoryStore::runWrites(const QList<Write>& writes) {
    QList<Write> failed;
    for (const Write& w : writes) {
        const bool ok = w.bytes ? writeFile(w.path, *w.bytes) : removeFile(w.path);
        if (!ok) {
            qCWarning(lcHistory).noquote() << "history file not written, tried again later:" << w.key;
            failed.append(w);
        }
    }
    if (failed.isEmpty())
        return;
    ++m_failures;
    {
        QMutexLocker lock(&m_failedLock);
        m_failed.append(failed);
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            takeBackFailures();
            if (std::any_of(m_slots.cbegin(), m_slots.cend(), [](const Slot& s) { return s.dirty; }))
                schedule(kRetryDelayMs);
        },
        Qt::QueuedConnection);
}

void HistoryStore::takeBackFailures() {
    QList<Write> failed;
    {
        QMutexLocker lock(&m_failedLock);
        failed.swap(m_failed);
    }
    for (const Write& w : std::as_const(failed)) {
        // Only when nothing newer has been written or queued since.
        auto it = m_slots.find(w.key);
        if (it != m_slots.end() && it->version == w.version)
            it->dirty = true;
    }
}

void HistoryStore::waitForWrites() {
    writePending();
    m_writer.waitForDone();
    takeBackFailures();
}

void HistoryStore::reloadFromDisk() {
    waitForWrites();
    m_slots.removeIf([](QHash<QString, Slot>::iterator it) { return !it->dirty; });
}

} // namespace ludora
