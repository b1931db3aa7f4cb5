/*
 * Holds the posts of one thread, the draft text and the post awaiting confirmation of its removal.
 * Loading and posting both rebuild the list from the server's reply, while a removal is followed
 * by a fresh load. The coroutines hold the model through a QPointer and test it after the wait,
 * and changed() tells listeners to read the state again.
 */
#include "clubs/model/ClubThreadModel.h"
#include "service/TextFunctions.h"

#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

qint64 userIdOf(const Api& api) {
    return api.user() ? jsonInt(*api.user(), "id", 0) : 0;
}

} // namespace

// The same JSON object feeds the comment and the flag; without "can_delete" the post counts as not
// removable.
ClubPost ClubPost::fromJson(const QJsonObject& object) {
    return {CommentItem::fromJson(object), jsonBool(object, "can_delete", false)};
}

// Only stores its arguments; the list stays empty and loaded() false until load() has been called
// and answered.
ClubThreadModel::ClubThreadModel(qint64 clubId, QString clubName, QString comicTitle, qint64 chapterId,
                                 QString label, CommentsShell shell, QObject* parent)
    : QObject(parent), m_clubId(clubId), m_clubName(std::move(clubName)), m_comicTitle(std::move(comicTitle)),
      m_chapterId(chapterId), m_label(std::move(label)), m_shell(std::move(shell)) {}

QString ClubThreadModel::pageTitleFor(const QString& clubName, const QString& label) {
    return (clubName.isEmpty() ? u"Reading club"_s : bidiIsolated(clubName)) + u" · Issue "_s +
           bidiIsolated(label);
}

QString ClubThreadModel::emptyText() const {
    return u"Start the conversation about issue "_s + bidiIsolated(m_label) + u'.';
}

QString ClubThreadModel::trimmedBody(const QString& text) {
    return text.trimmed();
}

// Counts after trimming, so " a " has one character and cannot be sent, while "ok" just reaches
// the minimum of 2.
bool ClubThreadModel::canPost() const {
    return !m_sending && characterCount(trimmedBody(m_text)) >= kMinCharacters;
}

// Setting the same text again emits nothing, so a listener that writes the text back from
// changed() does not start a loop.
void ClubThreadModel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

bool ClubThreadModel::sameUser(qint64 user) const {
    return userIdOf(m_shell.client()) == user;
}

// Replaces the whole list instead of merging, so posts absent from the reply disappear.
void ClubThreadModel::readItems(const QJsonObject& reply) {
    m_items.clear();
    for (const QJsonObject& object : jsonDictArray(reply, "items"))
        m_items.append(ClubPost::fromJson(object));
}

QCoro::Task<> ClubThreadModel::load() {
    return loadTask(QPointer<ClubThreadModel>(this));
}

QCoro::Task<> ClubThreadModel::loadTask(QPointer<ClubThreadModel> self) {
    if (!self)
        co_return;
    const qint64 user = userIdOf(self->m_shell.client());
    const Params params{{u"club_id"_s, toParam(self->m_clubId)},
                        {u"chapter_id"_s, toParam(self->m_chapterId)}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::clubPosts, params);
    if (out.dropped() || !self || !self->sameUser(user))
        co_return;
    if (out.reply)
        self->readItems(*out.reply);
    else
        self->m_shell.toast(out.error->message, true);
    // Set after a failure too: loaded() means that the first answer has arrived, not that it
    // brought posts. A failed reload keeps the earlier items.
    self->m_loaded = true;
    Q_EMIT self->changed();
}

void ClubThreadModel::post() {
    const QString body = trimmedBody(m_text);
    if (characterCount(body) < kMinCharacters || m_sending)
        return;
    // Set before the request starts, so a second call while one is under way returns at the check
    // above.
    m_sending = true;
    Q_EMIT changed();
    sendTask(QPointer<ClubThreadModel>(this), body);
}

// The body is taken by value because the coroutine outlives the call to post(), and m_text may
// change in the meantime.
QCoro::Task<> ClubThreadModel::sendTask(QPointer<ClubThreadModel> self, QString body) {
    const qint64 user = userIdOf(self->m_shell.client());
    const Params params{{u"club_id"_s, toParam(self->m_clubId)},
                        {u"chapter_id"_s, toParam(self->m_chapterId)},
                        {u"body"_s, body}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::clubPost, params);
    if (out.dropped() || !self)
        co_return;
    // Cleared before the user is compared; otherwise a reply for another user would leave posting
    // blocked.
    self->m_sending = false;
    if (out.reply && self->sameUser(user)) {
        self->m_text.clear();
        self->readItems(*out.reply);
    } else if (out.error) {
        // The draft is kept on an error, so the user can try again without retyping.
        self->m_shell.toast(out.error->message, true);
    }
    Q_EMIT self->changed();
}

// Only one removal can be pending; asking about another post replaces the earlier id.
void ClubThreadModel::askRemove(qint64 postId) {
    m_deleting = postId;
    Q_EMIT changed();
}

void ClubThreadModel::cancelRemove() {
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT changed();
}

void ClubThreadModel::confirmRemove() {
    if (!m_deleting)
        return;
    // The id is copied out before the reset, which empties m_deleting. A repeated confirmation
    // then finds nothing pending and sends no second request.
    const qint64 id = *m_deleting;
    m_deleting.reset();
    Q_EMIT changed();
    removeTask(QPointer<ClubThreadModel>(this), id);
}

QCoro::Task<> ClubThreadModel::removeTask(QPointer<ClubThreadModel> self, qint64 id) {
    const Params params{{u"post_id"_s, toParam(id)}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::clubPostDelete, params);
    if (out.dropped() || !self)
        co_return;
    if (out.error) {
        self->m_shell.toast(out.error->message, true);
        co_return;
    }
    // The list changes only through this reload, so a failed removal leaves the post visible.
    co_await loadTask(self);
}

} // namespace ludora
