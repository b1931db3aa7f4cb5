/*
 * Chooses between an override address and the built-in one: an empty override falls back silently,
 * a refused one also fills the optional notice.
 */
#include "service/Endpoint.h"

#include <QHostAddress>

namespace ludora {

bool isLoopbackHost(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl resolveEndpoint(const QString& overrideText, const QUrl& builtIn, QString* notice) {
    if (overrideText.isEmpty())
        return builtIn;
    QUrl url(overrideText, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool https = scheme == u"https";
    const bool loopbackHttp = scheme == u"http" && isLoopbackHost(url.host());
    if (url.isValid() && !url.host().isEmpty() && (https || loopbackHttp))
        return url;
    if (notice)
        *notice =
            QStringLiteral("LUDORA_ENDPOINT ignored: only https, or http on a loopback host, is accepted.");
    return builtIn;
}

} // namespace ludora
