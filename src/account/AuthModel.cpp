/*
 * Holds the state of the sign-in form and runs its two requests. Setters store what is typed,
 * clear the messages it makes stale and emit changed() only on a real difference, which lets a
 * view write back without looping. submit() checks the fields, marks the model busy and starts a
 * coroutine that signs in or creates the account; the password reset runs apart from it, with
 * signals of its own. Both coroutines are static and hold guarded pointers, because the model may
 * be gone when the answer comes.
 */
#include "account/AuthModel.h"

#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Both ends are allowed. Names are counted in characters after trimming, passwords in UTF-8 bytes
// as typed.
constexpr int kMinNameCharacters = 2;
constexpr int kMaxNameCharacters = 60;
constexpr int kMinPasswordBytes = 10;
constexpr int kMaxPasswordBytes = 72;

} // namespace

AuthModel::AuthModel(Api& api, Toast toast, QObject* parent)
    : QObject(parent), m_api(&api), m_toast(std::move(toast)) {
    connect(&api, &Api::flagsChanged, this, &AuthModel::changed);
}

AuthModel::~AuthModel() = default;

QString AuthModel::trimmed(const QString& text) {
    return trimmedEntry(text);
}

AuthModel::Check AuthModel::check(bool registerMode, const QString& name, const QString& email,
                                  const QString& password) {
    static const QRegularExpression address(
        QRegularExpression::anchoredPattern(u"[^@\\s]+@[^@\\s]+\\.[^@\\s]+"_s),
        QRegularExpression::UseUnicodePropertiesOption);
    Check out;
    if (registerMode) {
        const qsizetype length = characterCount(trimmed(name));
        if (length < kMinNameCharacters || length > kMaxNameCharacters)
            out.nameError = u"Use 2–60 characters."_s;
    }
    if (!address.match(trimmed(email)).hasMatch())
        out.emailError = u"Enter a valid email address."_s;
    if (password.isEmpty()) {
        out.passwordError = u"Enter your password."_s;
    } else if (registerMode) {
        // Bytes, not characters: the service's hash reads at most 72 bytes.
        const qsizetype bytes = password.toUtf8().size();
        // Thirty-seven "é" take 74 bytes and are refused, though they are fewer than 72
        // characters. Signing in tests only for an empty password.
        if (bytes < kMinPasswordBytes || bytes > kMaxPasswordBytes)
            out.passwordError = u"Use 10–72 characters."_s;
    }
    return out;
}

bool AuthModel::registrationOpen() const {
    // A missing flag counts as open, and so does a missing client; submit() tests for the client
    // itself.
    return !m_api || jsonBool(m_api->flags(), "registration", true);
}

bool AuthModel::connectionSecure() const {
    return m_api && m_api->endpointURL().scheme() == u"https"_s;
}

void AuthModel::setRegisterMode(bool on) {
    // Only the switch to create mode can be refused. Leaving it works even when registration has
    // closed meanwhile.
    if (m_register == on || (on && !modePickerEnabled()))
        return;
    m_register = on; // typed text and messages stay
    Q_EMIT changed();
}

void AuthModel::setName(const QString& name) {
    if (m_name == name)
        return;
    m_name = name;
    m_nameError.clear();
    Q_EMIT changed();
}

void AuthModel::setEmail(const QString& email) {
    if (m_email == email)
        return;
    m_email = email;
    m_emailError.clear();
    // The general message was about the old address and password, so editing either clears it;
    // editing the name does not.
    m_error.clear();
    Q_EMIT changed();
}

void AuthModel::setPassword(const QString& password) {
    if (m_password == password)
        return;
    m_password = password;
    m_passwordError.clear();
    m_error.clear();
    Q_EMIT changed();
}

void AuthModel::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void AuthModel::setError(const QString& error) {
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT changed();
}

void AuthModel::setForgot(bool forgot) {
    if (m_forgot == forgot)
        return;
    m_forgot = forgot;
    Q_EMIT forgotChanged();
}

void AuthModel::setForgotResult(std::optional<ForgotResult> result) {
    m_forgotResult = std::move(result);
    Q_EMIT forgotResultChanged();
}

