#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <memory>

namespace ludora {

// Waits until an object emits a signal or is destroyed, whichever comes first.
// A plain wait on a signal never ends once its sender is gone, and the frames
// waiting on it stay behind for good. `co_await` gives true when the signal
// came, false when the object went away (or was already gone). The object's
// own QPointers are cleared before the waiter resumes from its destruction.
template <typename T, typename Signal> class SignalOrGone {
public:
    SignalOrGone(T* object, Signal signal, bool ready = false)
        : m_object(object), m_signal(signal), m_ready(ready), m_state(std::make_shared<State>()) {}

    bool await_ready() const noexcept { return m_ready || !m_object; }
    void await_suspend(std::coroutine_handle<> waiter) {
        // The compiler may copy an awaiter: what the connections reach is
        // shared, and disconnected once the last copy is gone.
        m_state->waiter = waiter;
        const std::weak_ptr<State> weak = m_state;
        T* object = m_object.data();
        // As with a plain signal wait, the waiter resumes from the event loop,
        // never inside the emission; the destruction resumes it at once.
        m_state->fired = QObject::connect(
            object, m_signal, object,
            [weak, object](auto&&...) {
                if (const std::shared_ptr<State> state = weak.lock()) {
                    state->came = true;
                    QObject::disconnect(state->fired);
                    QMetaObject::invokeMethod(
                        object, [weak] { wake(weak); }, Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
        m_state->gone = QObject::connect(object, &QObject::destroyed, [weak] { wake(weak); });
    }
    bool await_resume() const noexcept { return m_ready || (m_state->came && m_object); }

private:
    struct State {
        std::coroutine_handle<> waiter;
        bool came = false;
        bool woken = false;
        QMetaObject::Connection fired;
        QMetaObject::Connection gone;
        ~State() { disconnect(); }
        void disconnect() {
            QObject::disconnect(fired);
            QObject::disconnect(gone);
        }
    };
    static void wake(const std::weak_ptr<State>& weak) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->woken)
            return;
        state->woken = true;
        state->disconnect();
        state->waiter.resume();
    }

    QPointer<T> m_object;
    Signal m_signal;
    bool m_ready = false;
    std::shared_ptr<State> m_state;
};

template <typename T, typename Signal> SignalOrGone<T, Signal> signalOrGone(T* object, Signal signal) {
    return SignalOrGone<T, Signal>(object, signal);
}

// The end of a transfer: true once it finished, false when the reply was
// deleted first (its manager went away with it).
inline auto replyFinished(QNetworkReply* reply) {
    return SignalOrGone<QNetworkReply, decltype(&QNetworkReply::finished)>(reply, &QNetworkReply::finished,
                                                                           reply && reply->isFinished());
}

} // namespace ludora
