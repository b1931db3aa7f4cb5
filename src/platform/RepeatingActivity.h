#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

namespace ludora {

// Work repeated about every `interval` while the program runs. The due time
// is kept as wall-clock time and checked on a coarse timer, because a plain
// long timer stops counting while the computer sleeps. Each run is moved by
// a random delay of at most `tolerance`, so many clients don't wake at once.
class RepeatingActivity : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    using Work = std::function<void(Done)>;
    using Clock = std::function<QDateTime()>;

    RepeatingActivity(QString identifier, qint64 intervalSeconds, qint64 toleranceSeconds, Work work,
                      QObject* parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    void start();
    void invalidate();

    bool isValid() const { return m_valid; }
    QDateTime due() const { return m_due; }

    // Runs the work when it is due; the timer calls this, and so may a wake-up.
    void check();

private:
    void scheduleNext();

    QString m_identifier;
    qint64 m_interval;
    qint64 m_tolerance;
    Work m_work;
    Clock m_clock;
    QTimer m_timer;
    QDateTime m_due;
    bool m_running = false;
    bool m_valid = true;
};

} // namespace ludora
