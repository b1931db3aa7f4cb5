#include "reader/model/ReaderLog.h"

#include "service/ApiError.h"

using namespace Qt::StringLiterals;

namespace ludora {

// Warnings on by default, debug off: QT_LOGGING_RULES="ludora.reader.debug=true".
Q_LOGGING_CATEGORY(lcReader, "ludora.reader", QtWarningMsg)

QString failureKind(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        if (e.status == 0)
            return u"not reached"_s;
        QString kind = u"status "_s + QString::number(e.status);
        if (!e.code.isEmpty())
            kind += u" "_s + e.code;
        return kind;
    } catch (...) {
        return u"failed"_s;
    }
}

} // namespace ludora
