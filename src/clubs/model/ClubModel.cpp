/*
 * Keeps the latest club reply as one JSON object and reads the fields out of it on demand, so
 * accessors fall back to defaults while nothing is loaded. Loading and leaving run as coroutines
 * that hold the model through a QPointer and check it again after the network wait. State changes
 * are announced through changed(), after which area() tells which screen applies. A change of user
 * clears the club, the error and the open thread before loading again.
 */
#include "clubs/model/ClubModel.h"

#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Gives 0 when nobody is signed in, so signing out also counts as a change of user wherever two
// ids are compared.
qint64 userIdOf(const Api& api) {
    return api.user() ? jsonInt(*api.user(), "id", 0) : 0;
}

// Only a count of exactly 1 drops the "s": 0 gives "0 posts", 1 gives "1 post".
QString plural(qsizetype count, const QString& word) {
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : u"s"_s);
}

} // namespace

ClubModel::ClubModel(qint64 id, CommentsShell shell, QObject* parent)
    : QObject(parent), m_id(id), m_shell(std::move(shell)) {
    // Taken from the member, because the shell parameter has already been moved from. Nothing is
    // requested here; the first load() is up to the caller.
    Api& api = m_shell.client();
    m_userId = userIdOf(api);
    connect(&api, &Api::userChanged, this, &ClubModel::onUserChanged);
}

// The order of the tests matters: a loaded club wins over an error, and with neither the answer is
// loading, even before a request has started.
ClubModel::Area ClubModel::area() const {
    if (!m_shell.signedIn())
        return Area::signedOut;
    if (m_club)
        return m_thread ? Area::thread : Area::club;
    if (m_error)
        return Area::error;
    return Area::loading;
}

QString ClubModel::name() const {
    return m_club ? jsonString(*m_club, "name", QString()) : QString();
}

QString ClubModel::title() const {
    return m_club ? jsonString(*m_club, "title", QString()) : QString();
}

qint64 ClubModel::comicId() const {
    return m_club ? jsonInt(*m_club, "comic_id", 0) : 0;
}

bool ClubModel::owner() const {
    return m_club && jsonBool(*m_club, "owner", false);
}

QString ClubModel::invite() const {
    return m_club ? jsonString(*m_club, "invite", QString()) : QString();
}

ClubMember ClubModel::memberFrom(const QJsonObject& object) {
    return {jsonString(object, "name", QString()), jsonBool(object, "you", false),
            jsonString(object, "issue", QString())};
}

// A thread without an "open" field counts as locked, and openThread() then ignores it.
ClubThread ClubModel::threadFrom(const QJsonObject& object) {
    return {jsonString(object, "label", QString()), jsonInt(object, "posts", 0),
            jsonBool(object, "open", false), jsonInt(object, "chapter_id", 0)};
}

QList<ClubMember> ClubModel::members() const {
    QList<ClubMember> list;
    if (m_club) {
        for (const QJsonObject& object : jsonDictArray(*m_club, "members"))
            list.append(memberFrom(object));
    }
    return list;
}

QList<ClubThread> ClubModel::threads() const {
    QList<ClubThread> list;
    if (m_club) {
        for (const QJsonObject& object : jsonDictArray(*m_club, "threads"))
            list.append(threadFrom(object));
    }
    return list;
}

QString ClubModel::pageTitleFor(const QString& name) {
    return name.isEmpty() ? u"Reading club"_s : name;
}

// The script name in the endpoint gives way to the join page: an endpoint ending in
// "mobile_api.php" with code "AB12" yields one ending in "club.php?join=AB12".
QString ClubModel::inviteLink(const QUrl& endpoint, const QString& code) {
    QString base = endpoint.toString();
    base.remove(u"mobile_api.php"_s);
    return base + u"club.php?join="_s + code;
}

QString ClubModel::inviteMessageFor(const QString& name, const QString& code, const QString& link) {
    return u"Join my reading club “"_s + name + u"” on Ludora. Invite code: "_s + code + u'\n' + link;
}

QString ClubModel::inviteMessage() const {
    const QString code = invite();
    if (code.isEmpty())
        return {};
    return inviteMessageFor(name(), code, inviteLink(m_shell.client().endpointURL(), code));
}

// Trimming only decides whether the name is blank; a name with visible text is shown untrimmed. A
// blank name of one's own becomes "Unnamed reader (you)".
QString ClubModel::memberName(const ClubMember& member) {
    const QString name = trimSpacesAndTabs(member.name).isEmpty() ? u"Unnamed reader"_s : member.name;
    return member.you ? name + u" (you)"_s : name;
}

