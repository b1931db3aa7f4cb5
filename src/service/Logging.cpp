/*
 * Defines the log categories, which pass warnings and above by default, and turns an ApiError into
 * a short label built from its status and code alone, so none of its other fields reach the log.
 */
#include "service/Logging.h"

#include "service/ApiError.h"

using namespace Qt::StringLiterals;

namespace ludora {

// Warnings are on by default, debug is off; QT_LOGGING_RULES turns it on.
Q_LOGGING_CATEGORY(lcService, "ludora.service", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPictures, "ludora.pictures", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDownloads, "ludora.downloads", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHistory, "ludora.history", QtWarningMsg)

QString failureKind(const ApiError& error) {
    QString kind = error.status == 0   ? u"unreachable"_s
                   : error.status == 1 ? u"unreadable reply"_s
                                       : u"status "_s + QString::number(error.status);
    if (!error.code.isEmpty())
        kind += u" code "_s + error.code;
    return kind;
}

} // namespace ludora
