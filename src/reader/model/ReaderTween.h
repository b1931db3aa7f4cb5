#pragma once

#include "reader/model/ReaderClock.h"

#include <functional>
#include <memory>

namespace ludora {

// One scroll or zoom animation at a time, ticking every 1/120 s. The update
// gets the eased progress, first one tick after the start (never at once)
// and last exactly 1.
class ReaderTween {
public:
    static constexpr qint64 kTickMs = 8; // 1/120 s, rounded down

    explicit ReaderTween(ReaderClock& clock = ReaderClock::system());
    ~ReaderTween();
    ReaderTween(const ReaderTween&) = delete;
    ReaderTween& operator=(const ReaderTween&) = delete;

    // Replaces the running animation, whose update is not called again.
    void start(std::function<void(double)> update, double seconds);
    void stop();
    bool running() const { return m_tick != nullptr; }

    // Quadratic ease-in-out of t in 0...1.
    static double ease(double t);

private:
    void tick();

    ReaderClock& m_clock;
    std::unique_ptr<ReaderTimer> m_tick;
    std::function<void(double)> m_update;
    qint64 m_startMs = 0;
    double m_seconds = 0;
};

} // namespace ludora
