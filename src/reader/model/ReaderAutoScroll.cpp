/*
 * Scrolls a column frame by frame or turns pages on a timer, and keeps the current page in step
 * with the column's position. startAuto() picks the mode, then armFrame() or armTurn() keeps
 * re-arming itself on the model's clock until stopAuto(), the sleep time or the end of a column.
 * Scroll events reach columnScrolled(), which only re-bases the offsets during a jump, while
 * autoStep() compares the visible top with m_autoY to notice a move by hand. The ReaderModel
 * methods at the end forward to this object.
 */
#include "reader/model/ReaderAutoScroll.h"

#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderNavigation.h"
#include "reader/model/ReaderSettings.h"
#include "service/PrefsWatch.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

// m_level is what the frames read, and it follows the stored setting. m_speed is the value
// setSpeed() publishes.
ReaderAutoScroll::ReaderAutoScroll(ReaderModel& model, ReaderNavigation& navigation, ReaderNotices notices)
    : QObject(&model), m_model(model), m_navigation(navigation), m_notices(std::move(notices)),
      m_speed(storedLevel()), m_level(storedLevel()) {
    // Read from the settings file on every frame it would cost the frame a
    // good part of its time; every write in this process is told here.
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, [this](const QString& key) {
        if (key == QLatin1String(ReaderSettings::kScrollLevel))
            m_level = storedLevel();
    });
}

// The clamp keeps a stored level outside the range from indexing past the table: -3 uses entry 0.
double ReaderAutoScroll::columnSpeed(qint64 level) {
    return kColumnSpeed[std::size_t(std::clamp<qint64>(level, 0, ReaderSettings::kSpeedMax))];
}

int ReaderAutoScroll::pagedInterval(qint64 level) {
    return kPagedInterval[std::size_t(std::clamp<qint64>(level, 0, ReaderSettings::kSpeedMax))];
}

int ReaderAutoScroll::storedLevel() {
    return ReaderSettings::speed();
}

// Tracking the column ---------------------------------------------------

void ReaderAutoScroll::columnScrolled(bool adjusting) {
    ReaderModel& m = m_model;
    ReaderColumnPort* port = m.column();
    if (!port || m.paged() || m.pages().isEmpty())
        return;
    const double minY = port->visibleTop();
    const double h = port->visibleHeight();
    const double d = port->documentHeight();
    // Movement during an adjustment or a jump is not reading. Both offsets are re-based, so the
    // next event is not taken for a step back.
    if (adjusting || m_jumping) {
        m_lastOffset = m_autoY = minY;
        return;
    }
    // The page a third of the way down the view counts as current: with the top at 3000 and a
    // height of 900, the one at 3300.
    int row = port->rowAt(minY + h / 3);
    // A column that fits the view is left out, or it would be at its end from the start. With a
    // document of 10000 and a view of 900, the end begins at 9096.
    const bool atEnd = d > h + 1 && minY >= d - h - 4;
    // The last page may be too short to reach the line a third of the way down, so the end selects
    // it directly.
    if (atEnd)
        row = int(m.pages().size()) - 1;
    if (row != m.current())
        m.setCurrent(row);
    // Moves up of 8 or less are ignored. The argument becomes true more than 60 above the bottom,
    // in the example above under 9040.
    if (minY < m_lastOffset - 8)
        m_navigation.leftTheEnd(minY < d - h - 60);
    m_lastOffset = minY;
    // The end is reported only after a delay, so brushing against it does not count. A running
    // auto-scroll reports the end itself in autoStep().
    if (atEnd && !m_running)
        m_endCheck = m.clock().after(kEndCheckMs, [this] { endCheck(); });
}

void ReaderAutoScroll::endCheck() {
    m_endCheck.reset();
    ReaderModel& m = m_model;
    ReaderColumnPort* port = m.column();
    if (!m.started() || !port || m.paged())
        return;
    // Measured afresh, because the user may have scrolled away or the layout may have changed
    // during the delay.
    if (port->visibleTop() >= port->documentHeight() - port->visibleHeight() - 4)
        m.reachedEnd(false);
}

void ReaderAutoScroll::columnMetrics() {
    ReaderModel& m = m_model;
    ReaderColumnPort* port = m.column();
    if (!m_navigation.pendingJump() || !port || !port->laidOut())
        return;
    // Taken only once the column is laid out. Until then topOf() has no final position to give,
    // and the jump stays pending for a later call.
    const int index = *m_navigation.takePendingJump();
    // Begun before the scroll, so the events it causes do not change the current page.
    beginJump(ReaderNavigation::kSettleMs);
    port->scrollToOffset(port->topOf(index), false);
    m_lastOffset = m_autoY = port->visibleTop();
}

