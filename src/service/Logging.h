#pragma once

#include <QLoggingCategory>
#include <QString>

namespace ludora {

Q_DECLARE_LOGGING_CATEGORY(lcService)   // "ludora.service"
Q_DECLARE_LOGGING_CATEGORY(lcPictures)  // "ludora.pictures"
Q_DECLARE_LOGGING_CATEGORY(lcDownloads) // "ludora.downloads"
Q_DECLARE_LOGGING_CATEGORY(lcHistory)   // "ludora.history"

struct ApiError;

// What kind of failure an error is, for the log: "unreachable", "status 500
// code SESSION_EXPIRED". Never the service's own text.
QString failureKind(const ApiError& error);

} // namespace ludora
