/*
 * Loads and posts comments for the issue open in the reader, with m_panel choosing the scope. A
 * change of scope clears the list and goes on to load(), which builds the matching request and
 * hands it to loadTask. Two counters sort out late replies: m_token moves with each request and
 * each new issue, m_issue with new issues only, so a post stays valid across a change of scope.
 * setChapter has to come first, since load() and post() do nothing without a chapter.
 */
#include "comments/model/ReaderComments.h"

#include "comments/model/CommentsShell.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora {

const QString ReaderComments::kDownloadedNote =
    u"Comments aren’t saved with downloaded issues. Open it online to join the discussion."_s;
const QString ReaderComments::kOfflineNote = u"Comments need an internet connection."_s;
const QString ReaderComments::kTooShort = u"Write at least 3 characters."_s;
const QString ReaderComments::kSignInMessage = u"Sign in to join the discussion."_s;

namespace {

QList<CommentItem> readItems(const QJsonObject& reply) {
    QList<CommentItem> items;
    const QJsonValue value = reply.value(u"items"_s);
    // A value that is not an array reads as an empty list, and entries that are not objects are
    // skipped.
    if (!value.isArray())
        return items;
    const QJsonArray array = value.toArray();
    items.reserve(array.size());
    for (const auto& each : array) {
        if (each.isObject())
            items.append(CommentItem::fromJson(each.toObject()));
    }
    return items;
}

} // namespace

ReaderComments::ReaderComments(Api& api, QObject* parent) : QObject(parent), m_api(&api) {}

Api& ReaderComments::api() const {
    // The QPointer turns null once the given client is destroyed; the shared one then takes over.
    return m_api ? *m_api : Api::shared();
}

QString ReaderComments::title() const {
    if (m_panel < 0)
        return u"Discussion"_s;
    if (m_panel == 0)
        return u"Page "_s + QString::number(m_page);
    return u"Page "_s + QString::number(m_page) + u", panel "_s + QString::number(m_panel);
}

QString ReaderComments::placeholder() const {
    if (m_panel < 0)
        return u"Say something about this issue…"_s;
    if (m_panel == 0)
        return u"Say something about this page…"_s;
    return u"Say something about this panel…"_s;
}

void ReaderComments::setChapter(const ChapterPages& chapter, bool load) {
    m_chapter = chapter;
    // Drops a request still out for the earlier issue even when no new one follows, as with `load`
    // false or a downloaded issue.
    ++m_token;
    ++m_issue;
    m_items.clear();
    m_nextPage = 1;
    m_hasMore = false;
    m_loaded = false;
    m_loading = false;
    m_panel = -1;
    m_note.clear();
    Q_EMIT changed();
    if (load)
        this->load();
}

void ReaderComments::load() {
    if (!m_chapter)
        return;
    // Counts as loaded without sending anything, so the pane has a note to show instead of waiting
    // for a list.
    if (m_chapter->downloaded) {
        m_loaded = true;
        m_note = kDownloadedNote;
        Q_EMIT changed();
        return;
    }
    const quint64 token = ++m_token;
    m_loading = true;
    QString action;
    Params params;
    // Panel 0 on page 4 sends page_no 4 with an empty panel_no, and panel 2 sends panel_no 2. Only
    // panel -1 uses m_nextPage.
    if (m_panel >= 0) {
        action = Action::panelComments;
        params = {{u"chapter_id"_s, toParam(m_chapter->id)},
                  {u"page_no"_s, toParam(m_page)},
                  {u"panel_no"_s, m_panel >= 1 ? toParam(m_panel) : QString()}};
    } else {
        action = Action::comments;
        params = {{u"id"_s, toParam(m_chapter->comicId)},
                  {u"page"_s, toParam(m_nextPage)},
                  {u"guest_chapter"_s, toParam(m_chapter->id)}};
    }
    Q_EMIT changed();
    // Scope and page number are passed as they are now, so the coroutine does not read fields that
    // may change while it waits.
    loadTask(QPointer<ReaderComments>(this), token, action, params, m_panel < 0, m_nextPage);
}

