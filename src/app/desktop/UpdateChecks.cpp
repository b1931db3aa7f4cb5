/*
 * Runs three background jobs in a fixed order on a repeating activity: an alert about new issues,
 * a reminder of reading goals, and downloads of the next issues on a cheap network. reschedule()
 * starts or drops the activity by what the preferences ask for, and each job checks its own
 * preference again when it runs. The jobs are coroutines, so this object may be destroyed while
 * one waits; a guarded pointer is tested before members are used again. Two stored markers keep
 * the alerts from repeating.
 */
#include "app/desktop/UpdateChecks.h"

#include "platform/NetworkPath.h"
#include "platform/Notifier.h"
#include "service/Api.h"
#include "service/Comic.h"
#include "service/Downloads.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"
#include "service/SharedInstances.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The first two are switches that count as off when unset. The last two are markers: the newest
// chapter id already dealt with, and the time of the last goal check in seconds since the epoch.
const QString kUpdateAlerts = u"update_alerts"_s;
const QString kCommutePacks = u"commute_packs"_s;
const QString kLastAlerted = u"last_alerted_chapter"_s;
const QString kLastGoalReminder = u"last_goal_reminder"_s;

// The flag may arrive as a number, a boolean or text: 1, true, "1" and "TRUE" count as read, while
// 0, "0", null and a missing field do not.
bool isReadValue(const QJsonObject& issue) {
    const QJsonValue v = issue.value("read"_L1);
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString() == u"1" || v.toString().compare(u"true", Qt::CaseInsensitive) == 0;
    return false;
}

} // namespace

UpdateChecks& UpdateChecks::shared() {
    // An instance registered by a test takes precedence, and the real one is then not created
    // here.
    if (auto* fixture = testInstance<UpdateChecks>("UpdateChecks"))
        return *fixture;
    static auto* instance = new UpdateChecks(Options{}, QCoreApplication::instance());
    return *instance;
}

// Whatever the options leave out is filled with the real thing. A notifier or network passed in
// stays the caller's and must outlive this object; the defaults are owned here, and the plain
// pointers refer to either kind.
UpdateChecks::UpdateChecks(Options options, QObject* parent)
    : QObject(parent), m_api(options.api ? options.api : &Api::shared()),
      m_downloads(options.downloads ? options.downloads : &Downloads::shared()), m_notifier(options.notifier),
      m_network(options.network), m_clock(std::move(options.clock)),
      m_makeActivity(std::move(options.makeActivity)) {
    if (!m_notifier) {
        m_ownNotifier = std::make_unique<DesktopNotifier>();
        m_notifier = m_ownNotifier.get();
    }
    if (!m_network) {
        m_ownNetwork = std::make_unique<SystemNetworkPath>();
        m_network = m_ownNetwork.get();
    }
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    if (!m_makeActivity) {
        m_makeActivity = [](RepeatingActivity::Work work) {
            return std::make_unique<RepeatingActivity>(QString::fromLatin1(kIdentifier), kIntervalSeconds,
                                                       kToleranceSeconds, std::move(work));
        };
    }
}

UpdateChecks::~UpdateChecks() = default;

// 1 gives "1 new issue in your library", 3 gives "3 new issues in your library".
QString UpdateChecks::newIssuesTitle(qint64 unread) {
    return QString::number(unread) + u" new issue"_s + (unread == 1 ? QString() : u"s"_s) +
           u" in your library"_s;
}

QString UpdateChecks::goalLine(const QString& title, qint64 issuesLeft, qint64 daysLeft) {
    return title + u": "_s + QString::number(issuesLeft) + u" issues left, "_s + QString::number(daysLeft) +
           u" days to go"_s;
}

bool UpdateChecks::jobWanted() {
    return Prefs::boolSetting(kUpdateAlerts, false) || !Prefs::goals().isEmpty() ||
           Prefs::boolSetting(kCommutePacks, false);
}

// Can be called after every change of a preference: a running activity is kept as it is, so its
// interval does not start over, and one that is no longer wanted is invalidated before it is
// released.
void UpdateChecks::reschedule() {
    if (!jobWanted()) {
        if (m_activity)
            m_activity->invalidate();
        m_activity.reset();
        return;
    }
    if (m_activity)
        return;
    QPointer<UpdateChecks> self(this);
    // If this object is gone when the work comes due, done is still called, so the activity is not
    // left waiting for it.
    m_activity = m_makeActivity([self](RepeatingActivity::Done done) {
        if (self)
            self->run(std::move(done));
        else
            done();
    });
    m_activity->start();
}

