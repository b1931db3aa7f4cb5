/*
 * Holds the state behind the profile page, such as account data, storage sizes and goal progress,
 * and carries out the page's actions. Signals from the Api, Downloads, PrefsWatch and the shell
 * start storage measurements or rounds of goal requests, but such work waits until shown() has set
 * m_active. Both kinds run as coroutines that may overlap, so each takes a number at its start and
 * writes its result only if no newer one has begun. Results are announced by signals, and messages
 * go out as toasts through the shell.
 */
#include "profile/ProfileModel.h"

#include "profile/BoundSettings.h"
#include "profile/ProfileShell.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/OwnedCall.h"
#include "service/PageImages.h"
#include "service/PrefsWatch.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QLocale>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace ludora {

// Runs on a worker thread from refreshSizes(), so it is given only what it measures and touches no
// ProfileModel state.
StorageSizes measureStorage(const ImageCache& images, const Downloads& downloads) {
    StorageSizes sizes;
    sizes.cacheBytes = images.diskBytes();
    sizes.downloadBytes = folderSize(downloads.directory());
    sizes.downloadCount = downloads.count();
    return sizes;
}

QString formatBytes(qint64 bytes) {
    // Negative sizes show as 0. SI units count in thousands: 1500000 is 1.5 MB, with the decimal
    // sign of the locale.
    return QLocale().formattedDataSize(std::max<qint64>(bytes, 0), 1, QLocale::DataSizeSIFormat);
}

QString storageSummary(const StorageSizes& sizes) {
    return QString::number(sizes.downloadCount) + u" downloaded issue"_s +
           (sizes.downloadCount == 1 ? QString() : u"s"_s) + u" · "_s + formatBytes(sizes.downloadBytes) +
           u" · picture cache "_s + formatBytes(sizes.cacheBytes);
}

// Api, Downloads and ImageCache fall back to the shared ones; the shell has no fallback and must
// be given.
ProfileModel::ProfileModel(Options options, QObject* parent)
    : QObject(parent), m_api(options.api ? options.api : &Api::shared()),
      m_downloads(options.downloads ? options.downloads : &Downloads::shared()),
      m_images(options.images ? options.images : &ImageCache::shared()), m_shell(options.shell),
      m_clock(std::move(options.clock)) {
    Q_ASSERT(m_shell);
    // Signing in or out also changes alertsIsOn(), which requires a user, and the user id that
    // goes into the goals key.
    connect(m_api, &Api::userChanged, this, [this] {
        Q_EMIT accountChanged();
        Q_EMIT alertsChanged();
        Q_EMIT changed();
        syncGoals();
    });
    connect(m_downloads, &Downloads::versionChanged, this, [this] {
        if (m_active)
            refreshSizes();
    });
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, &ProfileModel::onSettingChanged);
    connect(m_shell, &ProfileShell::refreshRequested, this, &ProfileModel::reload);
    connect(m_shell, &ProfileShell::tabChanged, this, [this] {
        if (m_shell->profileSelected())
            reload();
    });
}

QDateTime ProfileModel::now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

bool ProfileModel::signedIn() const {
    return m_api->user().has_value();
}

QString ProfileModel::name() const {
    return m_api->user() ? trimSpacesAndTabs(jsonString(*m_api->user(), "name", QString())) : QString();
}

QString ProfileModel::email() const {
    return m_api->user() ? jsonString(*m_api->user(), "email", QString()) : QString();
}

// Gives "?" both when signed out and for a user without a name.
QString ProfileModel::initial() const {
    const QString n = name();
    if (!signedIn() || n.isEmpty())
        return u"?"_s;
    // The first character as a reader sees it (an accent or a surrogate
    // pair stays with its letter).
    const qsizetype length = n.at(0).isHighSurrogate() && n.size() > 1 ? 2 : 1;
    return n.left(length).toUpper();
}

void ProfileModel::shown() {
    if (m_active)
        return;
    m_active = true;
    refreshSizes();
    syncGoals();
}

void ProfileModel::reload() {
    if (!m_active)
        return;
    bumpTick();
    refreshSizes();
}

// A new tick changes the goals key even when goals and user are the same, so the counts are
// fetched again.
void ProfileModel::bumpTick() {
    ++m_tick;
    syncGoals();
}

QString ProfileModel::goalsTaskKey() const {
    const qint64 user = m_api->user() ? jsonInt(*m_api->user(), "id", 0) : 0;
    return ReadingGoals::goalsTaskKey(Prefs::goals(), user, m_tick);
}

