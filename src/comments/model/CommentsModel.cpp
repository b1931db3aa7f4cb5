/*
 * Fetches a comic's comments page by page, sends new ones and announces state changes through
 * changed(). The requests run as static coroutines that hold a QPointer to the model and test it
 * after each wait, because the model may be destroyed meanwhile. A load takes a number from m_gen
 * before it waits, and its reply counts only if that number is still current. A successful post
 * normally ends in a reload of page 1, and a change of user id starts one too.
 */
#include "comments/model/CommentsModel.h"

#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora {

const QString CommentsModel::kSignInMessage = u"Sign in to join the discussion."_s;
const QString CommentsModel::kTurnedOff =
    u"New comments are turned off. Approved discussion is still visible."_s;

namespace {

// Gives 0 when nobody is signed in, so signing in or out shows up as a change of id in
// onUserChanged.
qint64 userIdOf(const Api& api) {
    return api.user() ? jsonInt(*api.user(), "id", 0) : 0;
}

QList<CommentItem> readItems(const QJsonObject& reply) {
    QList<CommentItem> items;
    for (const QJsonObject& object : jsonDictArray(reply, "items"))
        items.append(CommentItem::fromJson(object));
    return items;
}

} // namespace

CommentsModel::CommentsModel(qint64 comicId, QString title, CommentsShell shell, QObject* parent)
    : QObject(parent), m_comicId(comicId), m_title(std::move(title)), m_shell(std::move(shell)) {
    Api& api = m_shell.client();
    m_userId = userIdOf(api);
    connect(&api, &Api::userChanged, this, &CommentsModel::onUserChanged);
    connect(&api, &Api::flagsChanged, this, &CommentsModel::changed);
}

bool CommentsModel::signedIn() const {
    return m_shell.signedIn();
}

bool CommentsModel::commentsOpen() const {
    return m_enabled && jsonBool(m_shell.client().flags(), "comments", true);
}

// Held comments win over the other states, so a reload or a failed next page does not blank the
// list. After a failed first load m_error stays set until a load succeeds, so a retry keeps
// showing the error instead of the loading state.
CommentsModel::Area CommentsModel::area() const {
    if (!m_items.isEmpty())
        return Area::comments;
    if (!m_loaded || (m_loading && !m_error))
        return Area::loading;
    if (m_error)
        return Area::error;
    return Area::empty;
}

qsizetype CommentsModel::characterCount() const {
    return ludora::characterCount(m_text);
}

bool CommentsModel::canPost() const {
    return !m_posting && !m_text.trimmed().isEmpty();
}

void CommentsModel::setText(const QString& text) {
    // The comparison comes after the cut: typing past the end of a full text gives the same string
    // and emits nothing.
    QString clamped = leftCharacters(text, kMaxCharacters);
    if (clamped == m_text)
        return;
    m_text = std::move(clamped);
    Q_EMIT changed();
}

void CommentsModel::setSpoiler(bool spoiler) {
    if (spoiler == m_spoiler)
        return;
    m_spoiler = spoiler;
    Q_EMIT changed();
}

Params CommentsModel::loadParams(int page) const {
    // The chapter comes from the local reading history; 0 stands for a comic without an entry
    // there.
    const auto entry = LocalHistory::entry(m_comicId, m_shell.client());
    return {{u"id"_s, toParam(m_comicId)},
            {u"page"_s, toParam(page)},
            {u"guest_chapter"_s, toParam(entry ? entry->chapterId : qint64(0))}};
}

QCoro::Task<> CommentsModel::load(bool reset) {
    return loadTask(QPointer<CommentsModel>(this), reset);
}

void CommentsModel::reload() {
    load(true);
}

