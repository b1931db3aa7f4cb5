#pragma once

#include "service/ApiError.h"
#include "service/ChapterPages.h"
#include "service/SharedOutcome.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class ImageCache;

// Whole issues kept on this computer for offline reading. A download stages
// its files in downloads/<id>.part/ and only a complete issue is moved to
// downloads/<id>/, so nothing half-written is ever listed or opened. A
// removal renames the issue to downloads/<id>.removing/ before deleting it,
// so a removal cut short never leaves an issue that still counts.
class Downloads final : public QObject {
    Q_OBJECT
public:
    struct Progress {
        int done = 0;
        int total = 0;
        bool operator==(const Progress&) const = default;
    };
    struct Message {
        qint64 id = 0;
        QString text;
        bool ok = false;
        bool operator==(const Message&) const = default;
    };
    struct Item {
        // The folder's own id. Removal and opening go by it, never by the id
        // the manifest claims, so a manifest that disagrees with its folder
        // cannot make us act on another issue.
        qint64 id = 0;
        ChapterPages chapter;
        qint64 bytes = 0;
        QDateTime savedAt;
    };

    static constexpr int kMaxStored = 60;

    struct Options {
        Api* api = nullptr;           // null: Api::shared()
        ImageCache* images = nullptr; // null: ImageCache::shared()
        QString directory;            // empty: the user's downloads folder
        std::array<int, 2> retryPausesMs{2000, 4000};
        // Copies a fetched page into the issue's folder: 0 or an errno. Null: copyFileOver.
        std::function<int(const QString& source, const QString& target)> copyFile;
        // Deletes a folder with its contents: true when it is gone. Null:
        // QDir::removeRecursively.
        std::function<bool(const QString& folder)> removeTree;
    };

    static Downloads& shared();
    explicit Downloads(Options options, QObject* parent = nullptr);

    // The store on disk. These only look at the files and may run on any thread.
    QString directory() const;
    QString issueFolder(qint64 id) const;
    bool isDownloaded(qint64 id) const;
    int count() const;
    QList<Item> items() const;
    std::optional<ChapterPages> chapter(qint64 id) const;
    // The same for a downloads folder given by its path, without the store:
    // for scans that may outlive it.
    static QList<Item> itemsIn(const QString& directory);
    static std::optional<ChapterPages> chapterIn(const QString& directory, qint64 id);

    bool isActive(qint64 id) const;
    int enqueue(const QList<qint64>& ids);
    // Downloads one issue now. Never throws: the failure (logged here), none
    // once the issue is stored.
    QCoro::Task<std::optional<ApiError>> download(qint64 id);
    // False when something of the issue is left on disk.
    bool remove(qint64 id);
    // False when an issue it meant to remove is left on disk, whole or in part.
    bool removeAll();
    // For downloads run outside the queue: drops the issue's progress and
    // tells observers the store changed.
    void finishDownload(qint64 id);

    const QMap<qint64, Progress>& active() const { return m_active; }
    int version() const { return m_version; }
    const std::optional<Message>& lastMessage() const { return m_lastMessage; }

    static QString pageFileName(int number);
    // When a stored issue was saved: its manifest's modification time, or
    // the distant past (before any real date) when that cannot be read.
    static QDateTime savedAt(const QString& manifestPath);
    static QDateTime distantPast();

Q_SIGNALS:
    void changed();
    void activeChanged();
    void versionChanged();
    void lastMessageChanged();

private:
    QCoro::Task<> fetchIssue(qint64 id);
    QCoro::Task<> runQueue();
    QCoro::Task<QString> fetchPage(QString address, int number);
    void setProgress(qint64 id, Progress progress);
    void bumpVersion();
    void cleanUpLeftovers() const;
    bool removeIssueFolder(const QString& folder) const;
    bool removeTree(const QString& folder) const;

    Api* m_api;
    ImageCache* m_images;
    QString m_directory;
    std::array<int, 2> m_pausesMs;
    std::function<int(const QString&, const QString&)> m_copyFile;
    std::function<bool(const QString&)> m_removeTree;

    QMap<qint64, Progress> m_active;
    int m_version = 0;
    QList<qint64> m_queue;
    bool m_working = false;
    std::optional<Message> m_lastMessage;
    // Issues being downloaded right now, by anyone; each run's end is shared
    // with the worker when it waits for a run it did not start.
    QHash<qint64, std::shared_ptr<SharedOutcome>> m_running;
};

} // namespace ludora
