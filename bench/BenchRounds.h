// Shared by the benches: methods timed in alternating rounds, medians of the
// per-round ratios, and result checks that hold in a release build.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace ludora::bench {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A wrong result makes every figure beside it meaningless: say so and stop.
[[noreturn]] inline void fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fprintf(stderr, "bench check failed: ");
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    va_end(args);
    std::fflush(stdout);
    std::exit(1);
}

inline void check(bool ok, const char* what) {
    if (!ok)
        fail("%s", what);
}

// A field of /proc/self/status ("VmRSS:", "VmHWM:"), KiB; -1 if unread.
inline qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Each round runs every method once, the order turning by one place from
// round to round, so a machine that speeds up or slows down during the run
// weighs on all methods alike. ms[method][round].
struct Rounds {
    std::vector<std::vector<double>> ms;

    double medianMs(size_t method) const { return median(ms[method]); }
    // The median of the per-round ratios method / baseline.
    double ratio(size_t method, size_t baseline) const {
        std::vector<double> r;
        for (size_t i = 0; i < ms[method].size(); ++i)
            r.push_back(ms[baseline][i] > 0 ? ms[method][i] / ms[baseline][i] : 0);
        return median(r);
    }
};

// `prepare` (untimed) runs before each method of each round, for work that
// must be undone between runs (files to write again, folders to empty).
inline Rounds alternate(int rounds, const std::vector<std::function<void()>>& methods,
                        const std::function<void(size_t)>& prepare = {}) {
    Rounds out;
    out.ms.resize(methods.size());
    const size_t n = methods.size();
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < n; ++k) {
            const size_t m = (size_t(round) + k) % n;
            if (prepare)
                prepare(m);
            out.ms[m].push_back(timeMs(methods[m]));
        }
    }
    return out;
}

} // namespace ludora::bench
