/*
 * Defines the reader's log category and reduces a caught exception to a short word for the log.
 */
#include "reader/model/ReaderLog.h"

#include "service/ApiError.h"
#include "service/Logging.h"

using namespace Qt::StringLiterals;

namespace ludora {

// Warnings on by default, debug off: QT_LOGGING_RULES="ludora.reader.debug=true".
Q_LOGGING_CATEGORY(lcReader, "ludora.reader", QtWarningMsg)

QString failureKind(const std::exception_ptr& error) {
    try {
        // Rethrowing recovers the exception's type; error must not be null.
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        return failureKind(e);
    } catch (...) {
        return u"failed"_s;
    }
}

} // namespace ludora
