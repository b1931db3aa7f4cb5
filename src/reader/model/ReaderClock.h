#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <map>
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

// Waits of one owner on a clock, all ended at once by cancelAll() (the
// waiters then resume early and see that their work is no longer wanted).
// A waiter resumes from the event loop, never inside the timer's own call.
class ReaderPauses final : public QObject {
    Q_OBJECT
public:
    explicit ReaderPauses(ReaderClock& clock, QObject* parent = nullptr);
    ~ReaderPauses() override;

    QCoro::Task<> pause(qint64 ms);
    void cancelAll();
    int waiting() const { return int(m_waits.size()); }

private:
    struct Wait;
    void end(quint64 id);

    ReaderClock& m_clock;
    quint64 m_next = 0;
    std::map<quint64, std::unique_ptr<Wait>> m_waits;
};

} // namespace ludora
