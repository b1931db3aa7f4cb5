#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>

namespace ludora {

Q_DECLARE_LOGGING_CATEGORY(lcReader) // "ludora.reader"

// A failure as the log names it: the service's status and error code, or
// that it was not reached. Never the reply's text.
QString failureKind(const std::exception_ptr& error);

} // namespace ludora
