// What the project's compiler does with temporaries built inside a co_await.
// GCC 12 destroys a braced aggregate that owns something twice there, breaks
// an awaiter (not a task) awaited inside a condition, and rejects a braced
// list outright; every other kind of temporary is sound. The first tests fail
// once a compiler mends this, and the rule can go.
#include "../support/TestSupport.h"
#include "service/SignalOrGone.h"

#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Owning {
    QString name;
    std::shared_ptr<int> held;
};

struct Built {
    Built(QString n, std::shared_ptr<int> h) : name(std::move(n)), held(std::move(h)) {}
    QString name;
    std::shared_ptr<int> held;
};

QCoro::Task<> aMoment() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
}

QCoro::Task<int> ofOwning(Owning value) {
    co_await aMoment();
    co_return *value.held + int(value.name.size());
}
QCoro::Task<int> ofBuilt(Built value) {
    co_await aMoment();
    co_return *value.held + int(value.name.size());
}
QCoro::Task<int> ofString(const QString& text) {
    co_await aMoment();
    co_return int(text.size());
}
QCoro::Task<int> ofMap(QMap<QString, QString> map) {
    co_await aMoment();
    co_return int(map.value(u"k"_s).size());
}
QCoro::Task<int> ofCall(std::function<int()> call) {
    co_await aMoment();
    co_return call();
}

int runToEnd(QCoro::Task<int> (*body)()) {
    QEventLoop loop;
    int result = -1;
    auto task = [](QCoro::Task<int> (*run)(), int& out, QEventLoop& done) -> QCoro::Task<> {
        out = co_await run();
        done.quit();
    };
    QTimer::singleShot(0, &loop, [&] { task(body, result, loop); });
    loop.exec();
    return result;
}

QCoro::Task<int> aggregateInsideCoAwait() {
    co_return co_await ofOwning(Owning{u"page"_s, std::make_shared<int>(3)});
}

// Work several coroutines wait for, waited on inside a condition.
class Outcome : public QObject {
    Q_OBJECT
public:
    QCoro::Task<> wait() {
        if (!m_done) {
            if (!co_await ludora::signalOrGone(this, &Outcome::finished))
                throw std::runtime_error("gone");
        }
    }
    void finish() {
        m_done = true;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
};

QCoro::Task<int> waitedBy(Outcome& outcome) {
    co_await outcome.wait();
    co_return 1;
}

QCoro::Task<int> awaiterInsideCondition() {
    Outcome outcome;
    std::vector<QCoro::Task<int>> waiters;
    waiters.reserve(3);
    for (int i = 0; i < 3; ++i)
        waiters.push_back(waitedBy(outcome));
    QTimer::singleShot(1, &outcome, &Outcome::finish);
    int sum = 0;
    for (auto& waiter : waiters)
        sum += co_await waiter;
    co_return sum;
}

QCoro::Task<int> whatTheRuleAllows() {
    int sum = 0;
    // A named aggregate, the rule's own form.
    Owning named{u"page"_s, std::make_shared<int>(3)};
    sum += co_await ofOwning(std::move(named));
    // A class built by its constructor, strings made on the spot, a map
    // copied, a lambda turned into a function object.
    sum += co_await ofBuilt(Built(u"page"_s, std::make_shared<int>(3)));
    sum += co_await ofString(u"chapter"_s + QString::number(12));
    QMap<QString, QString> params;
    params.insert(u"k"_s, u"value"_s);
    sum += co_await ofMap(QMap<QString, QString>(params));
    int token = 4;
    sum += co_await ofCall([token] { return token; });
    // A task awaited inside a condition, an awaiter named before it.
    if (co_await ofString(u"x"_s) == 1)
        sum += 100;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    auto fired = ludora::signalOrGone(&timer, &QTimer::timeout);
    if (co_await fired)
        sum += 1000;
    co_return sum;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__) && !defined(__clang__) && __GNUC__ == 12
#define SHOWN_BY_THIS_COMPILER 1
#else
#define SHOWN_BY_THIS_COMPILER 0
#endif

TEST(CoAwaitTemporaries, ABracedAggregateBuiltInsideOneIsDestroyedTwice) {
    if (!SHOWN_BY_THIS_COMPILER)
        GTEST_SKIP() << "shown only by GCC 12 under AddressSanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runToEnd(&aggregateInsideCoAwait), "heap-use-after-free");
}

TEST(CoAwaitTemporaries, AnAwaiterAwaitedInsideAConditionBreaks) {
    if (!SHOWN_BY_THIS_COMPILER)
        GTEST_SKIP() << "shown only by GCC 12 under AddressSanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runToEnd(&awaiterInsideCondition), "AddressSanitizer");
}

TEST(CoAwaitTemporaries, EveryOtherTemporaryIsSound) {
    EXPECT_EQ(runToEnd(&whatTheRuleAllows), 7 + 7 + 9 + 5 + 4 + 100 + 1000);
}

#include "CoAwaitTemporariesTest.moc"
