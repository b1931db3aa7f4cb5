#pragma once

#include "service/Logging.h"

#include <QLoggingCategory>
#include <QString>
#include <exception>

namespace ludora {

Q_DECLARE_LOGGING_CATEGORY(lcReader) // "ludora.reader"

// A thrown failure as the log names it (service/Logging.h names an
// ApiError): never the reply's text.
QString failureKind(const std::exception_ptr& error);

} // namespace ludora
