#pragma once

#include "reader/model/ReaderClock.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class ReaderModel;

// The repeating work of an open reader: the presence heartbeat, the reading
// time counter, the hiding of idle bars, and the position saved a moment
// after the last page change. Everything stops with stop(); nothing is left
// armed.
class ReaderLoops final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHeartbeatMs = 30'000;
    static constexpr qint64 kReadingTickMs = 15'000;
    static constexpr qint64 kReadingIdleMs = 90'000;
    static constexpr qint64 kBarsTickMs = 500;
    static constexpr qint64 kBarsIdleMs = 3'000;

    explicit ReaderLoops(ReaderModel& model);

    void start();
    void stop();
    void scheduleSave();
    void cancelSave();
    bool running() const { return m_running; }

private:
    void armHeartbeat();
    void heartbeatDue();
    static QCoro::Task<> beat(QPointer<ReaderLoops> self, QPointer<Api> api, quint64 round);
    void armReading();
    void armBars();

    ReaderModel& m_model;
    bool m_running = false;
    quint64 m_round = 0; // bumped by every start and stop
    std::unique_ptr<ReaderTimer> m_heartbeat;
    std::unique_ptr<ReaderTimer> m_reading;
    std::unique_ptr<ReaderTimer> m_bars;
    std::unique_ptr<ReaderTimer> m_save;
};

} // namespace ludora
