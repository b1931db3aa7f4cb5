/*
 * Keeps two sets of cookie names, those restored and those the service has set, so that a restored
 * cookie and a service cookie of one name do not stay in the jar together.
 */
#include "service/CookieJar.h"

#include <QNetworkCookie>

namespace ludora {

void CookieJar::insertRestored(const QNetworkCookie& cookie, bool overService) {
    if (m_serviceNames.contains(cookie.name())) {
        if (!overService)
            return;
        // The list is a copy, so deleting from the jar does not disturb the loop.
        const QList<QNetworkCookie> all = allCookies();
        for (const QNetworkCookie& existing : all) {
            if (existing.name() == cookie.name())
                deleteCookie(existing);
        }
    }
    m_restoredNames.insert(cookie.name());
    insertCookie(cookie);
}

bool CookieJar::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) {
    for (const QNetworkCookie& incoming : cookies)
        m_serviceNames.insert(incoming.name());
    if (!m_restoredNames.isEmpty()) {
        for (const QNetworkCookie& incoming : cookies) {
            // Taking the name out makes this sweep run once per restored cookie; later replies can
            // then hold several cookies of that name on different paths.
            if (!m_restoredNames.remove(incoming.name()))
                continue;
            const QList<QNetworkCookie> all = allCookies();
            for (const QNetworkCookie& existing : all) {
                if (existing.name() == incoming.name())
                    deleteCookie(existing);
            }
        }
    }
    return QNetworkCookieJar::setCookiesFromUrl(cookies, url);
}

void CookieJar::removeCookiesFor(const QUrl& url) {
    const QList<QNetworkCookie> list = cookiesForUrl(url);
    for (const QNetworkCookie& cookie : list)
        deleteCookie(cookie);
}

} // namespace ludora
