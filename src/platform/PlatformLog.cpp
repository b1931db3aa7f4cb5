#include "platform/PlatformLog.h"

namespace ludora {

// Warnings are on by default, debug is off; QT_LOGGING_RULES turns it on.
Q_LOGGING_CATEGORY(lcPlatform, "ludora.platform", QtWarningMsg)

} // namespace ludora
