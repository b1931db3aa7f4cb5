/*
 * Checks the typed word and password, sends the deletion request and reports the outcome through
 * changed() and, on success, deleted(). deleteAccount() does the checks and marks the model busy,
 * then hands copies of the shell and password to a static task. That task reaches the model only
 * through a QPointer, which it tests after the wait, so the model may be destroyed while the
 * request runs.
 */
#include "profile/privacy/model/DeleteAccountModel.h"

#include "service/Api.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

using namespace Qt::StringLiterals;

namespace ludora {

const QString DeleteAccountModel::kWord = u"DELETE"_s;

DeleteAccountModel::DeleteAccountModel(PrivacyShell shell, QObject* parent)
    : QObject(parent), m_shell(std::move(shell)) {}

// Trims by index without changing the typed text: " DELETE" followed by a tab gives start 1 and
// end 7 and matches. Lower case does not match, and blank text ends as an empty view.
bool DeleteAccountModel::confirmationComplete() const {
    qsizetype start = 0;
    qsizetype end = m_confirm.size();
    while (start < end && (m_confirm[start] == u' ' || m_confirm[start] == u'\t'))
        ++start;
    while (end > start && (m_confirm[end - 1] == u' ' || m_confirm[end - 1] == u'\t'))
        --end;
    return QStringView(m_confirm).mid(start, end - start) == kWord;
}

// Unchanged text emits nothing, so a view that writes its field back on changed() does not loop.
void DeleteAccountModel::setConfirm(const QString& text) {
    if (text == m_confirm)
        return;
    m_confirm = text;
    Q_EMIT changed();
}

void DeleteAccountModel::setPassword(const QString& text) {
    if (text == m_password)
        return;
    m_password = text;
    Q_EMIT changed();
}

void DeleteAccountModel::forgetPassword() {
    setPassword(QString());
}

QCoro::Task<> DeleteAccountModel::deleteAccount() {
    if (m_busy)
        co_return;
    if (!confirmationComplete()) {
        m_error = u"Type DELETE in capital letters to confirm."_s;
        Q_EMIT changed();
        co_return;
    }
    if (m_password.isEmpty()) {
        m_error = u"Enter your password."_s;
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    co_await deleteTask(QPointer<DeleteAccountModel>(this), m_shell, m_password);
}

// The shell is copied in: a deletion that ends after the sheet closed still
// turns the alerts off and says so.
QCoro::Task<> DeleteAccountModel::deleteTask(QPointer<DeleteAccountModel> self, PrivacyShell shell,
                                             QString password) {
    Api* const api = &shell.client();
    const Params params{{u"password"_s, password}};
    // The client owns the call: its outcome is told after the sheet has gone.
    const OwnedReply answer = co_await ownedCall(api, api, Action::deleteAccount, params);
    password.fill(u'\0');
    if (!answer.reply) {
        if (!self)
            co_return;
        // The typed word and password stay after a failure, so the user can try again at once.
        self->m_error = answer.error ? answer.error->message : QString();
        self->m_busy = false;
        Q_EMIT self->changed();
        co_return;
    }
    // Stored before the reschedule, because the checks follow the stored settings.
    Prefs::setValue(u"update_alerts"_s, false);
    if (shell.rescheduleChecks)
        shell.rescheduleChecks();
    shell.toast(u"Your account was deleted"_s, false);
    if (!self)
        co_return;
    // The state is settled before the signals go out, and deleted() comes last because its
    // receiver may close the sheet.
    self->m_busy = false;
    self->m_password.clear();
    Q_EMIT self->changed();
    Q_EMIT self->deleted();
}

} // namespace ludora