void UpdateChecks::run(RepeatingActivity::Done done) {
    runAndFinish(std::move(done));
}

QCoro::Task<> UpdateChecks::runAndFinish(RepeatingActivity::Done done) {
    QPointer<UpdateChecks> self(this);
    // done was moved into the coroutine's own frame, so it can be called even if this object went
    // away during the jobs. It is called whether or not they found anything.
    co_await runJobs();
    if (done)
        done();
}

// One job finishes before the next begins, and the object is checked in between because each wait
// may outlast it.
QCoro::Task<> UpdateChecks::runJobs() {
    QPointer<UpdateChecks> self(this);
    co_await checkNewIssues();
    if (!self)
        co_return;
    co_await goalReminder();
    if (!self)
        co_return;
    co_await commutePacks();
}

QCoro::Task<> UpdateChecks::checkNewIssues() {
    QPointer<UpdateChecks> self(this);
    if (!Prefs::boolSetting(kUpdateAlerts, false))
        co_return;
    // Needs a session and a signed-in user. Any early return up to the reply leaves the marker
    // alone, so the next run tries again.
    const bool up = co_await tryBootstrap();
    if (!self || !up || !m_api->user())
        co_return;
    Params params;
    params.insert(u"page"_s, u"1"_s);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::updates, params);
    if (!answer.reply)
        co_return;
    const QJsonObject& reply = *answer.reply;
    const QList<Comic> comics = parseComics(reply.value("items"_L1));
    if (comics.isEmpty())
        co_return;
    // The first item is taken as the newest. With 90 stored, a first item of 95 goes on, while 90
    // or less ends the job.
    const qint64 newest = comics.first().chapterId;
    if (Prefs::intValue(kLastAlerted, 0) >= newest)
        co_return;
    const qint64 unread = jsonInt(reply, "unread", 0);
    // Nothing is unread, so there is nothing to tell, but the marker still moves so that this
    // issue raises no alert later.
    if (unread <= 0) {
        Prefs::setValue(kLastAlerted, newest);
        co_return;
    }
    QStringList titles;
    // Looks at the first three comics only and names those with unread issues, so the text may
    // hold fewer than three titles.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, comics.size()); ++i) {
        if (comics[i].unreadCount > 0)
            titles << comics[i].title;
    }
    co_await postNotification(u"new_issues"_s, newIssuesTitle(unread), titles.join(u", "_s), u"updates"_s);
    // Stored after the post has been waited for, so a run cut short before this point can alert
    // again.
    if (self)
        Prefs::setValue(kLastAlerted, newest);
}

QCoro::Task<> UpdateChecks::goalReminder() {
    QPointer<UpdateChecks> self(this);
    const QMap<QString, Prefs::Goal> goals = Prefs::goals();
    if (goals.isEmpty())
        co_return;
    const double last = Prefs::doubleValue(kLastGoalReminder, 0);
    const double now = double(m_clock().toSecsSinceEpoch());
    // The time since the last check must exceed the gap. On the first run the stored time is 0, so
    // the check goes ahead.
    if (now - last <= kGoalReminderGapSeconds)
        co_return;
    co_await tryBootstrap(); // a failure is ignored
    if (!self)
        co_return;

    QStringList lines;
    for (auto it = goals.cbegin(); it != goals.cend(); ++it) {
        // A goal whose day has passed is left out; one that is due today has 0 days and still
        // counts.
        const qint64 days = Prefs::dayNumber(it->date, m_clock());
        if (days < 0)
            continue;
        bool ok = false;
        // Goals are keyed by the comic id as text, and a key that is not a number is skipped.
        const qint64 comicId = it.key().toLongLong(&ok);
        if (!ok)
            continue;
        const auto entry = LocalHistory::entry(comicId, *m_api);
        Params params;
        params.insert(u"comic_id"_s, it.key());
        // Without a local history entry for the comic, 0 is sent as the chapter.
        params.insert(u"guest_chapter"_s, QString::number(entry ? entry->chapterId : 0));
        const OwnedReply answer = co_await ownedCall(this, m_api, Action::progressMap, params);
        // A dropped call ends the whole job before the reminder time is stored, whereas a call
        // that just brought no reply skips this goal alone.
        if (answer.dropped())
            co_return;
        const std::optional<QJsonObject>& reply = answer.reply;
        if (!reply)
            continue;
        const QSet<qint64> readHere = LocalHistory::readIssues(comicId, *m_api);
        // An issue counts as left only if neither the reply nor the local history has it as read:
        // of 10 issues, 6 read in the reply and 1 more read here leave 3.
        qint64 left = 0;
        for (const QJsonObject& issue : jsonDictArray(*reply, "issues")) {
            if (!isReadValue(issue) && !readHere.contains(jsonInt(issue, "chapter_id", 0)))
                ++left;
        }
        if (left > 0)
            lines << goalLine(it->title, left, days);
    }
    // Stored even when no goal has issues left, so the next check waits out the full gap either
    // way.
    Prefs::setValue(kLastGoalReminder, double(m_clock().toSecsSinceEpoch()));
    if (!lines.isEmpty()) {
        const QString identifier = u"goals"_s;
        const QString title = u"Your reading goals"_s;
        const QString body = lines.join(u'\n');
        const QString open = u"home"_s;
        co_await postNotification(identifier, title, body, open);
    }
}

