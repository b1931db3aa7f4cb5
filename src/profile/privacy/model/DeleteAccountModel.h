#pragma once

#include "profile/privacy/model/PrivacyShell.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace ludora {

// The account deletion sheet, headless: the typed word and password, the
// error line and the request. The service's reply signs the app out.
class DeleteAccountModel final : public QObject {
    Q_OBJECT
public:
    static const QString kWord;

    explicit DeleteAccountModel(PrivacyShell shell, QObject* parent = nullptr);

    const QString& confirm() const { return m_confirm; }
    const QString& error() const { return m_error; }
    bool busy() const { return m_busy; }
    // "DELETE" without spaces and tabs around it.
    bool confirmationComplete() const;
    bool canDelete() const { return confirmationComplete() && !m_busy; }

    void setConfirm(const QString& text);
    void setPassword(const QString& text);
    // The sheet closed: the typed password is not kept.
    void forgetPassword();
    QCoro::Task<> deleteAccount();

Q_SIGNALS:
    void changed();
    // The account is gone: the sheet closes.
    void deleted();

private:
    static QCoro::Task<> deleteTask(QPointer<DeleteAccountModel> self, PrivacyShell shell, QString password);

    PrivacyShell m_shell;
    QString m_confirm;
    QString m_password;
    QString m_error;
    bool m_busy = false;
};

} // namespace ludora