void AuthModel::submit() {
    // Return and the button both lead here, so a second press while a request runs has to end at
    // this line.
    if (m_busy || !m_api)
        return;
    const QString email = trimmed(m_email);
    const Check found = check(m_register, m_name, m_email, m_password);
    // A check writes only its own failure; old messages go by editing.
    if (!found.nameError.isEmpty())
        m_nameError = found.nameError;
    if (!found.emailError.isEmpty())
        m_emailError = found.emailError;
    if (!found.passwordError.isEmpty())
        m_passwordError = found.passwordError;
    if (!found.passed()) {
        Q_EMIT changed();
        return;
    }
    // Set before the call: a QCoro task starts running at once and may already reach its
    // setBusy(false) before it returns.
    setBusy(true);
    runSubmit(this, m_api, m_toast, m_register, m_name, email, m_password);
}

// The arguments are taken by value so that they live in the coroutine's frame. After the wait,
// self may be null and is tested before each use.
QCoro::Task<> AuthModel::runSubmit(QPointer<AuthModel> self, QPointer<Api> api, Toast toast, bool create,
                                   QString name, QString email, QString password) {
    QCoro::Task<> step = create ? api->registerAccount(std::move(name), std::move(email), std::move(password))
                                : api->login(std::move(email), std::move(password));
    // Owned by the client: a sign-in that went through is told after the sheet has gone.
    const OwnedReply answer = co_await ownedStep(api.data(), std::move(step));
    if (!answer.reply) {
        // Everything typed stays, the password included, so the user can retry.
        if (self) {
            self->setError(answer.error ? answer.error->localizedDescription() : QString());
            self->setBusy(false);
        }
        co_return;
    }
    // Signed in whether or not the sheet is still there: the user asked for it.
    if (self)
        self->setPassword({});
    // The client is tested again, as it may have gone during the wait.
    const QJsonObject user = api ? api->user().value_or(QJsonObject()) : QJsonObject();
    // Isolated so that a right-to-left name cannot reorder the words around it.
    if (toast)
        toast(u"Signed in as "_s + bidiIsolated(jsonString(user, "name")));
    if (self)
        Q_EMIT self->finished();
    // Tested anew: a handler of finished() may have deleted the model.
    if (self)
        self->setBusy(false);
}

void AuthModel::openForgot() {
    m_forgotEmail = m_email; // as typed, spaces and all
    setForgot(true);
}

void AuthModel::cancelForgot() {
    setForgot(false);
}

void AuthModel::sendForgot(const QString& email) {
    m_forgotEmail = email;
    // Lowered before the request, so the cancelForgot() that follows when the sheet closes finds
    // nothing to change.
    setForgot(false);
    if (!m_api)
        return;
    // Nothing checked here: the service answers the same for any address.
    runForgot(this, m_api, leftCharacters(trimmed(email), kForgotEmailCharacters));
}

QCoro::Task<> AuthModel::runForgot(QPointer<AuthModel> self, QPointer<Api> api, QString email) {
    Params params;
    params.insert(u"email"_s, email);
    const OwnedReply answer = co_await ownedCall(self.data(), api.data(), Action::forgot, params);
    // Has to come first: the lines below use self, and without a reply the error, untested.
    if (answer.dropped())
        co_return;
    if (answer.reply)
        self->setForgotResult(
            ForgotResult{u"Check your email"_s,
                         jsonString(*answer.reply, "message",
                                    u"If an account uses this address, a reset link is on its way."_s)});
    else
        self->setForgotResult(ForgotResult{u"Reset unavailable"_s, answer.error->localizedDescription()});
}

void AuthModel::dismissForgotResult() {
    // Closing the alert calls this, and clearing the result closes the alert; the test ends that
    // circle.
    if (m_forgotResult)
        setForgotResult(std::nullopt);
}

void AuthModel::discardPassword() {
    if (m_password.isEmpty())
        return;
    m_password.clear();
    Q_EMIT changed();
}

} // namespace ludora
