/*
 * Holds what the user has entered in a report sheet, turns it into one text and sends it. The
 * setters and send announce each change of state through changed, from which the sheet redraws
 * itself. The request runs in a static coroutine that works on copies, so `done` and the toast
 * reach the user even when the model has been deleted with its sheet.
 */
#include "comments/model/CommentReport.h"

#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

using namespace Qt::StringLiterals;

namespace ludora {

const QString CommentReport::kThanks = u"Thanks — a moderator will review it."_s;
const QString CommentReport::kChooseReason = u"Choose a reason or describe the problem."_s;

const QStringList& CommentReport::reasons() {
    static const QStringList list{u"Unmarked spoiler"_s, u"Harassment or hate"_s, u"Spam or advertising"_s,
                                  u"Something else"_s};
    return list;
}

// "Spam or advertising" with " ads " gives "Spam or advertising: ads". Without a reason, "ok"
// gives none and "bad" is sent as it is. The discussion's text never reaches the cut, being at
// most 19 + 2 + 400 = 421 characters; it matters for the reader's details, which have no limit of
// their own.
std::optional<QString> CommentReport::reportText(const QString& reason, const QString& details) {
    const QString d = details.trimmed();
    if (reason.isEmpty() && characterCount(d) < 3)
        return std::nullopt;
    QString text;
    if (!reason.isEmpty() && !d.isEmpty())
        text = reason + u": "_s + d;
    else if (d.isEmpty())
        text = reason;
    else
        text = d;
    return leftCharacters(text, kMaxCharacters);
}

QString CommentReport::clampDetails(const QString& details) {
    return leftCharacters(details, kMaxDetails);
}

CommentReport::CommentReport(Kind kind, CommentItem comment, std::function<void()> done, CommentsShell shell,
                             QObject* parent)
    : QObject(parent), m_kind(kind), m_comment(std::move(comment)), m_done(std::move(done)),
      m_shell(std::move(shell)) {}

void CommentReport::setReason(const QString& reason) {
    if (reason == m_reason)
        return;
    m_reason = reason;
    Q_EMIT changed();
}

void CommentReport::setDetails(const QString& details) {
    const QString next = m_kind == Kind::discussion ? clampDetails(details) : details;
    // Compared after the cut, so typing past the discussion's limit emits nothing.
    if (next == m_details)
        return;
    m_details = next;
    Q_EMIT changed();
}

void CommentReport::send() {
    if (m_busy)
        return;
    const std::optional<QString> text = reportText(m_reason, m_details);
    if (!text) {
        m_error = kChooseReason;
        Q_EMIT changed();
        return;
    }
    m_busy = true;
    // The reader's sheet keeps an earlier error in view until the new answer arrives.
    if (m_kind == Kind::discussion)
        m_error.clear();
    Q_EMIT changed();
    sendTask(QPointer<CommentReport>(this), &m_shell.client(), m_comment.id, *text, m_kind, m_done,
             m_shell.showToast);
}

QCoro::Task<> CommentReport::sendTask(QPointer<CommentReport> self, Api* apiIn, qint64 commentId,
                                      QString text, Kind kind, std::function<void()> done,
                                      std::function<void(const QString&, bool)> toast) {
    // The client outlives every sheet; the sheet may not outlive the call.
    const QPointer<Api> api(apiIn);
    if (!api)
        co_return;
    const Params params{{u"comment_id"_s, toParam(commentId)}, {u"reason"_s, text}};
    // Owned by the client: a report that went through is told after the sheet has gone.
    const OwnedReply answer = co_await ownedCall(api, api, Action::report, params);
    if (answer.dropped())
        co_return;
    // `done` and the toast come before the first test of self, because they are due even if the
    // sheet was closed.
    if (answer.reply) {
        if (done)
            done();
        if (toast)
            toast(kind == Kind::discussion ? jsonString(*answer.reply, "message", kThanks) : kThanks, false);
        if (!self)
            co_return;
        Q_EMIT self->finished();
        // The slots of finished close the sheet and could delete the model, so self is tested
        // again.
        if (self)
            self->m_busy = false;
    } else {
        // A failure is told only in the sheet: if that has closed, it passes silently. Otherwise
        // the entries stay and clearing m_busy allows another try.
        if (!self)
            co_return;
        self->m_error = u"Report not sent: "_s + answer.error->message;
        self->m_busy = false;
    }
    if (self)
        Q_EMIT self->changed();
}

} // namespace ludora
