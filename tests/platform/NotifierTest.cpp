// Desktop notifications over a real D-Bus round trip: a small notification
// server on its own connection to the private session bus.
#include "platform/Notifier.h"
#include "../support/LogCapture.h"
#include "../support/TestSupport.h"
#include "platform/RepeatingActivity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's notification server. The class info gives the interface name and the
// exported slots become its methods, while clicks and tokens go out as hand-built signals, so a
// test can send them for ids this server never gave out.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Notify fills this by position, and the order differs from its own parameters: the four
    // strings come first, then the replaced id. Reordering the fields means changing that append
    // too.
    struct Sent {
        QString app, icon, summary, body;
        uint replaces = 0;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Sent> sent;
    // Returned afresh for each GetCapabilities call, so a test that wants other capabilities sets
    // them before the notifier asks.
    QStringList caps{u"body"_s, u"actions"_s, u"body-markup"_s};
    QDBusConnection bus;

    explicit FakeNotificationServer(const QString& connectionName)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {}
    ~FakeNotificationServer() override { QDBusConnection::disconnectFromBus(bus.name()); }

    // The object goes up before the name, so a client that sees the name finds something answering
    // behind it. Both steps are tried even if the first fails.
    bool registerOnBus() {
        const bool object =
            bus.registerObject(u"/org/freedesktop/Notifications"_s, this, QDBusConnection::ExportAllSlots);
        const bool name = bus.registerService(u"org.freedesktop.Notifications"_s);
        return object && name;
    }
    // Gives up only the name. The connection and the object stay, so this server could still send
    // signals.
    void releaseName() { bus.unregisterService(u"org.freedesktop.Notifications"_s); }
    void sendToken(uint id, const QString& token) {
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, u"ActivationToken"_s);
        signal << id << token;
        bus.send(signal);
    }
    // The signal has no destination, so it is broadcast to whoever subscribed. "default" is the
    // action key the notifier is expected to offer in its posts.
    void click(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, u"ActionInvoked"_s);
        signal << id << u"default"_s;
        bus.send(signal);
    }

public Q_SLOTS:
    QStringList GetCapabilities() { return caps; }
    QString GetServerInformation() { return u"fake"_s; }
    // The parameter order and types form the D-Bus signature and must stay as they are. A
    // replacement keeps its id, while a new notification gets the list size after the append.
    // Replacements therefore use up numbers: new (1), replacing 1 (still 1), new again (3).
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int /*timeout*/) {
        sent.append({app, icon, summary, body, replaces, actions, hints});
        return replaces ? replaces : uint(sent.size());
    }
};

} // namespace

TEST(DesktopNotifier, PostsAndRoutesTheClick) {
    DesktopNotifier notifier;
    EXPECT_FALSE(test::run(notifier.allowed())) << "no server registered yet";

    FakeNotificationServer server(u"fake-server"_s);
    ASSERT_TRUE(server.registerOnBus());
    // The same notifier said no a moment ago, so this also shows that the earlier answer was not
    // kept once a server appeared.
    EXPECT_TRUE(test::run(notifier.allowed()));

    // The fields are the kind, the title, the body and the target. The kind decides which
    // notification gets replaced, and the target comes back as the first argument of activated.
    ASSERT_TRUE(test::run(notifier.post(
        {u"new_issues"_s, u"2 new issues in your library"_s, u"Tom & Jerry, <b>Bold</b>"_s, u"updates"_s})));
    ASSERT_EQ(server.sent.size(), 1);
    // This reference points into the list, and the next post appends to it and may move its
    // elements, so it must not be used after that.
    const auto& first = server.sent[0];
    EXPECT_EQ(first.summary, u"2 new issues in your library"_s);
    EXPECT_EQ(first.body, u"Tom &amp; Jerry, &lt;b&gt;Bold&lt;/b&gt;"_s); // the server reads markup
    EXPECT_EQ(first.icon, u"com.pelloran.vantrel"_s);
    EXPECT_EQ(first.hints.value(u"desktop-entry"_s).toString(), u"com.pelloran.vantrel"_s);
    EXPECT_TRUE(first.actions.contains(u"default"_s));

    // A second one of the same kind replaces the first on screen.
    ASSERT_TRUE(
        test::run(notifier.post({u"new_issues"_s, u"1 new issue in your library"_s, u"A"_s, u"updates"_s})));
    EXPECT_EQ(server.sent[1].replaces, 1u);
    ASSERT_TRUE(test::run(notifier.post({u"goals"_s, u"Your reading goals"_s, u"x"_s, u"home"_s})));

    // The spy is attached before the click, as it records only signals emitted from then on.
    QSignalSpy spy(&notifier, &Notifier::activated);
    server.click(3); // the goals one (the second new-issues one reused id 1)
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().value(0).toString(), u"home"_s);
    // Id 1 still leads to its target after being replaced and after a click on another
    // notification.
    server.click(1);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().value(0).toString(), u"updates"_s);
}

// Ids are unique only within one server, so a click has to be matched by its sender as well as its
// number. Each click here uses id 1.
TEST(DesktopNotifier, ClicksCountOnlyFromTheServerThatPosted) {
    FakeNotificationServer first(u"first-server"_s);
    ASSERT_TRUE(first.registerOnBus());
    DesktopNotifier notifier;
    ASSERT_TRUE(test::run(notifier.post({u"goals"_s, u"Your reading goals"_s, u"x"_s, u"home"_s})));
    QSignalSpy spy(&notifier, &Notifier::activated);

    // Another program on the bus, then a server started after the first one
    // ended: their id 1 is not the notification we posted.
    FakeNotificationServer other(u"other-server"_s);
    other.click(1);
    first.releaseName();
    // This works only after the first server has released the name, as registerService fails while
    // another connection owns it.
    ASSERT_TRUE(other.registerOnBus());
    other.click(1);
    // Ours again once we have posted to it (same connection: in order).
    ASSERT_TRUE(test::run(notifier.post({u"new_issues"_s, u"1 new issue"_s, u"A"_s, u"updates"_s})));
    // The post above was the other server's first, so it was given id 1, and now the very same
    // signal counts.
    other.click(1);
    ASSERT_TRUE(spy.wait(5000));
    // Had one of the two earlier clicks been accepted, there would be a further entry, with "home"
    // as its target.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).value(0).toString(), u"updates"_s);
}

