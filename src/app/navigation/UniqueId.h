#pragma once

#include <QtGlobal>

namespace ludora {

// A process-wide identity for page entries, reader requests and toasts:
// never 0, never handed out twice.
quint64 nextUniqueId();

} // namespace ludora
