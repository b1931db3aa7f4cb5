/*
 * Runs one timed animation: start() notes the time and arms a timer, and tick() turns elapsed time
 * into progress for the caller's update. Progress comes from the clock, not from a count of ticks,
 * so late ticks do not stretch the duration.
 */
#include "reader/model/ReaderTween.h"

#include <algorithm>

namespace ludora {

ReaderTween::ReaderTween(ReaderClock& clock) : m_clock(clock) {}

ReaderTween::~ReaderTween() = default;

// Two parabolas meet at 0.5: t = 0.25 gives 0.125, t = 0.75 gives 1 - 0.5 * 0.25 = 0.875.
double ReaderTween::ease(double t) {
    if (t < 0.5)
        return 2 * t * t;
    const double u = 2 - 2 * t;
    return 1 - 0.5 * u * u;
}

void ReaderTween::start(std::function<void(double)> update, double seconds) {
    stop();
    m_update = std::move(update);
    m_seconds = seconds;
    m_startMs = m_clock.monotonicMs();
    m_tick = m_clock.after(
        kTickMs, [this] { tick(); }, true);
}

void ReaderTween::stop() {
    m_tick.reset();
    m_update = nullptr;
}

void ReaderTween::tick() {
    // No duration: done on the first tick.
    const double t =
        m_seconds <= 0 ? 1.0 : double(m_clock.monotonicMs() - m_startMs) / 1000.0 / std::max(m_seconds, 0.01);
    // The update may start another animation: take this one's closure first.
    std::function<void(double)> update = m_update;
    if (t >= 1) {
        // Cleared before the last call, so an animation started inside the update is not wiped out
        // afterwards.
        m_update = nullptr;
        m_tick.reset();
        update(1);
        return;
    }
    // Armed before the update runs, so a stop() or start() made inside it has the last word.
    m_tick = m_clock.after(
        kTickMs, [this] { tick(); }, true);
    update(ease(t));
}

} // namespace ludora