QString ClubModel::initialOf(const QString& name) {
    const QString trimmed = trimSpacesAndTabs(name);
    if (trimmed.isEmpty())
        return u"?"_s;
    // A whole character, so a letter outside the basic plane stays whole.
    const qsizetype n = trimmed[0].isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(n).toUpper();
}

QString ClubModel::readersNote(qsizetype count) {
    return plural(count, u"reader"_s);
}

QString ClubModel::postsText(qint64 count) {
    return plural(count, u"post"_s);
}

QString ClubModel::progressLine(const ClubMember& member) {
    return member.issue.isEmpty() ? u"Not started"_s : u"Up to issue "_s + bidiIsolated(member.issue);
}

QCoro::Task<> ClubModel::load() {
    return loadTask(QPointer<ClubModel>(this));
}

void ClubModel::reload() {
    load();
}

// Static, with the model passed as a QPointer, so that a model destroyed during the request is
// noticed instead of being used through a dangling this.
QCoro::Task<> ClubModel::loadTask(QPointer<ClubModel> self) {
    if (!self)
        co_return;
    if (!self->m_shell.signedIn()) {
        self->m_club.reset();
        Q_EMIT self->changed();
        co_return;
    }
    // The club and its invite belong to this user: a reply that comes back
    // after another user signed in is not theirs to see.
    const qint64 user = userIdOf(self->m_shell.client());
    self->m_loading = true;
    Q_EMIT self->changed();
    const Params params{{u"club_id"_s, toParam(self->m_id)}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::club, params);
    if (out.dropped() || !self)
        co_return;
    // m_loading is left alone here, since onUserChanged() resets it and starts the new user's own
    // load.
    if (userIdOf(self->m_shell.client()) != user)
        co_return;
    // A reply replaces the club and clears an old error. A failure with a club on screen only
    // shows a toast and keeps that club; the error is stored only when there is nothing else to
    // show.
    if (out.reply) {
        self->m_club = *out.reply;
        self->m_error.reset();
    } else if (self->m_club) {
        self->m_shell.toast(out.error->message, true);
    } else {
        self->m_error = out.error->message;
    }
    self->m_loading = false;
    Q_EMIT self->changed();
}

void ClubModel::openThread(const ClubThread& thread) {
    if (!thread.open)
        return;
    m_thread = ClubThreadRef{thread.chapterId, thread.label};
    Q_EMIT changed();
}

// The club stays loaded, so its page returns at once and the fresh reply updates it later.
void ClubModel::closeThread() {
    m_thread.reset();
    Q_EMIT changed();
    load();
}

// comicId() is 0 without a club, so this does nothing until one is loaded or when the shell has no
// openComic handler.
void ClubModel::openComic() {
    if (comicId() < 1 || !m_shell.openComic)
        return;
    m_shell.openComic(Comic(comicId(), title(), QString()));
}

QCoro::Task<> ClubModel::leave(bool owner) {
    return leaveTask(QPointer<ClubModel>(this), owner);
}

// The owner flag only picks the wording of the toast; the request is the same for owners and
// members.
QCoro::Task<> ClubModel::leaveTask(QPointer<ClubModel> self, bool owner) {
    if (!self)
        co_return;
    const Params params{{u"club_id"_s, toParam(self->m_id)}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::clubLeave, params);
    if (out.dropped() || !self)
        co_return;
    if (out.error) {
        self->m_shell.toast(out.error->message, true);
        co_return;
    }
    self->m_shell.toast(owner ? u"Club deleted"_s : u"You left the club"_s, false);
    Q_EMIT self->left();
    // A slot connected to left() may have destroyed the model, so self is tested again before the
    // shell is used.
    if (self && self->m_shell.goBack)
        self->m_shell.goBack();
}

void ClubModel::onUserChanged() {
    const qint64 id = userIdOf(m_shell.client());
    // With the same id the club is still valid, so listeners are told but nothing is cleared or
    // requested.
    if (id == m_userId) {
        Q_EMIT changed();
        return;
    }
    m_userId = id;
    // Nothing of the previous user's club stays on screen, not even while
    // the new user's reply is on its way.
    m_club.reset();
    m_error.reset();
    m_thread.reset();
    m_loading = false;
    Q_EMIT changed();
    load();
}

} // namespace ludora
