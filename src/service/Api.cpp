/*
 * Carries each action to the server as a form POST and turns the reply into a JSON object or an
 * ApiError. call() is the usual way in: it gets a token through bootstrap() when there is none,
 * sends through request(), retries once after an expired session and falls back on an offline copy
 * when there was no connection. request() also takes the token, flags and user out of replies and
 * stores the cookies. These are coroutines on an object that can be destroyed while they wait, so
 * they check a guarded pointer before touching members again.
 */
#include "service/Api.h"

#include "platform/SecretStore.h"
#include "service/BoundedReader.h"
#include "service/CookieJar.h"
#include "service/Endpoint.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/Logging.h"
#include "service/ServiceActions.h"
#include "service/SharedInstances.h"
#include "service/SharedOutcome.h"
#include "service/SignalOrGone.h"
#include "service/TextFunctions.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

const QString kConnectionUnavailable = u"Connection unavailable. Check your internet and try again."_s;
const QString kTooLarge = u"Response was too large."_s;
const QString kNotUnpacked = u"Response could not be unpacked: it is damaged or too large."_s;
const QString kTooManyHeaders = u"The server sent more headers than Ludora reads."_s;
const QString kUnavailable = u"The server API is unavailable right now. Try again soon."_s;
constexpr auto kKeychainService = "com.pelloran.vantrel.mac.session";

// Proxies from the desktop, except for loopback hosts (the demo service).
class LoopbackBypassProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (isLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// A transport failure, as opposed to an HTTP status Qt also reports as an error.
bool isTransportError(QNetworkReply::NetworkError error) {
    using E = QNetworkReply;
    if (error == E::NoError)
        return false;
    if (error >= E::ContentAccessDenied && error <= E::UnknownContentError)
        return false; // 4xx
    if (error >= E::InternalServerError && error <= E::UnknownServerError)
        return false; // 5xx
    // Qt reports status 400 with this code, which lies outside the 4xx range above.
    return error != E::ProtocolInvalidOperationError;
}

// The reply is deleted later, unless its manager already took it along.
struct ReplyHolder {
    QPointer<QNetworkReply> reply;
    ~ReplyHolder() {
        if (reply)
            reply->deleteLater();
    }
};

// The ids a request names, for the log: never any other parameter, which may
// be a password, a comment or an address.
QString loggedIds(const Params& params) {
    static const QRegularExpression idValue(u"^[0-9,-]{1,64}$"_s);
    QStringList out;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString& key = it.key();
        const bool idKey = key == "id"_L1 || key.endsWith("_id"_L1) || key.endsWith("_ids"_L1);
        // Both the key and the value must fit: comic_id=42 is logged, while an id parameter
        // holding letters is left out.
        if (idKey && idValue.match(it.value()).hasMatch())
            out.append(key + u'=' + it.value());
    }
    return out.join(u' ');
}

} // namespace

Api& Api::shared() {
    if (auto* fixture = testInstance<Api>("Api"))
        return *fixture;
    // Built on first use and owned by the application object. The endpoint is settled at that
    // moment, so a later change of the environment variable has no effect.
    static Api* instance = [] {
        QString notice;
        const QUrl endpoint = resolveEndpoint(qEnvironmentVariable("LUDORA_ENDPOINT"),
                                              QUrl(QStringLiteral(LUDORA_DEFAULT_ENDPOINT)), &notice);
        if (!notice.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(notice));
        return new Api(Options{endpoint, nullptr, {}}, QCoreApplication::instance());
    }();
    return *instance;
}

Api::Api(Options options, QObject* parent)
    : QObject(parent), m_endpoint(options.endpoint), m_secrets(std::move(options.secrets)),
      m_cacheRoot(std::move(options.cacheRoot)), m_requestTimeoutMs(options.requestTimeoutMs),
      m_requestDeadlineMs(options.requestDeadlineMs) {
    if (m_endpoint.isEmpty())
        m_endpoint = resolveEndpoint(qEnvironmentVariable("LUDORA_ENDPOINT"),
                                     QUrl(QStringLiteral(LUDORA_DEFAULT_ENDPOINT)));
    if (!m_secrets)
        m_secrets = makeKeychainStore(QString::fromLatin1(kKeychainService));

    // The proxy factory applies to the whole application, so it is installed once however many Api
    // objects are made. Qt takes ownership of it.
    static const bool proxyInstalled = [] {
        QNetworkProxyFactory::setApplicationProxyFactory(new LoopbackBypassProxyFactory);
        return true;
    }();
    Q_UNUSED(proxyInstalled);

    m_network = new QNetworkAccessManager(this);
    m_jar = new CookieJar(m_network);
    m_network->setCookieJar(m_jar);
    // With the default limits this is min(45000, 60000) = 45000 ms. It holds for requests that set
    // no timeout of their own; request() sets one.
    m_network->setTransferTimeout(std::min(kSessionTimeoutMs, m_requestTimeoutMs));
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    // Must exist before the restore starts and before any request waits on it.
    m_cookieRestore = std::make_shared<SharedOutcome>(this, ApiError(kConnectionUnavailable, 0));
    std::weak_ptr<SharedOutcome> restore = m_cookieRestore;
    // Ends the wait without an error when the keyring is slow, so requests then go out without the
    // stored cookies. The weak pointer keeps the timer from holding the outcome alive.
    QTimer::singleShot(options.cookieRestoreTimeoutMs, this, [restore] {
        if (auto r = restore.lock())
            r->finish();
    });
    restoreSessionCookies();
}

