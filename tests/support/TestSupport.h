#pragma once

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace ludora::test {

namespace detail {
struct Unit {};

template <typename T> struct RunState {
    using Slot = std::conditional_t<std::is_void_v<T>, Unit, T>;
    bool done = false;
    std::exception_ptr error;
    std::optional<Slot> result;
    QEventLoop* loop = nullptr;
};

template <typename T> QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<RunState<T>> state) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->result = Unit{};
        } else {
            state->result = co_await std::move(task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}
} // namespace detail

// Runs a task to its end in a nested event loop and returns its result or
// rethrows its exception. A task that hangs fails the test instead of the run.
template <typename T> T run(QCoro::Task<T> task, int timeoutMs = 30000) {
    auto state = std::make_shared<detail::RunState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    auto running = detail::capture<T>(std::move(task), state);
    if (!state->done)
        loop.exec();
    state->loop = nullptr;
    if (!state->done)
        throw std::runtime_error("task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

// Runs the event loop until `done` holds; the failure names what was awaited.
// Use as EXPECT_TRUE(waitUntil(...)) or ASSERT_TRUE(...).
inline ::testing::AssertionResult waitUntil(const std::function<bool()>& done, const char* what,
                                            int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return ::testing::AssertionSuccess();
}

// Delivers what is already queued (posted events, deferred deletes, zero-time
// timers) without letting time pass: for checking that something did not
// happen in answer to an event.
inline void drainEvents() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Lets queued events and timers run for a while. Only for tests whose subject
// is time passing; everything else waits on its condition.
inline void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Holds every thread of the global pool until it goes out of scope, as slow
// trims or copies would.
class BusyGlobalPool {
public:
    BusyGlobalPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
        started = m_started.tryAcquire(m_threads, 10000);
    }
    ~BusyGlobalPool() {
        m_release.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }
    BusyGlobalPool(const BusyGlobalPool&) = delete;
    BusyGlobalPool& operator=(const BusyGlobalPool&) = delete;
    bool started = false; // false when the threads did not all start in time

private:
    const int m_threads;
    QSemaphore m_started;
    QSemaphore m_release;
};

} // namespace ludora::test