QCoro::Task<> CommentsModel::loadTask(QPointer<CommentsModel> self, bool reset) {
    // A reset may start during another load and supersedes it. A next page may not, since both
    // would ask for the same m_page.
    if (!self || (!reset && (!self->m_hasMore || self->m_loading)))
        co_return;
    const quint64 gen = ++self->m_gen;
    const int p = reset ? 1 : self->m_page;
    self->m_loading = true;
    Q_EMIT self->changed();
    const Params params = self->loadParams(p);
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::comments, params);
    // A newer load may have started during the wait. The older one then leaves m_loading alone,
    // because the flag now belongs to the newer one.
    if (out.dropped() || !self || self->m_gen != gen)
        co_return;
    if (out.reply) {
        QList<CommentItem> read = readItems(*out.reply);
        if (p == 1) {
            self->m_items = std::move(read);
        } else {
            // Pages can overlap when comments arrive between two requests, so ids already held are
            // skipped: with 5, 4, 3 held, a page of 3, 2, 1 adds only 2 and 1.
            QSet<qint64> held;
            held.reserve(self->m_items.size());
            for (const CommentItem& item : std::as_const(self->m_items))
                held.insert(item.id);
            for (CommentItem& item : read) {
                if (!held.contains(item.id))
                    self->m_items.append(std::move(item));
            }
        }
        self->m_hasMore = jsonBool(*out.reply, "has_more", false);
        // A reply without this key keeps the last known value.
        if (out.reply->contains(u"enabled"_s))
            self->m_enabled = jsonBool(*out.reply, "enabled", false);
        // Moves on only after a success, so when page 2 fails the next load without reset asks for
        // page 2 again.
        self->m_page = p + 1;
        self->m_error.reset();
    } else if (!self->m_items.isEmpty()) {
        // With comments on screen a failure is just a toast; m_error is kept for an empty list,
        // where area() can show it.
        self->m_shell.toast(out.error->message, true);
    } else {
        self->m_error = out.error->message;
    }
    self->m_loaded = true;
    self->m_loading = false;
    Q_EMIT self->changed();
}

QCoro::Task<> CommentsModel::post() {
    if (m_shell.askSignIn(kSignInMessage))
        co_return;
    const QString body = m_text.trimmed();
    if (ludora::characterCount(body) < kMinCharacters) {
        m_note = CommentsNote{u"Write at least 3 characters."_s, false};
        Q_EMIT changed();
        co_return;
    }
    // There is no wait between this test and setting the flag, so a second call cannot slip in
    // between.
    if (m_posting)
        co_return;
    m_posting = true;
    Q_EMIT changed();
    co_await postTask(QPointer<CommentsModel>(this), body, m_spoiler);
}

QCoro::Task<> CommentsModel::postTask(QPointer<CommentsModel> self, QString body, bool spoiler) {
    const Params params{
        {u"id"_s, toParam(self->m_comicId)}, {u"body"_s, body}, {u"spoiler"_s, toParam(spoiler)}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::comment, params);
    if (out.dropped() || !self)
        co_return;
    if (out.error) {
        self->m_note = CommentsNote{u"Comment not posted: "_s + out.error->message, false};
        self->m_posting = false;
        Q_EMIT self->changed();
        co_return;
    }
    const QString message = jsonString(*out.reply, "message", u"Comment posted."_s);
    self->m_note = CommentsNote{message, true};
    // Reached only after a success, so a failed post leaves the typed text for another try.
    self->m_text.clear();
    self->m_spoiler = false;
    // The wording of the reply decides whether the list is fetched again; lowering it first lets
    // "Moderation" match as well.
    if (message.toLower().contains(u"moderation"_s)) {
        self->m_posting = false;
        Q_EMIT self->changed();
        co_return;
    }
    Q_EMIT self->changed();
    // Posting stays on until the list holds the new comment, so a second
    // post cannot start in between.
    co_await loadTask(self, true);
    if (!self)
        co_return;
    self->m_posting = false;
    Q_EMIT self->changed();
}

void CommentsModel::openComic() {
    // An unset hook counts as no comic below, which leads to pushing the page rather than going
    // back.
    const std::optional<qint64> under = m_shell.comicUnderTop ? m_shell.comicUnderTop() : std::nullopt;
    if (under && *under == m_comicId) {
        if (m_shell.goBack)
            m_shell.goBack();
        return;
    }
    if (m_shell.openComic)
        m_shell.openComic(Comic(m_comicId, m_title, QString()));
}

void CommentsModel::startReport(const CommentItem& item) {
    if (m_reporting || m_reported.contains(item.id) || !signedIn())
        return;
    m_reporting = item;
    Q_EMIT changed();
    Q_EMIT reportRequested(item);
}

void CommentsModel::endReport() {
    if (!m_reporting)
        return;
    m_reporting.reset();
    Q_EMIT changed();
}

void CommentsModel::markReported(qint64 id) {
    if (m_reported.contains(id))
        return;
    m_reported.insert(id);
    Q_EMIT changed();
}

void CommentsModel::onUserChanged() {
    const qint64 id = userIdOf(m_shell.client());
    // Announced even for the same id, since other user data may differ. Only another id reloads,
    // and it is stored first so that a repeated signal does not load again.
    Q_EMIT changed();
    if (id == m_userId)
        return;
    m_userId = id;
    reload();
}

} // namespace ludora
