#include "service/LocalHistory.h"

namespace ludora::LocalHistory {

QCoro::Task<> flushPending(Api& /*api*/) { co_return; }

} // namespace ludora::LocalHistory
