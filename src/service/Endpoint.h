#pragma once

#include <QString>
#include <QUrl>

namespace ludora {

// Picks the service address: LUDORA_ENDPOINT when it is https, or plain http
// on a loopback host; the built-in address otherwise. `notice` receives a
// line for the user when the override was refused.
QUrl resolveEndpoint(const QString& overrideText, const QUrl& builtIn, QString* notice = nullptr);
bool isLoopbackHost(const QString& host);

} // namespace ludora
