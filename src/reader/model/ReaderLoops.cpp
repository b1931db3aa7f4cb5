#include "reader/model/ReaderLoops.h"

#include "reader/model/ReaderModel.h"
#include "service/Api.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

using namespace Qt::StringLiterals;

namespace ludora {

ReaderLoops::ReaderLoops(ReaderModel& model) : QObject(&model), m_model(model) {}

void ReaderLoops::start() {
    stop();
    m_running = true;
    ++m_round;
    armHeartbeat();
    armReading();
    armBars();
}

void ReaderLoops::stop() {
    m_running = false;
    ++m_round; // a heartbeat on its way does not arm the next one
    m_heartbeat.reset();
    m_reading.reset();
    m_bars.reset();
    cancelSave();
}

void ReaderLoops::scheduleSave() {
    m_save = m_model.clock().after(ReaderModel::kSaveDelayMs, [this] {
        m_save.reset();
        m_model.recordProgress();
    });
}

void ReaderLoops::cancelSave() {
    m_save.reset();
}

void ReaderLoops::armHeartbeat() {
    // The first beat goes out a full period after the start, never at once;
    // the next period starts when the previous reply is in.
    m_heartbeat = m_model.clock().after(kHeartbeatMs, [this] { heartbeatDue(); });
}

void ReaderLoops::heartbeatDue() {
    m_heartbeat.reset();
    if (m_model.chapter() && m_model.applicationActive())
        beat(QPointer<ReaderLoops>(this), QPointer<Api>(&m_model.api()), m_round);
    else
        armHeartbeat();
}

QCoro::Task<> ReaderLoops::beat(QPointer<ReaderLoops> self, QPointer<Api> api, quint64 round) {
    if (api) {
        const QString action = Action::heartbeat; // named: see sendProgress
        const Params none;
        // Presence only: a lost beat is not worth a word.
        co_await ownedCall(api, api, action, none);
    }
    if (self && self->m_running && self->m_round == round)
        self->armHeartbeat();
}

void ReaderLoops::armReading() {
    m_reading = m_model.clock().after(kReadingTickMs, [this] {
        const bool recent = m_model.clock().monotonicMs() - m_model.lastInputMs() < kReadingIdleMs;
        if (m_model.chapter() && m_model.applicationActive() && (m_model.autoScroll() || recent))
            Prefs::addReadingTime(kReadingTickMs / 1000, m_model.clock().wallNow());
        armReading();
    });
}

void ReaderLoops::armBars() {
    m_bars = m_model.clock().after(kBarsTickMs, [this] {
        m_model.hideChromeIfIdle();
        armBars();
    });
}

} // namespace ludora
