// Start-up as the user feels it: exec to the first painted main window,
// each start a process of its own with a fresh home, against the demo
// service on loopback, offscreen. Two figures, methods alternating start by
// start, ratios the medians of per-pair ratios:
// 1. the program against a Qt window with a label (resident size of both at
//    the first frame and settled a second later);
// 2. the first start after an upgrade (the settings file still holds 2 MB of
//    reading history in the keys older versions used) against a start whose
//    history was already moved by an earlier start.
// Nothing is asserted; a start that shows no window stops the run.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "bench check failed: %s\n", qPrintable(why));
    std::fflush(stdout);
    std::exit(1);
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Start {
    double ms = 0;           // exec to the first painted frame
    long long rssKb = 0;     // at that frame
    long long settledKb = 0; // a while later
};

QString g_endpoint;

// Runs `program` with a home of its own (a copy of `seed` when given) and
// waits for its report.
Start run(const QString& program, const QString& seed, int settleMs) {
    QTemporaryDir home;
    if (!home.isValid())
        fail(u"no temporary folder"_s);
    if (!seed.isEmpty()) {
        QProcess copy;
        copy.start(u"cp"_s, {u"-a"_s, seed + u"/."_s, home.path()});
        if (!copy.waitForFinished() || copy.exitCode() != 0)
            fail(u"could not copy the home "_s + seed);
    }
    QStringList env;
    for (char** e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        if (entry.startsWith("HOME="_L1) || entry.startsWith("XDG_CONFIG_HOME="_L1) ||
            entry.startsWith("XDG_DATA_HOME="_L1) || entry.startsWith("XDG_CACHE_HOME="_L1) ||
            entry.startsWith("XDG_STATE_HOME="_L1) || entry.startsWith("QT_QPA_PLATFORM="_L1) ||
            entry.startsWith("LUDORA_"_L1))
            continue;
        env << entry;
    }
    const QString h = home.path();
    env << u"HOME="_s + h << u"XDG_CONFIG_HOME="_s + h + u"/.config"_s
        << u"XDG_DATA_HOME="_s + h + u"/.local/share"_s << u"XDG_CACHE_HOME="_s + h + u"/.cache"_s
        << u"XDG_STATE_HOME="_s + h + u"/.local/state"_s << u"QT_QPA_PLATFORM=offscreen"_s
        << u"LUDORA_ENDPOINT="_s + g_endpoint << u"LUDORA_PROBE_SETTLE_MS="_s + QString::number(settleMs);
    std::vector<QByteArray> envBytes;
    for (const QString& e : std::as_const(env))
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray path = QFile::encodeName(program);
    char* argv[] = {path.data(), nullptr};

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        fail(u"no pipe"_s);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = 0;
    const long long t0 = monotonicNs();
    if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, envp.data()) != 0)
        fail(u"could not start "_s + program);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray text;
    const long long deadline = t0 + 60'000'000'000LL;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int left = int(std::max(0LL, (deadline - monotonicNs()) / 1'000'000));
        if (::poll(&p, 1, left) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Start s;
    long long frame = 0;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "first-frame" && f.size() >= 4) {
            frame = f[1].toLongLong();
            s.rssKb = f[3].toLongLong();
        } else if (f.value(0) == "settled" && f.size() >= 3) {
            s.settledKb = f[2].toLongLong();
        }
    }
    if (!frame)
        fail(program + u" showed no window: "_s + QString::fromLocal8Bit(text));
    s.ms = double(frame - t0) / 1e6;
    return s;
}

struct Pair {
    std::vector<Start> a, b;
    double ratio() const {
        std::vector<double> r;
        for (size_t i = 0; i < a.size(); ++i)
            r.push_back(a[i].ms / b[i].ms);
        return median(r);
    }
    static double ms(const std::vector<Start>& v) {
        std::vector<double> x;
        for (const Start& s : v)
            x.push_back(s.ms);
        return median(x);
    }
    static double mib(const std::vector<Start>& v, bool settled) {
        std::vector<double> x;
        for (const Start& s : v)
            x.push_back(double(settled ? s.settledKb : s.rssKb) / 1024);
        return median(x);
    }
};

