// The endpoint's session cookies, kept in the desktop keyring so a restart
// keeps the signed-in session. Only a digest of them is kept in the settings.
#include "platform/SecretStore.h"
#include "service/Api.h"
#include "service/CookieJar.h"
#include "service/HexString.h"
#include "service/Logging.h"
#include "service/Prefs.h"
#include "service/SharedOutcome.h"
#include "service/SignalOrGone.h"
#include "service/TextFunctions.h"

#include <QNetworkCookie>
#include <QPointer>
#include <QSettings>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
const QString kKeychainKey = u"session"_s;
const QString kDigestKey = u"cookie_digest"_s;

} // namespace

QString Api::cookieText(const QList<QNetworkCookie>& cookies) {
    QStringList pieces;
    pieces.reserve(cookies.size());
    for (const QNetworkCookie& c : cookies)
        pieces.append(QString::fromUtf8(c.name()) + u'=' + QString::fromUtf8(c.value()));
    return pieces.join(u"; "_s);
}

QList<QNetworkCookie> Api::parseCookieText(const QString& text, const QUrl& endpoint) {
    QList<QNetworkCookie> out;
    const QString host = endpoint.host();
    if (host.isEmpty())
        return out;
    const bool secure = endpoint.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    const QStringList pieces = text.split(u';', Qt::SkipEmptyParts);
    for (const QString& raw : pieces) {
        const QString piece = trimSpacesAndTabs(raw);
        // "=" characters at the start belong to neither part.
        qsizetype start = 0;
        while (start < piece.size() && piece[start] == u'=')
            ++start;
        const qsizetype eq = piece.indexOf(u'=', start);
        if (eq < 0)
            continue;
        const QString name = piece.mid(start, eq - start);
        const QString value = piece.mid(eq + 1);
        if (name.isEmpty() || value.isEmpty())
            continue;
        QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
        cookie.setDomain(host);
        cookie.setPath(u"/"_s);
        // A secure cookie is never sent to a plain-http (loopback) endpoint.
        cookie.setSecure(secure);
        out.append(cookie);
    }
    return out;
}

QCoro::Task<> Api::sessionCookiesRestored() {
    const auto restore = m_cookieRestore;
    co_await restore->wait();
}

QCoro::Task<> Api::restoreSessionCookies() {
    QPointer<Api> self(this);
    const auto restore = m_cookieRestore;
    const auto secrets = m_secrets;
    const SecretStore::ReadResult result = co_await secrets->read(kKeychainKey);
    if (!self) {
        restore->finish();
        co_return;
    }
    // Requests stopped waiting for it (a keyring that asks to be unlocked).
    const bool late = restore->done();
    if (result.status == SecretStore::ReadStatus::Unavailable)
        qCWarning(lcService) << "session not restored: the keyring did not answer";
    bool replacedSession = false;
    if (result.status == SecretStore::ReadStatus::Found) {
        // Data that is not UTF-8 is not ours: restore none of it rather than
        // cookies with replacement characters in them.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8(result.data);
        if (!utf8.hasError()) {
            // Late with nobody signed in since, the service's cookies are only
            // the anonymous session the first requests were handed: the
            // stored session wins over them. After a sign-in, the service's
            // cookies stay and only names it has not set come back.
            const bool overService = late && !m_user;
            const auto cookies = parseCookieText(text, m_endpoint);
            for (const QNetworkCookie& c : cookies)
                m_jar->insertRestored(c, overService);
            replacedSession = overService && !cookies.isEmpty();
        }
    }
    m_cookiesRead = true;
    restore->finish();
    if (std::exchange(m_saveAfterRestore, false))
        saveSessionCookies();
    if (!replacedSession)
        co_return;
    // The token and user belong to the anonymous session: ask again.
    try {
        co_await bootstrap(true);
    } catch (const ApiError&) {
        // The next call bootstraps again.
    }
}

void Api::saveSessionCookies() {
    // Until the keyring has answered, the jar may lack the stored session:
    // writing it now would replace that session for good.
    if (!m_cookiesRead) {
        m_saveAfterRestore = true;
        return;
    }
    const QString text = cookieText(m_jar->cookiesForUrl(m_endpoint));
    const QString digest = sha256Hex(text.toUtf8());
    if (m_queuedDigest.isEmpty())
        m_queuedDigest = QSettings().value(kDigestKey).toString();
    if (digest == m_queuedDigest)
        return;
    m_queuedDigest = digest;
    m_pendingCookies = text; // a newer text replaces one not yet written
    if (!m_writingCookies)
        writeCookies();
}

QCoro::Task<> Api::writeCookies() {
    QPointer<Api> self(this);
    const auto secrets = m_secrets;
    m_writingCookies = true;
    while (self && m_pendingCookies) {
        const QString text = *std::exchange(m_pendingCookies, std::nullopt);
        const bool ok = co_await secrets->write(kKeychainKey, text.toUtf8());
        if (!self)
            co_return;
        if (ok) {
            Prefs::setValue(kDigestKey, sha256Hex(text.toUtf8()));
        } else {
            qCWarning(lcService) << "session not kept: the keyring refused the write";
        }
        if (!ok && !m_pendingCookies) {
            // Not kept: try again after the next reply rather than never.
            m_queuedDigest.clear();
        }
    }
    m_writingCookies = false;
    Q_EMIT cookieWritesFinished();
}

QCoro::Task<> Api::cookieWritesIdle() {
    QPointer<Api> self(this);
    while (self && m_writingCookies) {
        auto written = signalOrGone(this, &Api::cookieWritesFinished);
        co_await written;
    }
}

} // namespace ludora
