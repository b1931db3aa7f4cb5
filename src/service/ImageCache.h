#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QNetworkAccessManager;
class QUrl;

namespace ludora {

class SharedOutcome;

// Total size in bytes of every file below `folder`, at any depth; 0 for a
// folder that cannot be walked. Links are not followed. Any thread.
qint64 folderSize(const QString& folder);

// Turns a picture address into a file on this computer: pictures from the
// network are downloaded once into the cache folder and served from there;
// pages of downloaded issues are handed back as they are. Its bookkeeping
// (transfers in flight, slots, the last trim) lives on the GUI thread; file
// work runs on the thread pool.
class ImageCache final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxTransfers = 3;
    static constexpr int kAttempts = 3;
    static constexpr qint64 kDiskLimitBytes = 838'860'800; // 800 MiB
    static constexpr qint64 kMaxPictureBytes = 64ll << 20; // larger replies are refused
    static constexpr int kRequestTimeoutMs = 60'000;
    static constexpr int kSessionTimeoutMs = 30'000;
    // From start to end of one attempt, however slowly the bytes come.
    static constexpr int kPictureDeadlineMs = 60'000;
    static constexpr int kDownloadPageDeadlineMs = 180'000;
    static constexpr qint64 kTrimIntervalMs = 120'000;
    // Picture hosts get this fixed text, not the service client's agent.
    static constexpr auto kUserAgent = "LudoraMac/2.7.0";

    struct Options {
        QString directory;                        // empty: "images" in the user's cache folder
        QNetworkAccessManager* network = nullptr; // null: the cache's own, without cookies
        int requestTimeoutMs = kRequestTimeoutMs;
        std::array<int, 2> retryPausesMs{1500, 4000};
        qint64 diskLimitBytes = kDiskLimitBytes;
        qint64 maxPictureBytes = kMaxPictureBytes;
        qint64 trimIntervalMs = kTrimIntervalMs;
        std::function<qint64()> clockMs; // null: a monotonic clock
        int pictureDeadlineMs = kPictureDeadlineMs;
        int downloadPageDeadlineMs = kDownloadPageDeadlineMs;
        // Writes a fetched picture: 0 or an errno. Null: writeFileReplacing.
        std::function<int(const QString& target, const QByteArray& bytes)> writeFile;
    };

    // Who waits for a picture: a view on screen, or a download of a whole
    // issue, which may wait longer for each page.
    enum class Purpose { Show, Download };

    static ImageCache& shared();
    // "images" in the user's cache folder, created when missing. Any thread.
    static QString defaultDirectory();

    ImageCache();
    explicit ImageCache(Options options, QObject* parent = nullptr);
    ~ImageCache() override;

    // The local file of a picture address: a page of a downloaded issue, a
    // cached file, or a fresh download. Throws ApiError.
    QCoro::Task<QString> file(QString address, Purpose purpose = Purpose::Show);

    // Any thread. The cache file of an address, whether or not it exists
    // (the folder is created when missing).
    QString cacheFile(const QString& address) const;
    QString directory() const;
    // Removes the folder with every picture in it; false when something
    // stayed behind. Any thread.
    bool clear() const;
    qint64 diskBytes() const;

    // Deletes the least recently used cache files once they pass `limit`,
    // down to three quarters of it. Any thread.
    static void trim(const QString& directory, qint64 limit);
    // 64 lower-case hex digits: the only names the cache writes.
    static bool isCacheFileName(QStringView name);
    // True for a file the default cache folder holds (decoding drops such
    // a file when it turns out to be corrupt, so it is fetched again).
    static bool isDefaultCacheFile(const QString& path);

    int runningTransfers() const { return m_running; }
    int waitingTransfers() const { return int(m_waiting.size()); }

Q_SIGNALS:
    // The number of running or waiting transfers changed.
    void transfersChanged();

private:
    struct SlotAwaiter;
    class SlotGuard;
    struct Attempt;

    QCoro::Task<> runDownload(QString address, QUrl url, QString target, int deadlineMs,
                              std::shared_ptr<SharedOutcome> done);
    QCoro::Task<> download(QUrl url, QString target, int deadlineMs);
    QCoro::Task<Attempt> attempt(QUrl url, QString target, int deadlineMs);
    QCoro::Task<> trimIfDue();
    SlotAwaiter acquire();
    void release();
    qint64 now() const;
    QString cachePath(const QString& address) const;

    QString m_directory;
    QNetworkAccessManager* m_network = nullptr;
    Options m_options;
    QHash<QString, std::shared_ptr<SharedOutcome>> m_inFlight;
    int m_running = 0;
    struct SlotWaiter {
        std::coroutine_handle<> handle;
        bool* cancelled; // in the waiter's frame
    };
    std::deque<SlotWaiter> m_waiting;
    std::vector<SlotWaiter> m_handedOver; // given a slot, not yet resumed
    std::optional<qint64> m_lastTrim;
};

} // namespace ludora
