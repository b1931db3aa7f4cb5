#pragma once

#include "service/ApiError.h"

#include <QObject>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace ludora {

// The end of one piece of work that several coroutines wait for together
// (the shared bootstrap, the cookie restore). Waiters keep a shared_ptr to it.
class SharedOutcome : public QObject {
    Q_OBJECT
public:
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
        if (!m_done)
            co_await qCoro(this, &SharedOutcome::finished);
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
