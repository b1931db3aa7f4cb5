#pragma once

#include "reader/model/ReaderClock.h"
#include "reader/model/ReaderNotices.h"

#include <QObject>
#include <array>
#include <limits>
#include <memory>
#include <optional>

namespace ludora {

class ReaderModel;
class ReaderNavigation;

// The column's reading position and auto-scroll. The column reports its
// offset and the current page follows it; the end of the issue is noticed
// once the column has rested at the bottom. Auto-scroll moves the column at
// one of ten speeds on a frame timer, or turns one spread at one of ten
// intervals in paged mode; input holds it for a moment and the sleep timer
// ends it. All times are on the model's monotonic clock.
class ReaderAutoScroll final : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<double, 10> kColumnSpeed{20, 30, 45, 60, 80, 100, 130, 160, 200, 250};
    static constexpr std::array<int, 10> kPagedInterval{16, 14, 12, 10, 9, 8, 7, 6, 5, 4};
    static constexpr qint64 kFrameMs = 16;
    static constexpr qint64 kEndCheckMs = 450;
    static constexpr double kMaxFrameSeconds = 0.1;

    // Input holds auto-scroll this long.
    static constexpr qint64 kHoldMs = 1500;

    ReaderAutoScroll(ReaderModel& model, ReaderNavigation& navigation, ReaderNotices notices);

    // Points per second of the column, and seconds between turns, for a
    // stored level (clamped to 0...9).
    static double columnSpeed(qint64 level);
    static int pagedInterval(qint64 level);
    // The stored level as the speed keys read it: out of 0...9 it is the
    // default, the level the chrome shows. Auto-scroll notes it when it
    // starts and whenever it is written, and steps at the noted level.
    static int storedLevel();

    void columnScrolled(bool adjusting);
    void columnMetrics();
    void screenStep(int direction);
    void nudge(int direction);
    void columnPage(int direction);
    void startAuto();
    void stopAuto();
    void autoStep();
    void restartAutoTurn();
    bool sleepCheck();
    void setSpeed(int level);
    void setSleep(int minutes);

    bool running() const { return m_running; }
    // The level the chrome shows.
    int speed() const { return m_speed; }
    // The column's offset last recorded.
    double lastOffset() const { return m_lastOffset; }
    // Input at `nowMs`: a running auto-scroll waits a moment.
    void holdFor(qint64 nowMs);
    // A new issue: its column starts at the top.
    void issueChanged() { m_lastOffset = 0; }

    // A programmatic scroll of the column is under way: offsets are only
    // recorded until it has settled `settleMs` from now.
    void beginJump(qint64 settleMs);
    bool jumping() const { return m_jumping; }

private:
    void armFrame();
    void armTurn(quint64 round);
    void endCheck();

    ReaderModel& m_model;
    ReaderNavigation& m_navigation;
    ReaderNotices m_notices;
    bool m_running = false;
    int m_speed;
    double m_lastOffset = 0;
    qint64 m_holdUntilMs = std::numeric_limits<qint64>::min();
    bool m_jumping = false;
    double m_autoY = 0;
    int m_level = 3;
    qint64 m_lastFrameMs = 0;
    std::optional<qint64> m_sleepAtMs;
    quint64 m_turnRound = 0; // bumped by every restart and stop of auto-turn
    std::unique_ptr<ReaderTimer> m_frame;
    std::unique_ptr<ReaderTimer> m_turn;
    std::unique_ptr<ReaderTimer> m_endCheck;
    std::unique_ptr<ReaderTimer> m_settle;
};

} // namespace ludora