void ReaderAutoScroll::holdFor(qint64 nowMs) {
    if (m_running)
        m_holdUntilMs = nowMs + kHoldMs;
}

// The flag outlives the scroll by settleMs, so events that trail the jump still count as part of
// it. Tracking then starts from where the column came to rest.
void ReaderAutoScroll::beginJump(qint64 settleMs) {
    m_jumping = true;
    m_settle = m_model.clock().after(settleMs, [this] {
        m_settle.reset();
        m_jumping = false;
        if (ReaderColumnPort* port = m_model.column())
            m_lastOffset = m_autoY = port->visibleTop();
    });
}

// Steps -----------------------------------------------------------------

void ReaderAutoScroll::screenStep(int direction) {
    ReaderModel& m = m_model;
    if (m.paged()) {
        // A zoomed page may use the step to move within itself; the page turns only when it
        // returns false.
        ReaderZoomPort* zoom = m.zoomView();
        if (zoom && zoom->pageStep(direction))
            return;
        m.turn(direction, false);
        return;
    }
    columnPage(direction);
}

void ReaderAutoScroll::columnPage(int direction) {
    ReaderModel& m = m_model;
    ReaderColumnPort* port = m.column();
    if (!port)
        return;
    const double minY = port->visibleTop();
    const double h = port->visibleHeight();
    const double maxY = std::max(port->documentHeight() - h, 0.0);
    // A step forward from within 4 of the bottom reports the end, as there is nothing left to
    // scroll.
    if (direction > 0 && minY >= maxY - 4) {
        m.reachedEnd(false);
        return;
    }
    // 0.85 of the height keeps some of the old view in sight: from 2000 with a height of 1000 the
    // top goes to 2850.
    port->scrollToOffset(std::clamp(minY + direction * 0.85 * h, 0.0, maxY), true);
}

// Like screenStep() but by a small fixed distance. In a column it stops at either edge and, unlike
// columnPage(), does not report the end.
void ReaderAutoScroll::nudge(int direction) {
    ReaderModel& m = m_model;
    if (m.paged()) {
        ReaderZoomPort* zoom = m.zoomView();
        if (zoom && zoom->nudge(direction * 80.0))
            return;
        m.turn(direction, false);
        return;
    }
    ReaderColumnPort* port = m.column();
    if (!port)
        return;
    const double maxY = std::max(port->documentHeight() - port->visibleHeight(), 0.0);
    port->scrollToOffset(std::clamp(port->visibleTop() + direction * 90.0, 0.0, maxY), true);
}

// Auto-scroll -----------------------------------------------------------