void ProfileModel::onSettingChanged(const QString& key) {
    if (key == "goals"_L1) {
        Q_EMIT goalsChanged();
        syncGoals();
    } else if (key == QLatin1StringView(BoundSettings::kAlerts.key) ||
               key == QLatin1StringView(BoundSettings::kCommute.key)) {
        Q_EMIT alertsChanged();
    }
}

// Starts a round only when the key differs from that of the last one, so several signals for one
// change cost one round.
void ProfileModel::syncGoals() {
    if (!m_active)
        return;
    const QString key = goalsTaskKey();
    if (key == m_goalsKey)
        return;
    // Stored before loading: the round runs at once up to its first await, and with no goals it
    // even finishes and emits goalsChanged inside this call.
    m_goalsKey = key;
    loadGoalProgress();
}

ReadingGoals::Status ProfileModel::goalStatus(const QString& key, const Prefs::Goal& goal) const {
    const auto it = m_goalsLeft.constFind(key);
    // No entry means the count is unknown, which is kept apart from 0 issues left.
    const std::optional<int> left = it == m_goalsLeft.cend() ? std::nullopt : std::optional<int>(*it);
    return ReadingGoals::status(left, Prefs::dayNumber(goal.date, now()), goal.date);
}

// Asks for the goals one after another and replaces m_goalsLeft as a whole at the end, so a goal
// without a usable reply goes back to unknown instead of keeping an old count.
QCoro::Task<> ProfileModel::loadGoalProgress() {
    // A newer round takes the ticket: this one's replies are then dropped as
    // they come, and it never writes its result.
    const RequestCounter::Ticket ticket = m_goalRequests.next();
    const int round = ++m_goalRounds;
    // Keeps the count of running rounds right on an early co_return too. The model may be
    // destroyed before the coroutine ends, hence the QPointer.
    struct Running {
        QPointer<ProfileModel> model;
        explicit Running(ProfileModel* m) : model(m) { ++m->m_goalRoundsRunning; }
        ~Running() {
            if (model)
                --model->m_goalRoundsRunning;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(this);
    Api* api = m_api;
    // A copy, so the iterator stays valid across the awaits even if the stored goals change.
    const ReadingGoals::Goals goals = Prefs::goals();
    QMap<QString, int> result;
    for (auto it = goals.cbegin(); it != goals.cend(); ++it) {
        const std::optional<qint64> id = ReadingGoals::comicId(it.key());
        if (!id)
            continue;
        const std::optional<LocalHistory::Entry> entry = LocalHistory::entry(*id, *api);
        const Params params{{u"comic_id"_s, it.key()},
                            {u"guest_chapter"_s, QString::number(entry ? entry->chapterId : 0)}};
        const OwnedReply reply = co_await ownedCall(this, api, QString(Action::progressMap), params, ticket);
        if (reply.dropped())
            co_return;
        if (!reply.reply)
            continue;
        if (const std::optional<int> left =
                ReadingGoals::issuesLeft(*reply.reply, LocalHistory::readIssues(*id, *api)))
            result.insert(it.key(), *left);
    }
    // No await since the last check, or none at all: still the newest round.
    if (!m_goalRequests.isCurrent(ticket))
        co_return;
    m_goalsLeft = result;
    ++m_goalRoundsApplied;
    m_lastAppliedRound = round;
    Q_EMIT goalsChanged();
    Q_EMIT changed();
}

void ProfileModel::openGoal(const QString& key) {
    const std::optional<qint64> id = ReadingGoals::comicId(key);
    if (!id)
        return;
    m_shell->openComic(Comic(*id, Prefs::goals().value(key).title, QString()));
}

void ProfileModel::removeGoal(const QString& key) {
    ReadingGoals::Goals goals = Prefs::goals();
    goals.remove(key);
    // The next round replaces the map only when it is done; until then the removed goal's count
    // would stay in it.
    m_goalsLeft.remove(key);
    // One new round for the goals left: the tick moves first, and saving
    // (which PrefsWatch reports) starts the round with both changes.
    ++m_tick;
    Prefs::saveGoals(goals);
    m_shell->rescheduleChecks();
    // Does nothing if the save above has already led to syncGoals() through onSettingChanged():
    // the key then matches.
    syncGoals();
    Q_EMIT goalsChanged();
    m_shell->showToast(u"Reading goal removed"_s, false);
}

// A stored true reads as off while signed out; the stored value isn't changed here.
bool ProfileModel::alertsIsOn() const {
    return BoundSettings::value(BoundSettings::kAlerts) && signedIn();
}

QString ProfileModel::notificationsBlockedText() {
    return u"Notifications are blocked. Allow them in your desktop’s notification settings to get alerts."_s;
}

void ProfileModel::setAlerts(bool on) {
    if (on) {
        // Nothing is stored until the desktop has answered.
        enableAlerts();
        return;
    }
    BoundSettings::set(BoundSettings::kAlerts, false);
    m_shell->rescheduleChecks();
    m_shell->showToast(u"New issue alerts turned off"_s, false);
}

// After the await only the local shell pointer is used and no member variable is read.
QCoro::Task<> ProfileModel::enableAlerts() {
    // The answer may come after the page is gone; the shell outlives it.
    QPointer<ProfileShell> shell(m_shell);
    const bool allowed = co_await m_shell->askNotificationPermission();
    if (!shell)
        co_return;
    // A refusal is written as false, replacing a true stored before.
    BoundSettings::set(BoundSettings::kAlerts, allowed);
    shell->rescheduleChecks();
    if (allowed) {
        shell->showToast(u"New issue alerts turned on"_s, false);
        co_return;
    }
    if (shell->canOpenNotificationSettings()) {
        shell->showActionToast(
            notificationsBlockedText(), u"Open Settings"_s,
            [shell] {
                if (shell)
                    shell->openNotificationSettings();
            },
            true);
    } else {
        // No settings page we could open on this desktop: the text alone.
        shell->showToast(notificationsBlockedText(), true);
    }
}

bool ProfileModel::commutePacks() const {
    return BoundSettings::value(BoundSettings::kCommute);
}

void ProfileModel::setCommutePacks(bool on) {
    BoundSettings::set(BoundSettings::kCommute, on);
    m_shell->rescheduleChecks();
    m_shell->showToast(
        on ? u"Commute packs on. Downloads happen on Wi-Fi or Ethernet."_s : u"Commute packs off."_s, false);
}

QCoro::Task<> ProfileModel::refreshSizes() {
    // Overlapping measurements (a show, a removal, a clear) finish in any
    // order; only the newest started may write, so a slow walk begun before
    // a clear never brings the old size back.
    const quint64 round = ++m_sizeRound;
    QPointer<ProfileModel> self(this);
    // Copied to locals so that the worker's lambda doesn't capture this, which may be gone before
    // the walk ends. The cache and the downloads must live until then.
    const ImageCache* images = m_images;
    const Downloads* downloads = m_downloads;
    const StorageSizes sizes =
        co_await QtConcurrent::run([images, downloads] { return measureStorage(*images, *downloads); });
    // If round 2 starts while round 1 is still walking, m_sizeRound is 2 and the result of round 1
    // is thrown away.
    if (!self || round != self->m_sizeRound)
        co_return;
    self->m_sizes = sizes;
    Q_EMIT self->sizesChanged();
    Q_EMIT self->changed();
}

QCoro::Task<> ProfileModel::clearPictureCache(bool withToast) {
    QPointer<ProfileModel> self(this);
    const ImageCache* images = m_images;
    const bool cleared = co_await QtConcurrent::run([images] { return images->clear(); });
    // Comes before the check of self, so the pictures in memory are cleared even if the model has
    // gone.
    PageImages::clearMemory();
    if (!self)
        co_return;
    if (withToast) {
        if (cleared)
            m_shell->showToast(u"Picture cache cleared"_s, false);
        else
            m_shell->showToast(u"Some pictures could not be removed from the cache."_s, true);
    }
    // Measured after a partial failure too, since some files may have been removed.
    refreshSizes();
}

// Doesn't measure the sizes itself: the versionChanged connection does that when Downloads reports
// a change.
void ProfileModel::removeAllDownloads() {
    if (m_downloads->removeAll())
        m_shell->showToast(u"All downloads removed"_s, false);
    else
        m_shell->showToast(u"Some downloads could not be removed."_s, true);
}

// The step is tied to the shell, not to the model, so the toast can still appear after the model
// has gone. With reportFailure false, a failed logout is also announced as signed out.
QCoro::Task<> ProfileModel::signOut(bool reportFailure) {
    QPointer<ProfileShell> shell(m_shell);
    QCoro::Task<> step = m_api->logout();
    // After a failure too the Api has dropped the session: signed out here.
    const OwnedReply answer = co_await ownedStep(shell, std::move(step));
    if (answer.dropped())
        co_return;
    if (answer.error && reportFailure)
        shell->showToast(u"Sign out failed: "_s + answer.error->message, true);
    else
        shell->showToast(u"Signed out"_s, false);
}

void ProfileModel::clearLocalHistory() {
    LocalHistory::clearLocal(*m_api);
    m_shell->showToast(u"Local reading history cleared"_s, false);
    // Goal counts also draw on LocalHistory, so what was loaded before may no longer hold.
    m_shell->bumpRefreshTick();
}

} // namespace ludora
