// Stand-ins the benches share: no keyring, no screen saver, and a wait that
// turns the event loop until something is done.
#pragma once

#include "BenchRounds.h"
#include "platform/ScreenAwake.h"
#include "platform/SecretStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <qcoro/qcorotask.h>

namespace ludora::bench {

class NoSecrets : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

class NoAwake : public ScreenAwake {
public:
    void hold(const QString&) override {}
    void release() override {}
    bool held() const override { return false; }
};

inline void waitUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 120'000)
            fail("timed out: %s", what);
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace ludora::bench