// A and B in turn, the order swapped every round.
Pair alternate(int rounds, const std::function<Start()>& a, const std::function<Start()>& b) {
    Pair p;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            p.a.push_back(a());
            p.b.push_back(b());
        } else {
            p.b.push_back(b());
            p.a.push_back(a());
        }
    }
    return p;
}

// The reading history as older versions kept it in the settings file: the
// recent list, the queue and the read sets, about 2 MB in all.
void addOldHistory(const QString& settingsFile) {
    QSettings s(settingsFile, QSettings::IniFormat);
    QJsonArray recent;
    for (int i = 1; i <= 60; ++i)
        recent.append(QJsonObject{{u"id"_s, i},
                                  {u"title"_s, u"Comic number %1, a title of ordinary length"_s.arg(i)},
                                  {u"cover"_s, u"https://example.com/covers/%1-small.jpg"_s.arg(i)},
                                  {u"chapterId"_s, i * 100 + 1},
                                  {u"issueLabel"_s, u"Issue 12"_s},
                                  {u"pageNo"_s, 3},
                                  {u"pageCount"_s, 24},
                                  {u"updatedAt"_s, 1.7e12 + i}});
    s.setValue(u"reading_guest_recent"_s, QJsonDocument(recent).toJson(QJsonDocument::Compact));
    s.setValue(u"reading_guest_pending"_s, QVariantMap{{u"4101"_s, 7}, {u"4102"_s, 9}});
    for (int comic = 1; comic <= 120; ++comic) {
        QStringList ids;
        for (int i = 0; i < 2000; ++i)
            ids << QString::number(1'000'000 + comic * 5000 + i);
        s.setValue(u"reading_guest_read_%1"_s.arg(comic), ids.join(u','));
    }
    s.sync();
    if (s.status() != QSettings::NoError)
        fail(u"could not write the settings"_s);
}

const QString kSettings = u"/.config/ludora/ludora.conf"_s;
const QString kStore = u"/.local/share/ludora/ludora/history/reading_guest"_s;

