#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

// The state of one sign-in sheet: the mode, what was typed, the messages,
// the running request and the password-reset exchange. Headless, so the
// rules are tested without widgets; the view only mirrors it.
class AuthModel final : public QObject {
    Q_OBJECT
public:
    // What one submit found wrong; empty texts for fields that are fine.
    struct Check {
        QString nameError;
        QString emailError;
        QString passwordError;
        bool passed() const { return nameError.isEmpty() && emailError.isEmpty() && passwordError.isEmpty(); }
    };
    struct ForgotResult {
        QString title;
        QString text;
    };
    // Shows a confirmation to the user (the app's toast); may outlive the sheet.
    using Toast = std::function<void(const QString& text)>;

    static constexpr int kForgotEmailCharacters = 190;

    AuthModel(Api& api, Toast toast, QObject* parent = nullptr);
    ~AuthModel() override;

    // The checks of a submit, in their order, without touching any state.
    static Check check(bool registerMode, const QString& name, const QString& email, const QString& password);
    // Spaces and tabs (any width of space, not line breaks) cut from both ends.
    static QString trimmed(const QString& text);

    // Account creation is open unless the service's flag says otherwise.
    bool registrationOpen() const;
    // The mode picker: closed registration locks sign-in mode, but an open
    // create mode can always go back.
    bool modePickerEnabled() const { return registrationOpen() || m_register; }
    // Over https only: the note that says the password travels securely.
    bool connectionSecure() const;

    bool registerMode() const { return m_register; }
    void setRegisterMode(bool on);
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    const QString& password() const { return m_password; }
    void setPassword(const QString& password);
    const QString& error() const { return m_error; }
    const QString& nameError() const { return m_nameError; }
    const QString& emailError() const { return m_emailError; }
    const QString& passwordError() const { return m_passwordError; }
    bool busy() const { return m_busy; }
    bool forgot() const { return m_forgot; }
    const QString& forgotEmail() const { return m_forgotEmail; }
    const std::optional<ForgotResult>& forgotResult() const { return m_forgotResult; }

    // The primary button and Return.
    void submit();
    // "Forgot password?": the reset sheet opens with the address as typed.
    void openForgot();
    void cancelForgot();
    // "Send link": closes the reset sheet and asks the service.
    void sendForgot(const QString& email);
    // The result alert was closed.
    void dismissForgotResult();
    // The sheet closed: what was typed as the password goes at once.
    void discardPassword();

Q_SIGNALS:
    void changed();
    // A sign-in or sign-up succeeded while the sheet was open: close it.
    void finished();
    void forgotChanged();
    void forgotResultChanged();

private:
    static QCoro::Task<> runSubmit(QPointer<AuthModel> self, QPointer<Api> api, Toast toast, bool create,
                                   QString name, QString email, QString password);
    static QCoro::Task<> runForgot(QPointer<AuthModel> self, QPointer<Api> api, QString email);
    void setBusy(bool busy);
    void setError(const QString& error);
    void setForgot(bool forgot);
    void setForgotResult(std::optional<ForgotResult> result);

    QPointer<Api> m_api;
    Toast m_toast;
    bool m_register = false;
    QString m_name;
    QString m_email;
    QString m_password;
    QString m_error;
    QString m_nameError;
    QString m_emailError;
    QString m_passwordError;
    bool m_busy = false;
    bool m_forgot = false;
    QString m_forgotEmail;
    std::optional<ForgotResult> m_forgotResult;
};

} // namespace ludora
