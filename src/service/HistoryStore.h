#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <optional>

namespace ludora {

// The files of the local reading history: one folder per user prefix
// ("reading_42"), one small file per value ("recent", "pending",
// "read_<comic id>"), so a start reads nothing it does not need and a page
// turn rewrites only its own small file. Values are read from disk the first
// time they are asked for and kept; changes are seen by every read at once
// and written a moment later on a writer thread, coalesced, each file
// through QSaveFile. Used on the thread that owns it (the GUI thread).
class HistoryStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kWriteDelayMs = 500;
    static constexpr int kRetryDelayMs = 5000;
    // Far above any history (60 entries, 2,000 read marks): a larger file is
    // not read but set aside.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;

    explicit HistoryStore(QString folder, QObject* parent = nullptr);
    // Writes what is still pending and waits for it.
    ~HistoryStore() override;
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // The program's store, "history" under the application data folder. It
    // writes what is pending when the application is about to quit.
    static HistoryStore& shared();

    QString folder() const { return m_folder; }
    QString filePath(const QString& user, const QString& name) const;

    // None when nothing is stored under the name.
    std::optional<QByteArray> value(const QString& user, const QString& name);
    void setValue(const QString& user, const QString& name, const QByteArray& bytes);
    void remove(const QString& user, const QString& name);
    // Every value of one user, also those never read.
    void removeUser(const QString& user);
    // Every value of every user.
    void removeAll();

    // Writes the value to its file now, on this thread, and reads it back:
    // true when the file holds exactly these bytes. For moving old data over,
    // where the source may be dropped only once the copy is known good.
    bool writeNow(const QString& user, const QString& name, const QByteArray& bytes);

    // A value moved in from elsewhere: `merge` is given what the store holds
    // under the name (none when nothing) and gives what it should hold, none
    // to leave it as it is. Called on any thread.
    // `join` does the same for a value changed here while the batch was
    // on its way (made without the moved value in sight); none: the change
    // stands as it is.
    using Merge = std::function<std::optional<QByteArray>(const std::optional<QByteArray>&)>;
    struct Incoming {
        QString user;
        QString name;
        Merge merge;
        Merge join;
    };
    // Moves many values in as one batch on the writer thread, after every
    // change made so far: each merged with its file, all written beside
    // their files, synced once, put in place and synced again. Then, on this
    // thread, changes made meanwhile are merged over them, `movedIn` is
    // emitted, and once those changes are written too, `durable` is called
    // on the writer thread with the indexes of the values that are now safe
    // in their files (a value that could not be written is left out).
    void moveIn(const QList<Incoming>& incoming, const std::function<void(const QList<qsizetype>&)>& durable);
    // The same on this thread, waiting for it; returns the indexes.
    QList<qsizetype> moveInNow(const QList<Incoming>& incoming);
    // Where a moving batch stands, for tests that stop it there.
    enum class MoveStep { Written, Placed };
    using MoveHook = std::function<bool(MoveStep)>; // false: stop, as if the program ended
    void setMoveHook(MoveHook hook);

    // Starts writing every pending change (what the delay ends in).
    void writePending();
    // Writes every pending change and waits until the files are written.
    void waitForWrites();
    // Waits for the writes, then forgets what was read, so the next reads
    // come from the files as after a new start.
    void reloadFromDisk();

Q_SIGNALS:
    // A batch moved in: what was read before may have grown.
    void movedIn();

private:
    struct Slot {
        std::optional<QByteArray> bytes;
        quint64 version = 0;
        bool dirty = false;
    };
    struct Write {
        QString key;
        QString path;
        std::optional<QByteArray> bytes;
        quint64 version = 0;
    };

    static QString keyOf(const QString& user, const QString& name) { return user + u'/' + name; }
    void change(const QString& key, std::optional<QByteArray> bytes);
    void schedule(int delayMs);
    void takeBackFailures();
    void runWrites(const QList<Write>& writes);
    struct Placed {
        QList<qsizetype> moved; // indexes in the batch
        QStringList keys;       // every key whose file the batch may have changed
        bool stopped = false;
    };
    Placed place(const QList<Incoming>& incoming);
    void takeIn(const QList<Incoming>& incoming, const Placed& placed, quint64 since);

    QString m_folder;
    QHash<QString, Slot> m_slots;
    quint64 m_version = 0;
    QTimer* m_timer; // a child, so it moves with the store
    QThreadPool m_writer;
    QMutex m_failedLock;
    QList<Write> m_failed;                    // guarded by m_failedLock
    QHash<QString, quint64> m_usersRemovedAt; // versions of removeUser and removeAll ("")
    MoveHook m_moveHook;
    std::atomic<quint64> m_failures{0}; // writes that failed, ever
};

} // namespace ludora
