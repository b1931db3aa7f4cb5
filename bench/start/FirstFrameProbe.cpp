// Linked into a program for the start-up bench: when the first main window
// has painted its first frame, prints the monotonic clock and the resident
// size, then (after LUDORA_PROBE_SETTLE_MS, for the settled size) ends the
// process at once.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

class Probe final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            m_seen = true;
            // Queued: runs once this paint and its flush are done.
            QTimer::singleShot(0, this, [] {
                std::printf("first-frame %lld rss-kb %lld\n", monotonicNs(), residentKb());
                std::fflush(stdout);
                const int settle = qEnvironmentVariableIntValue("LUDORA_PROBE_SETTLE_MS");
                QTimer::singleShot(settle, [] {
                    std::printf("settled rss-kb %lld\n", residentKb());
                    std::fflush(stdout);
                    ::_exit(0);
                });
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installProbe() {
    qApp->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
