#pragma once

#include "profile/ReadingGoals.h"
#include "service/OwnedCall.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class Downloads;
class ImageCache;
class ProfileShell;

// What the storage controls show: measured off the GUI thread.
struct StorageSizes {
    qint64 cacheBytes = 0;    // the picture cache on disk
    qint64 downloadBytes = 0; // everything under the downloads folder
    int downloadCount = 0;    // downloaded issues

    friend bool operator==(const StorageSizes&, const StorageSizes&) = default;
};

// Any thread.
StorageSizes measureStorage(const ImageCache& images, const Downloads& downloads);
// Sizes as the file manager writes them: "0 bytes", "12.4 MB".
QString formatBytes(qint64 bytes);
// "2 downloaded issues · 48.1 MB · picture cache 120 MB".
QString storageSummary(const StorageSizes& sizes);

// The Profile's state and actions, without widgets: the account, the goals'
// progress, the storage figures, the alert and commute switches and the
// actions on this computer's data. The settings window shares its storage
// and sign-out actions.
class ProfileModel final : public QObject {
    Q_OBJECT
public:
    struct Options {
        Api* api = nullptr;               // null: Api::shared()
        Downloads* downloads = nullptr;   // null: Downloads::shared()
        ImageCache* images = nullptr;     // null: ImageCache::shared()
        ProfileShell* shell = nullptr;    // required
        std::function<QDateTime()> clock; // null: the current time
    };

    explicit ProfileModel(Options options, QObject* parent = nullptr);

    Api& api() const { return *m_api; }
    Downloads& downloads() const { return *m_downloads; }
    ImageCache& images() const { return *m_images; }
    ProfileShell& shell() const { return *m_shell; }
    QDateTime now() const;

    // The account card and the header.
    bool signedIn() const;
    QString name() const; // spaces and tabs trimmed
    QString email() const;
    QString initial() const; // of the name, upper-cased; "?" without one

    // The page was shown: the first time it loads the sizes and the goals;
    // later shows change nothing by themselves.
    void shown();
    // The Profile tab was selected, or the app asked every screen to reload.
    void reload();

    // Goals. `goalsLeft` holds the issues left per goal key, from the last
    // round of requests that finished; a round replaced by a newer one never
    // writes its result.
    const QMap<QString, int>& goalsLeft() const { return m_goalsLeft; }
    qint64 tick() const { return m_tick; }
    void bumpTick();
    QString goalsTaskKey() const;
    // The status of one goal today.
    ReadingGoals::Status goalStatus(const QString& key, const Prefs::Goal& goal) const;
    // One round for the goals stored now. Never throws.
    QCoro::Task<> loadGoalProgress();
    void openGoal(const QString& key);
    void removeGoal(const QString& key);
    // Rounds started so far, those that wrote their counts and the number of
    // the last of those (tests watch the restarts).
    int goalRounds() const { return m_goalRounds; }
    int goalRoundsApplied() const { return m_goalRoundsApplied; }
    int lastAppliedRound() const { return m_lastAppliedRound; }
    // Rounds still waiting for a reply, the replaced ones included.
    int goalRoundsRunning() const { return m_goalRoundsRunning; }

    // The switches of the alerts card.
    bool alertsIsOn() const;
    void setAlerts(bool on);
    // Asks for notification permission and stores what it allows. Never throws.
    QCoro::Task<> enableAlerts();
    bool commutePacks() const;
    void setCommutePacks(bool on);
    static QString notificationsBlockedText();

    // Storage.
    const StorageSizes& sizes() const { return m_sizes; }
    // Measures again; only the newest measurement started is applied.
    QCoro::Task<> refreshSizes();
    // Deletes the picture cache (off the GUI thread) and the decoded pictures
    // in memory, says how it went and measures again. Never throws.
    QCoro::Task<> clearPictureCache(bool withToast = true);
    void removeAllDownloads();

    // Signs out and says so; with `reportFailure`, a service that did not
    // hear it is named in an error toast instead. Never throws.
    QCoro::Task<> signOut(bool reportFailure = true);
    void clearLocalHistory();

Q_SIGNALS:
    void changed();
    void accountChanged();
    void goalsChanged();
    void sizesChanged();
    void alertsChanged();

private:
    void syncGoals();
    void onSettingChanged(const QString& key);

    Api* m_api;
    Downloads* m_downloads;
    ImageCache* m_images;
    ProfileShell* m_shell;
    std::function<QDateTime()> m_clock;

    bool m_active = false;
    QMap<QString, int> m_goalsLeft;
    qint64 m_tick = 0;
    QString m_goalsKey; // of the round running or last run
    RequestCounter m_goalRequests;
    int m_goalRounds = 0;
    int m_goalRoundsApplied = 0;
    int m_lastAppliedRound = 0;
    int m_goalRoundsRunning = 0;
    StorageSizes m_sizes;
    quint64 m_sizeRound = 0;
};

} // namespace ludora