Api::~Api() {
    // Queued writes of offline copies finish before the members go.
    waitForOfflineCopies();
}

void Api::setUser(std::optional<QJsonObject> user) {
    if (user == m_user)
        return;
    // Stored before the signals, so a slot that reads user() sees the new value.
    m_user = std::move(user);
    Q_EMIT userChanged();
    Q_EMIT changed();
}

void Api::setFlags(const QJsonObject& flags) {
    if (flags == m_flags)
        return;
    m_flags = flags;
    Q_EMIT flagsChanged();
    Q_EMIT changed();
}

void Api::setFlag(const QString& key, const QJsonValue& value) {
    // Changes a copy and passes it on, so setting a flag to the value it already has sends no
    // signal.
    QJsonObject flags = m_flags;
    flags.insert(key, value);
    setFlags(flags);
}

void Api::setReady(bool ready) {
    // Each successful bootstrap notifies observers, even when already ready.
    m_ready = ready;
    Q_EMIT changed();
}

QString Api::userAgent(const QString& version, const QString& kernelVersion) {
    static const QRegularExpression majorMinor(u"^(\\d+)\\.(\\d+)"_s);
    const auto m = majorMinor.match(kernelVersion);
    // Kernel "6.8.0-45" with version "1.2" gives "LudoraMac/1.2 (Desktop; Linux 6.8)"; a kernel
    // text that does not start with two numbers gives plain "Linux".
    const QString os = m.hasMatch() ? u"Linux "_s + m.captured(1) + u'.' + m.captured(2) : u"Linux"_s;
    return u"LudoraMac/"_s + version + u" (Desktop; "_s + os + u')';
}

QString Api::userAgent() {
    static const QString text = userAgent(QStringLiteral(LUDORA_VERSION), QSysInfo::kernelVersion());
    return text;
}