QCoro::Task<> UpdateChecks::commutePacks() {
    QPointer<UpdateChecks> self(this);
    if (!Prefs::boolSetting(kCommutePacks, false))
        co_return;
    // The network is asked before anything is requested, so on a connection that is not cheap the
    // job ends without using it.
    const bool cheap = co_await m_network->isCheap();
    if (!self || !cheap)
        co_return;
    co_await tryBootstrap(); // a failure is ignored
    if (!self)
        co_return;

    QList<LocalHistory::Entry> recent;
    // Takes the first three entries that have a chapter; entries without one are passed over and
    // do not use up a place.
    for (const auto& entry : LocalHistory::load(*m_api)) {
        if (entry.chapterId > 0)
            recent.append(entry);
        if (recent.size() == 3)
            break;
    }
    for (const auto& entry : std::as_const(recent)) {
        Params params;
        params.insert(u"id"_s, QString::number(entry.id));
        params.insert(u"page"_s, u"1"_s);
        params.insert(u"q"_s, QString());
        params.insert(u"order"_s, u"asc"_s);
        const OwnedReply answer = co_await ownedCall(this, m_api, Action::chapters, params);
        if (answer.dropped())
            co_return;
        const std::optional<QJsonObject>& reply = answer.reply;
        if (!reply)
            continue;
        QList<qint64> ids;
        // An item without an id becomes 0 and keeps its place in the list; the download loop skips
        // it.
        for (const QJsonObject& item : jsonDictArray(*reply, "items"))
            ids.append(jsonInt(item, "id", 0));
        // The list was asked for in ascending order, so what follows the last read issue is what
        // comes next. If that issue is not on this first page, the comic is skipped.
        const qsizetype at = ids.indexOf(entry.chapterId);
        if (at < 0)
            continue;
        // At most three issues after the current one: at position 4 of 20 these are 5, 6 and 7,
        // and at position 18 only 19. Issues skipped below are not replaced by later ones.
        for (qsizetype i = at + 1; i < std::min<qsizetype>(at + 4, ids.size()); ++i) {
            const qint64 id = ids[i];
            // A queued or running download of the same issue is left to finish.
            if (id <= 0 || m_downloads->isDownloaded(id) || m_downloads->isActive(id))
                continue;
            // Downloads run one at a time, and the wait may outlast this object, so it is checked
            // before the members are used again.
            co_await m_downloads->download(id); // a failure is logged, not told
            if (!self)
                co_return;
            m_downloads->finishDownload(id);
        }
    }
}

// Turns the session start into a yes or no: a value in the reply means it succeeded. The alert job
// stops on no, while the other two go on.
QCoro::Task<bool> UpdateChecks::tryBootstrap() {
    QCoro::Task<> session = m_api->bootstrap();
    const OwnedReply started = co_await ownedStep(m_api, std::move(session));
    co_return started.reply.has_value();
}

// The texts are taken by value because the coroutine is suspended while permission is asked, and
// its own copies stay valid for as long as it needs them. Without permission it returns quietly,
// and the caller is not told.
QCoro::Task<> UpdateChecks::postNotification(QString identifier, QString title, QString body, QString open) {
    QPointer<UpdateChecks> self(this);
    const bool allowed = co_await m_notifier->allowed();
    if (!self || !allowed)
        co_return;
    Notification notification{identifier, title, body, open};
    co_await m_notifier->post(notification);
}

} // namespace ludora
