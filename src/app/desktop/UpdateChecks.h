#pragma once

#include "platform/RepeatingActivity.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class Downloads;
class NetworkPath;
class Notifier;

// The twice-a-day check while the program runs: new issues of the user's
// comics, reading-goal reminders and the commute packs (the next issues of
// the comics being read, fetched on a cheap network).
class UpdateChecks final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kIdentifier = "com.pelloran.vantrel.mac.updates";
    static constexpr qint64 kIntervalSeconds = 43200;
    static constexpr qint64 kToleranceSeconds = 7200;
    static constexpr double kGoalReminderGapSeconds = 72000;

    using ActivityFactory = std::function<std::unique_ptr<RepeatingActivity>(RepeatingActivity::Work)>;

    struct Options {
        Api* api = nullptr;             // null: Api::shared()
        Downloads* downloads = nullptr; // null: Downloads::shared()
        Notifier* notifier = nullptr;   // null: desktop notifications on the session bus
        NetworkPath* network = nullptr; // null: the system's network information
        std::function<QDateTime()> clock;
        ActivityFactory makeActivity;
    };

    static UpdateChecks& shared();
    explicit UpdateChecks(Options options, QObject* parent = nullptr);
    ~UpdateChecks() override;

    // Whether one of the three jobs is wanted by the stored settings.
    static bool jobWanted();
    // Keeps the repeating activity exactly while a job is wanted.
    void reschedule();
    RepeatingActivity* activity() const { return m_activity.get(); }

    // One run of the three jobs, in order; `done` is called at the end.
    void run(RepeatingActivity::Done done);
    QCoro::Task<> runJobs();
    QCoro::Task<> checkNewIssues();
    QCoro::Task<> goalReminder();
    QCoro::Task<> commutePacks();
    QCoro::Task<> postNotification(QString identifier, QString title, QString body, QString open);

    Notifier* notifier() const { return m_notifier; }

    static QString newIssuesTitle(qint64 unread);
    static QString goalLine(const QString& title, qint64 issuesLeft, qint64 daysLeft);

private:
    QCoro::Task<> runAndFinish(RepeatingActivity::Done done);
    QCoro::Task<bool> tryBootstrap();

    Api* m_api;
    Downloads* m_downloads;
    Notifier* m_notifier;
    NetworkPath* m_network;
    std::unique_ptr<Notifier> m_ownNotifier;
    std::unique_ptr<NetworkPath> m_ownNetwork;
    std::function<QDateTime()> m_clock;
    ActivityFactory m_makeActivity;
    std::unique_ptr<RepeatingActivity> m_activity;
};

} // namespace ludora