std::optional<QUrl> Api::pageURL(const QString& page) const {
    QString base = m_endpoint.toString(QUrl::FullyEncoded);
    // The page takes the place of the script's name at the end of the endpoint. An endpoint
    // without that name gets the page appended as it stands.
    base.remove(u"mobile_api.php"_s);
    const QUrl url(base + page, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QByteArray Api::formBody(const Params& params) {
    // Everything outside the unreserved set is encoded, so a value can never
    // add pairs of its own.
    QByteArray body;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!body.isEmpty())
            body += '&';
        // A value "a&b=c" becomes "a%26b%3Dc" and stays one value.
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body;
}

QString Api::errorMessage(const QJsonObject& reply, int httpStatus) {
    static const QRegularExpression sourceWord(u"\\bsource\\b"_s,
                                               QRegularExpression::UseUnicodePropertiesOption);
    // A reply without an error text gives, for status 500, "Request failed (500)."
    QString message =
        jsonString(reply, "error", u"Request failed ("_s + QString::number(httpStatus) + u")."_s);
    message.replace(u"Source popularity"_s, u"Trending comic"_s);
    // Must come before the single word is replaced, or "source rating" would turn into "catalog
    // rating". The word boundaries leave "resource" alone.
    message.replace(u"source rating"_s, u"rating"_s);
    message.replace(sourceWord, u"catalog"_s);
    return shortenedText(message, kMaxMessageChars);
}

QCoro::Task<QJsonObject> Api::request(QString action, Params params) {
    QPointer<Api> self(this);
    // A request sent before the stored cookies are back would reach the server without the
    // session.
    co_await sessionCookiesRestored();
    if (!self)
        throw ApiError(kConnectionUnavailable, 0);

    qCDebug(lcService).noquote() << "request" << action << loggedIds(params);
    params.insert(u"action"_s, action);
    // Bootstrap is what fetches the token, so it is sent without one, even if the caller put one
    // in.
    if (action != Action::bootstrap)
        params.insert(u"csrf"_s, m_csrf);
    else
        params.remove(u"csrf"_s);

    QNetworkRequest req(m_endpoint);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are not followed, so the form and its token go to the configured endpoint alone.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(m_requestTimeoutMs);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded; charset=utf-8"_ba);
    req.setRawHeader("Accept"_ba, "application/json"_ba);
    req.setHeader(QNetworkRequest::UserAgentHeader, userAgent());

    // Releases the reply on every way out, the exceptions included.
    const ReplyHolder holder{m_network->post(req, formBody(params))};
    QNetworkReply* const reply = holder.reply;
    BoundedReader reader(reply, kMaxReplyBytes, BoundedReader::ErrorBodies::Keep, m_requestDeadlineMs);
    // Ends too when the manager goes away with the reply.
    auto end = replyFinished(reply);
    const bool finished = co_await end;
    // The reply may be gone along with the manager, so neither it nor the reader is used before
    // this check.
    if (!finished || !self)
        throw ApiError(kConnectionUnavailable, 0);
    reader.finish();

    // Qt does not always report a connection that ends mid-body as an error.
    const bool noResponse = reader.status() == 0 ||
                            (!reader.refused() && (isTransportError(reply->error()) || reader.cutShort()));
    // Status 0 marks a missing connection; call() looks for an offline copy on that value. A
    // refusal by the reader is not counted here and is reported below with its real status.
    if (noResponse)
        throw ApiError(kConnectionUnavailable, 0);
    const int status = reader.status();
    qCDebug(lcService).noquote() << "reply" << action << "status" << status;

    // Done before the body is judged, so cookies that came with an error reply are kept too.
    saveSessionCookies();

    switch (reader.refusal()) {
    case BoundedReader::Refusal::TooLarge:
        throw ApiError(kTooLarge, status);
    case BoundedReader::Refusal::Unpacking:
        throw ApiError(kNotUnpacked, status);
    case BoundedReader::Refusal::Headers:
        throw ApiError(kTooManyHeaders, status);
    case BoundedReader::Refusal::None:
        break;
    }

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(reader.body(), &parseError);
    // A server did answer, so the status must not look like a lost connection: values below 2
    // become 1.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw ApiError(kUnavailable, status < 2 ? 1 : status);
    const QJsonObject object = doc.object();
    if (hasListLongerThan(object, kMaxListEntries))
        throw ApiError(tooLongListMessage(), status);

    // Token and flags are taken before the error check, so a reply that reports an error can still
    // renew them. A reply without a token leaves the old one in place.
    const QString token = jsonString(object, "csrf");
    if (!token.isEmpty())
        m_csrf = token;
    if (const auto flags = object.value("flags"_L1); flags.isObject())
        setFlags(flags.toObject());

    // An "error" key counts as a failure even with status 200.
    if (status >= 400 || object.contains("error"_L1)) {
        if (status == 401)
            setUser(std::nullopt);
        throw ApiError(errorMessage(object, status), status < 2 ? 1 : status, jsonString(object, "code"));
    }
    if (object.isEmpty())
        co_return object;
    // A missing "user" key leaves the signed-in user as it is, while a null one signs the user
    // out.
    if (const auto it = object.constFind("user"_L1); it != object.constEnd())
        setUser(it->isObject() ? std::optional<QJsonObject>(it->toObject()) : std::nullopt);
    co_return object;
}

QCoro::Task<> Api::bootstrap(bool force) {
    if (!force && !m_csrf.isEmpty())
        co_return;
    // Callers that arrive during a bootstrap, forced or not, share its result instead of sending
    // another. The local copy keeps the round alive after the member is reset.
    if (m_bootstrapRound) {
        const auto round = m_bootstrapRound;
        co_await round->wait();
        co_return;
    }
    QPointer<Api> self(this);
    const auto round = std::make_shared<SharedOutcome>(this, ApiError(kConnectionUnavailable, 0));
    m_bootstrapRound = round;
    std::optional<ApiError> failure;
    try {
        co_await request(Action::bootstrap, Params());
    } catch (const ApiError& e) {
        failure = e;
    }
    if (!self) {
        // Others may be waiting on this round, so it is ended with an error even though the Api is
        // gone.
        round->finish(failure.value_or(ApiError(kConnectionUnavailable, 0)));
        throw round->error().value();
    }
    // Reset before the waiters are released, so that a bootstrap started by one of them opens a
    // new round rather than joining this finished one.
    m_bootstrapRound.reset();
    if (failure) {
        qCWarning(lcService).noquote() << "bootstrap failed:" << failureKind(*failure);
        round->finish(failure);
        throw *failure;
    }
    setReady(true);
    // Waiters are released before the queued progress goes out: sending it
    // goes through call(), which must not wait on this very round.
    round->finish();
    // Without a token every send would bootstrap again, and a send refused as
    // expired bootstraps too: neither may start another flush.
    if (m_csrf.isEmpty() || m_flushingProgress)
        co_return;
    m_flushingProgress = true;
    co_await LocalHistory::flushPending(*this);
    if (self)
        m_flushingProgress = false;
}

QCoro::Task<QJsonObject> Api::call(QString action, Params params) {
    QPointer<Api> self(this);
    std::optional<ApiError> failure;
    QJsonObject reply;
    bool sent = false; // a failed first bootstrap is not retried
    try {
        if (m_csrf.isEmpty() && action != Action::bootstrap)
            co_await bootstrap(false);
        // The shared bootstrap may end after the client went away.
        if (!self)
            throw ApiError(kConnectionUnavailable, 0);
        sent = true;
        reply = co_await request(action, params);
    } catch (const ApiError& e) {
        // co_await is not allowed in a catch handler, so the failure is kept and dealt with after
        // it.
        failure = e;
    }
    // One retry with a fresh token. A second SESSION_EXPIRED goes to the caller, and a first
    // bootstrap that failed is not repeated, as nothing had been sent.
    if (failure && sent && failure->code == u"SESSION_EXPIRED" && self) {
        failure.reset();
        try {
            co_await bootstrap(true);
            if (!self)
                throw ApiError(kConnectionUnavailable, 0);
            // The same params serve again, because request() adds the token to its own copy and
            // picks up the new one.
            reply = co_await request(action, params);
        } catch (const ApiError& e) {
            failure = e;
        }
    }
    if (!self)
        throw failure.value_or(ApiError(kConnectionUnavailable, 0));
    const bool cached = isOfflineCached(action);
    if (!failure) {
        if (cached)
            saveOfflineCopyLater(action, params, reply);
        co_return reply;
    }
    qCWarning(lcService).noquote() << "request failed:" << action << loggedIds(params)
                                   << failureKind(*failure);
    // Stale data stands in for a missing connection only; an error the server itself reported is
    // passed on.
    if (failure->status == 0 && cached) {
        if (auto copy = readOfflineCopy(action, params)) {
            qCDebug(lcService).noquote() << "offline copy used for" << action;
            // Marks the reply so the caller can tell an old copy from a fresh answer.
            copy->insert("offline"_L1, true);
            co_return *copy;
        }
        throw ApiError(failure->message, 0, failure->code);
    }
    throw *failure;
}

QCoro::Task<> Api::registerAccount(QString name, QString email, QString password) {
    // Built outside the co_await: GCC 12 rejects a braced list inside one.
    Params params;
    params.insert(u"name"_s, trimSpacesAndTabs(name));
    params.insert(u"email"_s, trimSpacesAndTabs(email));
    // Sent as typed: blanks at the ends of a password belong to it, unlike those around the name
    // and address.
    params.insert(u"password"_s, password);
    co_await call(Action::registerAccount, params);
    co_await LocalHistory::flushPending(*this);
}

QCoro::Task<> Api::login(QString email, QString password) {
    Params params;
    params.insert(u"email"_s, trimSpacesAndTabs(email));
    params.insert(u"password"_s, password);
    co_await call(Action::login, params);
    // Reached after a successful sign-in only, since a failed call leaves by exception.
    co_await LocalHistory::flushPending(*this);
}

QCoro::Task<> Api::logout() {
    QPointer<Api> self(this);
    std::optional<ApiError> failure;
    try {
        const Params none;
        co_await call(Action::logout, none);
    } catch (const ApiError& e) {
        failure = e;
    }
    if (!self)
        throw failure.value_or(ApiError(kConnectionUnavailable, 0));
    // The user is dropped whether or not the server took the sign-out.
    setUser(std::nullopt);
    if (failure) {
        // The service never heard of the sign-out: forget the session here, so
        // it is not sent again or brought back at the next start.
        m_jar->removeCookiesFor(m_endpoint);
        saveSessionCookies();
        // The caller still learns of the failure, although the session is already forgotten here.
        throw *failure;
    }
}

} // namespace ludora
