/*
 * Counts the bytes of all live holds under one mutex: acquire() blocks until its share fits, and
 * the Hold gives it back when released or destroyed.
 */
#include "service/DecodeBudget.h"

#include <QMutexLocker>

namespace ludora {

namespace {
// About twenty large pages at once; far above what four page decodes and a
// screen of covers need.
constexpr qint64 kSharedCapacity = qint64(1024) * 1024 * 1024;
} // namespace

DecodeBudget& DecodeBudget::shared() {
    static DecodeBudget budget(kSharedCapacity);
    return budget;
}

DecodeBudget::Hold& DecodeBudget::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        m_budget = other.m_budget;
        m_bytes = other.m_bytes;
        other.m_budget = nullptr;
    }
    return *this;
}

void DecodeBudget::Hold::release() {
    if (m_budget) {
        m_budget->give(m_bytes);
        m_budget = nullptr;
    }
}

DecodeBudget::Hold DecodeBudget::acquire(qint64 bytes) {
    // With a capacity of 100, a request for 250 becomes 100 and waits for m_inUse to reach 0;
    // unclamped, it would wait forever.
    const qint64 need = clamped(bytes);
    QMutexLocker lock(&m_lock);
    while (m_inUse + need > m_capacity)
        m_room.wait(&m_lock);
    m_inUse += need;
    return {this, need};
}

qint64 DecodeBudget::inUse() const {
    QMutexLocker lock(&m_lock);
    return m_inUse;
}

void DecodeBudget::give(qint64 bytes) {
    {
        QMutexLocker lock(&m_lock);
        m_inUse -= bytes;
    }
    // Waiters need different amounts, so all wake and recheck.
    m_room.wakeAll();
}

} // namespace ludora
