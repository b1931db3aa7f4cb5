#pragma once

#include "service/ApiError.h"
#include "service/SignalOrGone.h"

#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

// The end of one piece of work that several coroutines wait for together
// (the shared bootstrap, the cookie restore). Waiters keep a shared_ptr to it.
class SharedOutcome : public QObject {
    Q_OBJECT
public:
    SharedOutcome() = default;
    // The work belongs to `owner`: once the owner is destroyed the outcome
    // finishes with `cancelled`, so no waiter is left hanging on work that
    // can no longer end. The owner's QPointers are already cleared then.
    SharedOutcome(QObject* owner, ApiError cancelled) {
        QObject::connect(owner, &QObject::destroyed, this,
                         [this, cancelled = std::move(cancelled)] { finish(cancelled); });
    }

    bool done() const { return m_done; }
    const std::optional<ApiError>& error() const { return m_error; }

    void finish(std::optional<ApiError> error = std::nullopt) {
        if (m_done)
            return;
        m_error = std::move(error);
        m_done = true;
        Q_EMIT finished();
    }

    // Returns when finished; rethrows the stored error.
    QCoro::Task<> wait() {
        if (!m_done) {
            // Named: GCC 12 breaks an awaiter awaited inside a condition.
            auto end = signalOrGone(this, &SharedOutcome::finished);
            const bool came = co_await end;
            if (!came)
                throw ApiError(QStringLiteral("The work was stopped."), 0); // deleted while waited on
        }
        if (m_error)
            throw *m_error;
    }

Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
    std::optional<ApiError> m_error;
};

} // namespace ludora
