#pragma once

#include <QNetworkCookieJar>
#include <QSet>

namespace ludora {

// The one cookie store of the program. Cookies put back from the keychain are
// host-only with path "/", while the service sets its own domain and path; a
// fresh cookie of the same name must replace the restored one, or both would
// be sent and saved.
class CookieJar : public QNetworkCookieJar {
    Q_OBJECT
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    // A keyring slower than the first replies: a name the service has set
    // since keeps the service's cookie, so nothing is put in then, unless
    // `overService` says the restored cookie wins over it.
    void insertRestored(const QNetworkCookie& cookie, bool overService = false);
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;
    void removeCookiesFor(const QUrl& url);

private:
    QSet<QByteArray> m_restoredNames;
    QSet<QByteArray> m_serviceNames;
};

} // namespace ludora
