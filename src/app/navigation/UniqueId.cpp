/*
 * Counts up from 1, atomically, so threads never share an id.
 */
#include "app/navigation/UniqueId.h"

#include <atomic>

namespace ludora {

quint64 nextUniqueId() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace ludora