// The token travels in a signal of its own, so the notifier has to keep it by notification id
// until the click with that id arrives.
TEST(DesktopNotifier, AClickCarriesItsActivationToken) {
    FakeNotificationServer server(u"token-server"_s);
    ASSERT_TRUE(server.registerOnBus());
    DesktopNotifier notifier;
    ASSERT_TRUE(test::run(notifier.post({u"goals"_s, u"Your reading goals"_s, u"x"_s, u"home"_s})));
    QSignalSpy spy(&notifier, &Notifier::activated);

    server.sendToken(7, u"not-ours"_s); // another program's notification
    server.sendToken(1, u"token-1"_s);  // the server sends it just before the click
    server.click(1);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(0).value(0).toString(), u"home"_s);
    EXPECT_EQ(spy.at(0).value(1).toString(), u"token-1"_s);

    server.click(1); // a server without tokens, or a second click: none
    ASSERT_TRUE(spy.wait(5000));
    // The first click used the token up. Handing out "token-1" again would fail here.
    EXPECT_EQ(spy.at(1).value(1).toString(), QString());
}

TEST(DesktopNotifier, GoneWhileTheServerAnswers) {
    FakeNotificationServer server(u"answering-server"_s);
    ASSERT_TRUE(server.registerOnBus());
    auto notifier = std::make_unique<DesktopNotifier>();
    // A QCoro task starts running when it is called, so post is already waiting for the server
    // when the notifier is destroyed on the next line.
    QCoro::Task<bool> posting = notifier->post({u"goals"_s, u"T"_s, u"x"_s, u"home"_s});
    notifier.reset(); // the capabilities question is still out
    // The resumed coroutine has to notice that its notifier is gone and end with false, without
    // touching the destroyed object.
    EXPECT_FALSE(test::run(std::move(posting)));
}

// Needs the notification name to be free on the bus, so no fake server may outlive its own test.
TEST(DesktopNotifier, WithoutAServerTheRefusalIsLogged) {
    const test::LogCapture log;
    DesktopNotifier notifier;
    EXPECT_FALSE(test::run(notifier.allowed()));
    EXPECT_FALSE(test::run(notifier.post({u"goals"_s, u"T"_s, u"x"_s, u"home"_s})));
    const QStringList warnings = log.texts(u"ludora.platform"_s, QtWarningMsg);
    // One warning for each refused call: the first from allowed, the second from post, which names
    // the kind and the D-Bus error.
    ASSERT_EQ(warnings.size(), 2) << log.all().toStdString();
    EXPECT_TRUE(warnings[0].contains(u"no notification server"_s)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(u"not posted: goals"_s)) << warnings[1].toStdString();
    EXPECT_TRUE(warnings[1].contains(u"org.freedesktop.DBus.Error"_s)) << warnings[1].toStdString();
}

TEST(DesktopNotifier, PlainBodyWithoutMarkupCapability) {
    FakeNotificationServer server(u"fake-server-2"_s);
    // Without body-markup the text must go out unescaped, or the user would read "&lt;" literally.
    // Without actions the action list has to stay empty.
    server.caps = {u"body"_s};
    ASSERT_TRUE(server.registerOnBus());
    DesktopNotifier notifier;
    ASSERT_TRUE(test::run(notifier.post({u"goals"_s, u"T"_s, u"a < b & c"_s, u"home"_s})));
    EXPECT_EQ(server.sent.value(0).body, u"a < b & c"_s);
    EXPECT_TRUE(server.sent.value(0).actions.isEmpty());
}

// Time moves only when now is assigned, and check is called by hand. The period is 43200 s (12 h)
// with up to 7200 s (2 h) on top, so a start at 8:00 falls due between 20:00 and 22:00.
TEST(RepeatingActivity, RunsWhenDueOnTheWallClock) {
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    int runs = 0;
    // Keeps the completion callback, so the run stays open until the test calls it.
    RepeatingActivity::Done pending;
    RepeatingActivity activity(u"test"_s, 43200, 7200, [&](RepeatingActivity::Done done) {
        ++runs;
        pending = std::move(done);
    });
    activity.setClock([&] { return now; });
    activity.start();
    const QDateTime due = activity.due();
    EXPECT_GE(due, now.addSecs(43200));
    EXPECT_LE(due, now.addSecs(43200 + 7200));

    now = due.addSecs(-1);
    activity.check();
    EXPECT_EQ(runs, 0);
    now = due.addSecs(3600 * 24); // woke after a long sleep: runs once, not once per missed period
    activity.check();
    activity.check(); // still running: no second run
    EXPECT_EQ(runs, 1);
    pending();
    // The next run is counted from the current time. Counted from the old due time, now 24 hours
    // back, it would already be overdue.
    EXPECT_GE(activity.due(), now.addSecs(43200));
    activity.check();
    EXPECT_EQ(runs, 1);

    activity.invalidate();
    // Two days is well past the latest possible due time, 14 hours on, so only the invalidate
    // explains why nothing runs.
    now = now.addDays(2);
    activity.check();
    EXPECT_EQ(runs, 1);
}

#include "NotifierTest.moc"
