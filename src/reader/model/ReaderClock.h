#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace ludora {

// A call a clock will make; dropping the handle cancels it.
class ReaderTimer {
public:
    ReaderTimer() = default;
    virtual ~ReaderTimer() = default;
    ReaderTimer(const ReaderTimer&) = delete;
    ReaderTimer& operator=(const ReaderTimer&) = delete;
};

// Time as the reader sees it. Holds, idleness and animation run on the
// monotonic count, so a change of the system clock moves none of them; the
// wall clock is read only for dates that are stored. Tests hand the model a
// clock they move by hand.
class ReaderClock {
public:
    ReaderClock() = default;
    virtual ~ReaderClock() = default;
    ReaderClock(const ReaderClock&) = delete;
    ReaderClock& operator=(const ReaderClock&) = delete;

    virtual qint64 monotonicMs() const = 0;
    virtual QDateTime wallNow() const = 0;
    // Calls `fire` once on the GUI thread `delayMs` from now, unless the
    // handle is dropped first. `precise` is for frame timers.
    [[nodiscard]] virtual std::unique_ptr<ReaderTimer> after(qint64 delayMs, std::function<void()> fire,
                                                             bool precise = false) = 0;

    static ReaderClock& system();
};

// Waits on the clock; resumes from the event loop, never inside the timer's
// own call.
QCoro::Task<> pause(ReaderClock& clock, qint64 ms);

} // namespace ludora
