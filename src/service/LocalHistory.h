#pragma once

#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

namespace LocalHistory {

// Sends the reading positions queued while the service was unreachable.
// Never throws.
QCoro::Task<> flushPending(Api& api);

} // namespace LocalHistory
} // namespace ludora