void ReaderAutoScroll::startAuto() {
    ReaderModel& m = m_model;
    if (!m.chapter() || m.panelMode() || m.pages().isEmpty())
        return;
    m_level = storedLevel();
    m_notices.publish(m_running, true, ReaderChange::chrome);
    m.cancelCountdown();
    m.setChrome(false);
    // The lowest value lies before any clock reading, so a hold left from an earlier run cannot
    // delay this one.
    m_holdUntilMs = std::numeric_limits<qint64>::min();
    const qint64 now = m.clock().monotonicMs();
    const int minutes = ReaderSettings::sleepMinutes();
    // Less than one minute means no sleep timer; 30 gives a deadline 1,800,000 ms from now.
    m_sleepAtMs = minutes >= 1 ? std::optional<qint64>(now + qint64(minutes) * 60'000) : std::nullopt;
    if (m.paged()) {
        restartAutoTurn();
        return;
    }
    ReaderColumnPort* port = m.column();
    m_autoY = port ? port->visibleTop() : 0;
    // Set here so the first frame does not count the time before the start as time scrolled.
    m_lastFrameMs = now;
    m_frame.reset();
    armFrame();
}

// The next frame is armed before the step runs. A step that calls stopAuto() then resets the new
// handle; armed afterwards, the frame would bring the loop back.
void ReaderAutoScroll::armFrame() {
    m_frame = m_model.clock().after(
        kFrameMs,
        [this] {
            armFrame();
            autoStep();
        },
        true);
}

void ReaderAutoScroll::autoStep() {
    ReaderModel& m = m_model;
    ReaderColumnPort* port = m.column();
    if (!m_running || !port)
        return;
    const qint64 now = m.clock().monotonicMs();
    double dt = double(now - m_lastFrameMs) / 1000.0;
    // Noted before the early returns, so the time spent in a hold is not made up by a leap when it
    // ends.
    m_lastFrameMs = now;
    if (sleepCheck())
        return;
    const double minY = port->visibleTop();
    if (now < m_holdUntilMs || m_jumping) {
        m_autoY = minY; // held: the position follows the user
        return;
    }
    // A late frame counts for no more than the limit, so a stall does not throw the column
    // forward.
    dt = std::min(dt, kMaxFrameSeconds);
    if (std::abs(minY - m_autoY) > 40)
        m_autoY = minY; // moved by hand: go on from there
    // The distance follows elapsed time, not the number of frames: at a speed of 100 and a factor
    // of 1, 16 ms add 1.6.
    m_autoY += dt * columnSpeed(m_level) * m.smartSpeedFactor();
    const double bottom = port->documentHeight() - port->visibleHeight();
    if (m_autoY >= bottom - 0.5) {
        port->scrollToOffset(bottom, false);
        // Stopped before the end is reported, so this stop cannot undo anything reachedEnd()
        // starts.
        m.stopAuto();
        m.reachedEnd(true);
        return;
    }
    port->scrollToOffset(m_autoY, false);
}

void ReaderAutoScroll::restartAutoTurn() {
    // A new round makes a turn callback already in progress stale, so it does not arm a second
    // timer beside the new one.
    ++m_turnRound;
    m_turn.reset();
    if (m_running && m_model.paged())
        armTurn(m_turnRound);
}

void ReaderAutoScroll::armTurn(quint64 round) {
    const qint64 ms = qint64(pagedInterval(storedLevel())) * 1000;
    m_turn = m_model.clock().after(ms, [this, round] {
        ReaderModel& m = m_model;
        if (round != m_turnRound)
            return;
        if (!m.started() || !m_running) {
            m_turn.reset();
            return;
        }
        if (sleepCheck())
            return;
        // A turn that falls due during a hold is skipped, not put off; the next chance comes a
        // full interval later.
        if (m.clock().monotonicMs() >= m_holdUntilMs)
            m.turn(+1, true);
        // Checked again because turn() may have stopped auto-scroll, changed the mode or started
        // another round.
        if (round == m_turnRound && m_running && m.paged())
            armTurn(round);
    });
}

// True means auto-scroll has just been stopped and the caller must return. Both callers ask before
// they look at a hold, so a hold does not delay the sleep time.
bool ReaderAutoScroll::sleepCheck() {
    ReaderModel& m = m_model;
    const qint64 now = m.clock().monotonicMs();
    if (!m_sleepAtMs || now < *m_sleepAtMs)
        return false;
    m.stopAuto();
    m.showChrome();
    m.showToast(u"Auto-scroll stopped (sleep timer)."_s, false);
    return true;
}

void ReaderAutoScroll::stopAuto() {
    m_notices.publish(m_running, false, ReaderChange::chrome);
    m_frame.reset();
    // Also ends the round of a turn callback that is running now, which would otherwise go on to
    // arm itself.
    ++m_turnRound;
    m_turn.reset();
}

void ReaderAutoScroll::setSpeed(int level) {
    ReaderModel& m = m_model;
    ReaderSettings::store(ReaderSettings::kScrollLevel, std::clamp(level, 0, ReaderSettings::kSpeedMax));
    m_notices.publish(m_speed, storedLevel(), ReaderChange::settings);
    // The pending turn was armed with the old interval, so it starts over. A column needs no
    // restart, as its next frame reads the new level.
    if (m_running && m.paged())
        restartAutoTurn();
}

void ReaderAutoScroll::setSleep(int minutes) {
    ReaderModel& m = m_model;
    ReaderSettings::store(ReaderSettings::kSleep, minutes);
    // The time counts from this change, not from the start: choosing 30 after 10 minutes stops at
    // minute 40. When nothing runs, startAuto() reads the stored value later.
    if (m_running)
        m_sleepAtMs = minutes >= 1 ? std::optional<qint64>(m.clock().monotonicMs() + qint64(minutes) * 60'000)
                                   : std::nullopt;
    m_notices.changed(ReaderChange::settings);
}

// The model's facade ----------------------------------------------------

void ReaderModel::columnScrolled(bool adjusting) {
    m_scroll->columnScrolled(adjusting);
}
void ReaderModel::columnMetrics() {
    m_scroll->columnMetrics();
}
void ReaderModel::screenStep(int direction) {
    m_scroll->screenStep(direction);
}
void ReaderModel::nudge(int direction) {
    m_scroll->nudge(direction);
}
void ReaderModel::columnPage(int direction) {
    m_scroll->columnPage(direction);
}
void ReaderModel::startAuto() {
    m_scroll->startAuto();
}
void ReaderModel::stopAuto() {
    m_scroll->stopAuto();
}
void ReaderModel::restartAutoTurn() {
    m_scroll->restartAutoTurn();
}
void ReaderModel::setSpeed(int level) {
    m_scroll->setSpeed(level);
}
void ReaderModel::setSleep(int minutes) {
    m_scroll->setSleep(minutes);
}
bool ReaderModel::jumping() const {
    return m_scroll->jumping();
}

} // namespace ludora