// Saves the home a finished start leaves behind (its caches left out).
void keepHome(const QString& program, const QString& seed, const QString& to, int settleMs) {
    QDir().mkpath(to);
    if (!seed.isEmpty()) {
        QProcess copy;
        copy.start(u"cp"_s, {u"-a"_s, seed + u"/."_s, to});
        if (!copy.waitForFinished() || copy.exitCode() != 0)
            fail(u"could not copy a home"_s);
    }
    // Run in place: a home that stays.
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"HOME"_s, to);
    e.insert(u"XDG_CONFIG_HOME"_s, to + u"/.config"_s);
    e.insert(u"XDG_DATA_HOME"_s, to + u"/.local/share"_s);
    e.insert(u"XDG_CACHE_HOME"_s, to + u"/.cache"_s);
    e.insert(u"XDG_STATE_HOME"_s, to + u"/.local/state"_s);
    e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    e.insert(u"LUDORA_ENDPOINT"_s, g_endpoint);
    e.insert(u"LUDORA_PROBE_SETTLE_MS"_s, QString::number(settleMs));
    p.setProcessEnvironment(e);
    p.start(program, {});
    if (!p.waitForFinished(60'000) || !p.readAllStandardOutput().contains("first-frame"))
        fail(u"the start that prepares a home showed no window"_s);
    QDir(to + u"/.cache"_s).removeRecursively();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 11;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--rounds"_L1 && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == "--only"_L1 && i + 1 < args.size())
            only = args[++i];
    }
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        std::printf("(no session bus: run under dbus-run-session for the figures a desktop sees)\n");

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = work.path() + u"/runtime"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    QProcess demo;
    const QString endpointFile = work.path() + u"/endpoint"_s;
    demo.start(QString::fromUtf8(LUDORA_DEMO_SERVICE), {u"--endpoint-file"_s, endpointFile});
    for (int i = 0; i < 600 && !QFileInfo::exists(endpointFile); ++i)
        QThread::msleep(10);
    {
        QFile f(endpointFile);
        if (!f.open(QIODevice::ReadOnly))
            fail(u"the demo service did not start"_s);
        g_endpoint = QString::fromUtf8(f.readAll()).trimmed();
    }
    const QString probe = QString::fromUtf8(LUDORA_START_PROBE);
    const QString hello = QString::fromUtf8(LUDORA_START_HELLO);
    std::printf("Start-up (%d starts of each, alternating; demo service at %s)\n", rounds,
                qPrintable(g_endpoint));

    if (only.isEmpty() || only == "window"_L1) {
        run(probe, {}, 0); // one untimed start of each: the files in the page cache, as after a login
        run(hello, {}, 0);
        const Pair p = alternate(
            rounds, [&] { return run(probe, {}, 1000); }, [&] { return run(hello, {}, 1000); });
        std::printf("exec to window: %.1f ms / %.1f ms = %.2f x (goal <= 1.5 x)\n", Pair::ms(p.a),
                    Pair::ms(p.b), p.ratio());
        std::printf(
            "  resident at the first frame: %.1f MiB / %.1f MiB; settled 1 s later: %.1f MiB / %.1f MiB\n",
            Pair::mib(p.a, false), Pair::mib(p.b, false), Pair::mib(p.a, true), Pair::mib(p.b, true));
    }
    if (only.isEmpty() || only == "upgrade"_L1) {
        const QString base = work.path() + u"/base"_s, upgraded = work.path() + u"/upgraded"_s,
                      moved = work.path() + u"/moved"_s;
        // Both homes come from one earlier start of this version; the old
        // keys are added to one, the other is what a start on that leaves.
        keepHome(probe, {}, base, 1500);
        QProcess copy;
        copy.start(u"cp"_s, {u"-a"_s, base, upgraded});
        if (!copy.waitForFinished() || copy.exitCode() != 0)
            fail(u"could not copy a home"_s);
        addOldHistory(upgraded + kSettings);
        const qint64 oldSize = QFileInfo(upgraded + kSettings).size();
        keepHome(probe, upgraded, moved, 5000);
        const qint64 movedSize = QFileInfo(moved + kSettings).size();
        const int files = int(QDir(moved + kStore).entryList(QDir::Files).size());
        if (movedSize * 10 > oldSize || files < 122)
            fail(u"the history was not moved (settings %1 bytes, %2 files)"_s.arg(movedSize).arg(files));
        // For a profile of one start: the two homes kept where asked.
        if (const QString keep = qEnvironmentVariable("LUDORA_BENCH_KEEP_HOMES"); !keep.isEmpty()) {
            QDir().mkpath(keep);
            QProcess copy;
            copy.start(u"cp"_s, {u"-a"_s, upgraded, moved, keep});
            copy.waitForFinished();
        }
        run(probe, upgraded, 0);
        run(probe, moved, 0);
        const Pair p = alternate(
            rounds, [&] { return run(probe, upgraded, 0); }, [&] { return run(probe, moved, 0); });
        std::printf(
            "(settings file %.0f KiB with the old history, %.0f KiB once moved; %d files in the store)\n",
            double(oldSize) / 1024, double(movedSize) / 1024, files);
        std::printf("first start after an upgrade: %.1f ms / %.1f ms = %.2f x (goal <= 1.1 x)\n",
                    Pair::ms(p.a), Pair::ms(p.b), p.ratio());
    }
    demo.kill();
    demo.waitForFinished();
    return 0;
}
