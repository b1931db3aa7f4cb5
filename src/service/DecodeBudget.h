#pragma once

#include <QMutex>
#include <QWaitCondition>
#include <QtGlobal>

namespace ludora {

// The memory that picture decodes may hold at once, summed over every
// thread. A decode takes a hold of its estimated working memory before it
// starts and waits while others hold too much, so parallel decodes of large
// pictures queue instead of pushing the process into gigabytes. A hold larger
// than the whole capacity counts as the whole capacity: such a decode runs
// alone (the caller refuses what no budget should run at all).
class DecodeBudget {
public:
    explicit DecodeBudget(qint64 capacity) : m_capacity(capacity) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The program's budget for page and cover decodes.
    static DecodeBudget& shared();

    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : m_budget(other.m_budget), m_bytes(other.m_bytes) {
            other.m_budget = nullptr;
        }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }
        void release();
        qint64 bytes() const { return m_bytes; }

    private:
        friend class DecodeBudget;
        Hold(DecodeBudget* budget, qint64 bytes) : m_budget(budget), m_bytes(bytes) {}
        DecodeBudget* m_budget = nullptr;
        qint64 m_bytes = 0;
    };

    // Blocks until the bytes fit beside what others hold.
    Hold acquire(qint64 bytes);

    qint64 inUse() const;

private:
    qint64 clamped(qint64 bytes) const { return qBound<qint64>(1, bytes, m_capacity); }
    void give(qint64 bytes);

    const qint64 m_capacity;
    mutable QMutex m_lock;
    QWaitCondition m_room;
    qint64 m_inUse = 0; // guarded by m_lock
};

} // namespace ludora
