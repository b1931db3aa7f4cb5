#pragma once

#include "reader/model/ReaderClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <memory>
#include <vector>

namespace ludora::test {

// A clock that moves only when told: advance() runs every call that falls
// due, in time order, each at its own moment, then lets queued events run.
class ManualClock final : public ReaderClock {
public:
    qint64 monotonicMs() const override { return m_now; }
    QDateTime wallNow() const override { return m_wall.addMSecs(m_now); }
    std::unique_ptr<ReaderTimer> after(qint64 delayMs, std::function<void()> fire, bool) override {
        auto call =
            std::make_shared<Call>(Call{m_now + std::max<qint64>(delayMs, 0), m_sequence++, std::move(fire)});
        m_calls.push_back(call);
        return std::make_unique<Handle>(call);
    }

    void advance(qint64 ms) {
        const qint64 target = m_now + ms;
        for (;;) {
            std::erase_if(m_calls, [](const auto& c) { return !c->fire; });
            auto next = std::min_element(m_calls.begin(), m_calls.end(), [](const auto& a, const auto& b) {
                return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
            });
            if (next == m_calls.end() || (*next)->due > target)
                break;
            std::shared_ptr<Call> call = *next;
            m_calls.erase(next);
            m_now = std::max(m_now, call->due);
            std::function<void()> fire = std::exchange(call->fire, nullptr);
            fire();
            QCoreApplication::processEvents();
        }
        m_now = target;
        QCoreApplication::processEvents();
    }

    // Calls still armed.
    int pending() const {
        return int(
            std::count_if(m_calls.begin(), m_calls.end(), [](const auto& c) { return bool(c->fire); }));
    }

    // Moves the wall clock alone, as a user changing the system time would.
    void setWall(const QDateTime& wall) { m_wall = wall.addMSecs(-m_now); }

private:
    struct Call {
        qint64 due = 0;
        quint64 sequence = 0;
        std::function<void()> fire;
    };
    class Handle final : public ReaderTimer {
    public:
        explicit Handle(std::shared_ptr<Call> call) : m_call(std::move(call)) {}
        ~Handle() override { m_call->fire = nullptr; }

    private:
        std::shared_ptr<Call> m_call;
    };

    qint64 m_now = 0;
    quint64 m_sequence = 0;
    QDateTime m_wall = QDateTime::currentDateTime();
    std::vector<std::shared_ptr<Call>> m_calls;
};

} // namespace ludora::test
