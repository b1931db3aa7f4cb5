// The time from the demo service's reply to the first frame a window paints
// with what the reply carried, for the screens and their plain-Qt baselines.
#pragma once

#include "BenchFakes.h"
#include "BenchRounds.h"
#include "demo/DemoService.h"
#include "service/Api.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

namespace ludora::bench {

// Armed on a shown window: the clock starts when the service makes its reply
// to one of `actions` (its reply replaced by `replies[action]` where there is
// one: a scripted reply would pass by the clock) and stops when the first frame painted after `ready()`
// holds has been drawn (the whole update request, every widget it paints).
class FirstFrame final : public QObject {
public:
    explicit FirstFrame(demo::DemoService& service) : m_service(service) { qApp->installEventFilter(this); }
    ~FirstFrame() override {
        qApp->removeEventFilter(this);
        m_service.setReplyFilter({});
    }

    void arm(QWidget* window, QStringList actions, std::function<bool()> ready,
             QHash<QString, QJsonObject> replies = {}) {
        m_window = window;
        m_ready = std::move(ready);
        m_started = m_done = false;
        m_service.setReplyFilter([this, actions, replies](const QString& action, QJsonObject& out) {
            if (replies.contains(action))
                out = replies.value(action);
            if (!m_started && actions.contains(action)) {
                m_started = true;
                m_clock.start();
            }
        });
    }

    // Turns the event loop until the frame is drawn; its time in ms.
    double wait(const char* what) {
        QElapsedTimer limit;
        limit.start();
        while (!m_done) {
            if (limit.elapsed() > 60'000)
                fail("no first frame: %s", what);
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
        m_service.setReplyFilter({});
        return m_ms;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (m_inside && event->type() == QEvent::Paint)
            ++m_paints;
        if (event->type() != QEvent::UpdateRequest || m_inside || !m_started || m_done || !m_window)
            return false;
        if (object != m_window && object != m_window->windowHandle())
            return false;
        if (!m_ready())
            return false;
        // The frame is handled here, inside the filter, to see where it ends.
        m_inside = true;
        m_paints = 0;
        QCoreApplication::sendEvent(object, event);
        m_inside = false;
        if (m_paints > 0) {
            m_ms = double(m_clock.nsecsElapsed()) / 1e6;
            m_done = true;
        }
        return true;
    }

private:
    demo::DemoService& m_service;
    QWidget* m_window = nullptr;
    std::function<bool()> m_ready;
    QElapsedTimer m_clock;
    bool m_started = false;
    bool m_done = false;
    bool m_inside = false;
    int m_paints = 0;
    double m_ms = 0;
};

// Methods run in turn, the order turning by one place each round, each
// returning its own figure in ms (the clock is the method's, not the round's).
inline Rounds alternateMs(int rounds, const std::vector<std::function<double()>>& methods) {
    Rounds out;
    out.ms.resize(methods.size());
    const size_t n = methods.size();
    for (int round = 0; round < rounds; ++round)
        for (size_t k = 0; k < n; ++k) {
            const size_t m = (size_t(round) + k) % n;
            out.ms[m].push_back(methods[m]());
        }
    return out;
}

// The figure's line, as every screen bench prints it.
inline void printRatio(const char* figure, const Rounds& rounds, size_t method, size_t baseline,
                       double goal) {
    std::printf("%s: %.2f ms / %.2f ms = %.2f x (goal <= %.1f x)\n", figure, rounds.medianMs(method),
                rounds.medianMs(baseline), rounds.ratio(method, baseline), goal);
    std::fflush(stdout);
}

// The reply's way alone, from the service to the client (made, sent, read and
// parsed), then a blank window of the same size painted: the floor under both
// sides of a first-paint figure. Here and in the plain views the reply is read
// with the bare request, as plain code would: the offline copy the program
// writes of it is the program's cost, not the baseline's.
inline double replyAlone(FirstFrame& first, Api& api, const QString& action, const Params& params,
                         const QHash<QString, QJsonObject>& replies, QSize size) {
    QWidget blank;
    blank.resize(size);
    blank.show();
    waitUntil([&] { return blank.isVisible(); }, "a blank window");
    bool got = false;
    bool done = false;
    first.arm(
        &blank, {action}, [&] { return got; }, replies);
    auto load = [](Api& a, QString name, Params ps, QWidget& w, bool& flag, bool& end) -> QCoro::Task<> {
        co_await a.request(std::move(name), std::move(ps));
        flag = true;
        w.update();
        end = true;
    }(api, action, params, blank, got, done);
    const double ms = first.wait("the reply alone");
    waitUntil([&] { return done; }, "the reply alone");
    return ms;
}

// Both figures of a first paint: as measured, and net of the reply's way
// (method `floor`), each the median of per-round ratios.
inline void printFirstPaint(const char* figure, const Rounds& rounds, size_t method, size_t baseline,
                            size_t floor, double goal) {
    std::vector<double> net;
    for (size_t i = 0; i < rounds.ms[method].size(); ++i) {
        const double b = rounds.ms[baseline][i] - rounds.ms[floor][i];
        net.push_back(b > 0 ? (rounds.ms[method][i] - rounds.ms[floor][i]) / b : 0);
    }
    std::printf("%s: %.2f ms / %.2f ms = %.2f x (goal <= %.1f x)\n", figure, rounds.medianMs(method),
                rounds.medianMs(baseline), rounds.ratio(method, baseline), goal);
    std::printf("%s, net of the reply's way (%.2f ms): %.2f ms / %.2f ms = %.2f x (goal <= %.1f x)\n", figure,
                rounds.medianMs(floor), rounds.medianMs(method) - rounds.medianMs(floor),
                rounds.medianMs(baseline) - rounds.medianMs(floor), median(net), goal);
    std::fflush(stdout);
}

// A cover not yet fetched, as a plain list would show it.
inline QIcon placeholderCover(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(60, 60, 66));
    return QIcon(pixmap);
}

} // namespace ludora::bench
