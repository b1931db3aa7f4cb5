#pragma once

#include <QLoggingCategory>

namespace ludora {

Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // "ludora.platform"

} // namespace ludora
