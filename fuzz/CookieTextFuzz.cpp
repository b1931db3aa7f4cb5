// The cookie text kept in the keyring, as it is read back at start.
#include "FuzzSupport.h"
#include "service/Api.h"

#include <QNetworkCookie>
#include <QUrl>

using namespace ludora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    static const QUrl https(QStringLiteral("https://example.test/vantrel/mobile_api.php"));
    static const QUrl loopback(QStringLiteral("http://127.0.0.1:8080/vantrel/mobile_api.php"));
    for (const QUrl& endpoint : {https, loopback}) {
        const QList<QNetworkCookie> cookies = Api::parseCookieText(text, endpoint);
        for (const QNetworkCookie& c : cookies) {
            if (c.name().isEmpty() || c.value().isEmpty())
                __builtin_trap();
        }
        // Written back and read again, nothing new appears (a name of
        // blanks alone may vanish: the service never sets one).
        const QList<QNetworkCookie> again = Api::parseCookieText(Api::cookieText(cookies), endpoint);
        if (again.size() > cookies.size())
            __builtin_trap();
    }
    return 0;
}