QCoro::Task<> ReaderComments::loadTask(QPointer<ReaderComments> self, quint64 token, QString action,
                                       Params params, bool whole, int requested) {
    const OwnedReply out = co_await ownedCall(self, &self->api(), action, params);
    // A superseded load must not clear m_loading, which the newer request has set for itself.
    if (out.dropped() || !self || self->m_token != token)
        co_return;
    if (out.reply) {
        QList<CommentItem> read = readItems(*out.reply);
        // A page's or panel's list replaces what is held, while the issue's list grows page by
        // page.
        if (!whole) {
            self->m_items = std::move(read);
            self->m_hasMore = false;
        } else {
            // Overlapping pages would show a comment twice. With 9, 8, 7 held, a page of 7, 6 adds
            // only 6.
            QSet<qint64> held;
            held.reserve(self->m_items.size());
            for (const CommentItem& item : std::as_const(self->m_items))
                held.insert(item.id);
            for (CommentItem& item : read) {
                if (!held.contains(item.id))
                    self->m_items.append(std::move(item));
            }
            self->m_hasMore = jsonBool(*out.reply, "has_more", false);
            // After the last page the number stays, so another load() asks for that page again and
            // the id check keeps its comments from doubling.
            if (self->m_hasMore)
                self->m_nextPage = requested + 1;
        }
        // m_note is left alone on success, so the result of a post outlives the reload it starts.
        self->m_loaded = true;
        self->m_loading = false;
    } else {
        self->m_loading = false;
        self->m_loaded = true;
        // Status 0 is treated as having no connection; any other status shows the error's own
        // message. m_nextPage has not moved, so load() can repeat the request.
        self->m_note =
            out.error->status == 0 ? kOfflineNote : u"Couldn’t load comments. "_s + out.error->message;
    }
    Q_EMIT self->changed();
}

// Leaves m_nextPage alone: show() does not use it, and reset() rewinds it itself. Callers go on to
// load(), since the list is now empty and marked as not loaded.
void ReaderComments::clearForScope() {
    m_items.clear();
    m_loaded = false;
    m_note.clear();
}

void ReaderComments::show(int page, int panel) {
    m_page = page;
    // Any panel below 1 becomes 0, so show() cannot select the whole issue; reset() does that.
    m_panel = panel >= 1 ? panel : 0;
    clearForScope();
    Q_EMIT changed();
    load();
}

void ReaderComments::reset() {
    m_panel = -1;
    m_nextPage = 1;
    clearForScope();
    Q_EMIT changed();
    load();
}

void ReaderComments::markReported(qint64 id) {
    if (m_reported.contains(id))
        return;
    m_reported.insert(id);
    Q_EMIT changed();
}

void ReaderComments::setNeedsSignIn(std::function<bool(const QString&)> needsSignIn) {
    m_needsSignIn = std::move(needsSignIn);
}

// The model's own prompt comes before the shared one, and without either the signed-in state
// decides. True means that the post must stop.
bool ReaderComments::askSignIn() const {
    if (m_needsSignIn)
        return m_needsSignIn(kSignInMessage);
    if (const auto& shared = CommentsShell::shared().needsSignIn)
        return shared(kSignInMessage);
    return !api().user().has_value();
}

Params ReaderComments::postParams(const QString& body, bool spoiler, int page) const {
    if (!m_chapter)
        return {};
    // In a page or panel scope the scope's page wins: with page 4 shown, a post given page 6 still
    // sends 4.
    const int pageNo = m_panel >= 0 ? m_page : page;
    return {
        {u"id"_s, toParam(m_chapter->comicId)}, {u"body"_s, body},
        {u"spoiler"_s, toParam(spoiler)},       {u"chapter_id"_s, toParam(m_chapter->id)},
        {u"page_no"_s, toParam(pageNo)},        {u"panel_no"_s, m_panel >= 1 ? toParam(m_panel) : QString()}};
}

QCoro::Task<bool> ReaderComments::post(QString text, bool spoiler, int page) {
    if (!m_chapter)
        co_return false;
    const QString body = text.trimmed();
    if (characterCount(body) < kMinCharacters) {
        // Repeated short attempts emit changed() only once while the note stays the same. The
        // length is tested before the sign-in, so a text that is too short does not bring up the
        // prompt.
        if (m_note != kTooShort) {
            m_note = kTooShort;
            Q_EMIT changed();
        }
        co_return false;
    }
    if (askSignIn())
        co_return false;
    m_posting = true;
    Q_EMIT changed();
    co_return co_await postTask(QPointer<ReaderComments>(this), m_issue, postParams(body, spoiler, page));
}

QCoro::Task<bool> ReaderComments::postTask(QPointer<ReaderComments> self, quint64 issue, Params params) {
    const OwnedReply out = co_await ownedCall(self, &self->api(), Action::comment, params);
    // With the model gone no field may be touched, but the caller still learns whether the service
    // took the comment.
    if (out.dropped() || !self)
        co_return out.reply.has_value();
    const bool sameIssue = self->m_issue == issue;
    if (out.reply) {
        // Accepted for an issue the reader has left: the new issue's list and
        // note are not this comment's.
        if (sameIssue) {
            self->m_note = jsonString(*out.reply, "message", u"Comment posted."_s);
            if (!self->m_note.contains(u"moderation"_s, Qt::CaseInsensitive)) {
                // The list starts over at page 1. Added to the old items instead, a new comment
                // would land below them.
                self->m_items.clear();
                self->m_nextPage = 1;
                self->load();
            }
        }
        self->m_posting = false;
        Q_EMIT self->changed();
        co_return true;
    }
    // The text is still in the composer, so the reason stays beside it.
    self->m_note = u"Comment not posted: "_s + out.error->message;
    self->m_posting = false;
    Q_EMIT self->changed();
    co_return false;
}

} // namespace ludora
