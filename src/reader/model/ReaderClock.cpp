/*
 * Runs the reader's timed calls on Qt timers and lets coroutines wait on them. pause() files a
 * Wait holding a signal and a timer handle, then suspends on the signal. The timer and cancelAll()
 * both lead to end(), which removes the entry and queues the signal, so either way the waiter
 * resumes from the event loop.
 */
#include "reader/model/ReaderClock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <qcoro/qcorosignal.h>

namespace ludora {

namespace {

class ReaderPauseSignal final : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

class SystemTimer final : public ReaderTimer {
public:
    SystemTimer(qint64 delayMs, std::function<void()> fire, bool precise) {
        // The context object cancels the call when the handle goes, also
        // when the handle is dropped by the call itself.
        QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(delayMs, 0)),
                           precise ? Qt::PreciseTimer : Qt::CoarseTimer, &m_context, std::move(fire));
    }

private:
    QObject m_context;
};

class SystemClock final : public ReaderClock {
public:
    SystemClock() { m_elapsed.start(); }
    qint64 monotonicMs() const override { return m_elapsed.elapsed(); }
    QDateTime wallNow() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<ReaderTimer> after(qint64 delayMs, std::function<void()> fire, bool precise) override {
        return std::make_unique<SystemTimer>(delayMs, std::move(fire), precise);
    }

private:
    QElapsedTimer m_elapsed;
};

} // namespace

ReaderClock& ReaderClock::system() {
    static SystemClock clock;
    return clock;
}

struct ReaderPauses::Wait {
    std::shared_ptr<ReaderPauseSignal> due;
    std::unique_ptr<ReaderTimer> timer;
};

ReaderPauses::ReaderPauses(ReaderClock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

ReaderPauses::~ReaderPauses() {
    cancelAll();
}

void ReaderPauses::end(quint64 id) {
    auto it = m_waits.find(id);
    if (it == m_waits.end())
        return;
    // The queued call keeps the signal alive while it is emitted.
    std::shared_ptr<ReaderPauseSignal> due = it->second->due;
    m_waits.erase(it);
    // No context object is given, so the signal is still sent after this object is destroyed;
    // otherwise a waiter cut short by the destructor would stay suspended.
    QTimer::singleShot(0, [due] { Q_EMIT due->fired(); });
}

// end() erases the entry it is given and only queues the signal, so the map shrinks on each pass
// and no waiter runs in between to add to it.
void ReaderPauses::cancelAll() {
    while (!m_waits.empty())
        end(m_waits.begin()->first);
}

QCoro::Task<> ReaderPauses::pause(qint64 ms) {
    const quint64 id = ++m_next;
    auto wait = std::make_unique<Wait>();
    wait->due = std::make_shared<ReaderPauseSignal>();
    // The coroutine keeps its own reference because end() erases the Wait before the signal is
    // emitted.
    std::shared_ptr<ReaderPauseSignal> due = wait->due;
    QPointer<ReaderPauses> self(this);
    wait->timer = m_clock.after(ms, [self, id] {
        if (self)
            self->end(id);
    });
    m_waits.emplace(id, std::move(wait));
    co_await qCoro(due.get(), &ReaderPauseSignal::fired);
}

} // namespace ludora

#include "ReaderClock.moc"
