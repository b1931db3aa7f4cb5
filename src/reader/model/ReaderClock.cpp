#include "reader/model/ReaderClock.h"

#include <QElapsedTimer>
#include <QObject>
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

QCoro::Task<> pause(ReaderClock& clock, qint64 ms) {
    auto due = std::make_shared<ReaderPauseSignal>();
    // The queued call keeps the signal alive while it is emitted.
    const std::unique_ptr<ReaderTimer> timer =
        clock.after(ms, [due] { QTimer::singleShot(0, [due] { Q_EMIT due->fired(); }); });
    co_await qCoro(due.get(), &ReaderPauseSignal::fired);
}

} // namespace ludora

#include "ReaderClock.moc"
