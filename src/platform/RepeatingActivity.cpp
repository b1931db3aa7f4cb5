/*
 * Runs a piece of work repeatedly, with a random delay added to each interval. A timer compares
 * the clock with the due time once a minute, so work may start up to about a minute late.
 */
#include "platform/RepeatingActivity.h"

#include <QPointer>
#include <QRandomGenerator>

namespace ludora {

RepeatingActivity::RepeatingActivity(QString identifier, qint64 intervalSeconds, qint64 toleranceSeconds,
                                     Work work, QObject* parent)
    : QObject(parent), m_identifier(std::move(identifier)), m_interval(intervalSeconds),
      m_tolerance(toleranceSeconds), m_work(std::move(work)),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }) {
    m_timer.setInterval(60 * 1000);
    connect(&m_timer, &QTimer::timeout, this, &RepeatingActivity::check);
}

void RepeatingActivity::start() {
    if (!m_valid)
        return;
    scheduleNext();
    m_timer.start();
}

void RepeatingActivity::invalidate() {
    m_valid = false;
    m_timer.stop();
}

void RepeatingActivity::scheduleNext() {
    // bounded() excludes its upper limit, hence the + 1: a tolerance of 10 gives 0 to 10 seconds.
    const qint64 jitter = m_tolerance > 0 ? QRandomGenerator::global()->bounded(m_tolerance + 1) : 0;
    m_due = m_clock().addSecs(m_interval + jitter);
}

void RepeatingActivity::check() {
    if (!m_valid || m_running || m_clock() < m_due)
        return;
    m_running = true;
    QPointer<RepeatingActivity> self(this);
    // The work must call this callback when done, or m_running blocks further runs. The next
    // interval counts from that moment.
    m_work([self] {
        if (!self)
            return;
        self->m_running = false;
        self->scheduleNext();
    });
}

} // namespace ludora
