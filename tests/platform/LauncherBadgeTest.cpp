// The launcher badge as a dock sees it, over the private session bus.
#include "platform/LauncherBadge.h"
#include "../support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// A dock on its own connection, recording every Update it hears.
class FakeDock : public QObject {
    Q_OBJECT
public:
    // The empty service and path match a signal from whichever sender and object, so the slot
    // hears both the badge and the hand-made marker. Each dock needs its own name, because
    // connectToBus returns the existing connection when a name is already in use.
    explicit FakeDock(const QString& name)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {
        bus.connect(QString(), QString(), QString::fromLatin1(LauncherBadge::kInterface), u"Update"_s, this,
                    SLOT(onUpdate(QString, QVariantMap)));
    }
    ~FakeDock() override { QDBusConnection::disconnectFromBus(bus.name()); }

    QDBusConnection bus;
    QList<QPair<QString, QVariantMap>> updates;

public Q_SLOTS:
    // The parameter types must keep matching the SLOT string in the constructor and the signal's
    // arguments. That string is checked at run time, so a mismatch compiles and the list then
    // stays empty.
    void onUpdate(const QString& uri, const QVariantMap& properties) { updates.append({uri, properties}); }
};

::testing::AssertionResult waitFor(const std::function<bool()>& done) {
    return test::waitUntil(done, "the dock to hear it");
}

} // namespace

TEST(LauncherBadge, CountsAsTheDockSeesThem) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    // The dock subscribes before the first setCount, since the bus does not replay signals to late
    // listeners.
    FakeDock dock(u"dock-counts"_s);
    LauncherBadge badge(QDBusConnection::sessionBus(), u"com.pelloran.vantrel"_s);
    EXPECT_EQ(badge.appUri(), u"application://com.pelloran.vantrel.desktop"_s);

    struct Case {
        qint64 set;
        qint64 count;
        bool visible;
    };
    // 0 hides the badge; the dock draws 99 and 100 by its own rules.
    const Case cases[] = {{1, 1, true}, {99, 99, true}, {100, 100, true}, {0, 0, false}, {-4, 0, false}};
    // Counts the updates the dock should have heard: 1, 99, 100 and 0 bring it to 4, -4 leaves it
    // there, and the marker makes the final size 5.
    int expected = 0;
    for (const Case& c : cases) {
        badge.setCount(c.set);
        if (c.set == -4)
            continue; // same as 0: nothing new to say
        ++expected;
        // The wait must succeed before last() is called, which needs a non-empty list.
        ASSERT_TRUE(waitFor([&] { return dock.updates.size() == expected; })) << c.set;
        const auto& [uri, properties] = dock.updates.last();
        EXPECT_EQ(uri, badge.appUri());
        EXPECT_EQ(properties.value(u"count"_s).toLongLong(), c.count) << c.set;
        EXPECT_EQ(properties.value(u"count-visible"_s).toBool(), c.visible) << c.set;
    }
    // Sent after all the above on the same connection, so the dock hears it
    // last: whatever else was sent has arrived by then.
    QDBusMessage marker =
        QDBusMessage::createSignal(u"/marker"_s, QString::fromLatin1(LauncherBadge::kInterface), u"Update"_s);
    // The marker has the same argument types as a real update, a string and a map, so it reaches
    // onUpdate like the others.
    marker << u"marker"_s << QVariantMap();
    ASSERT_TRUE(QDBusConnection::sessionBus().send(marker));
    ASSERT_TRUE(waitFor([&] { return !dock.updates.isEmpty() && dock.updates.last().first == u"marker"_s; }));
    // A signal sent for -4 would have arrived ahead of the marker and made this one larger.
    EXPECT_EQ(dock.updates.size(), expected + 1);
}

// The count is set before the dock exists, so the dock misses that signal and can learn the 7 only
// by asking.
TEST(LauncherBadge, AnswersADockThatStartsLater) {
    LauncherBadge badge(QDBusConnection::sessionBus(), u"com.pelloran.vantrel.later"_s);
    badge.setCount(7);
    FakeDock dock(u"dock-later"_s);
    // The query goes to the unique name of the connection the badge was given, so the badge needs
    // no well-known service name here.
    QDBusMessage query =
        QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), badge.objectPath(),
                                       QString::fromLatin1(LauncherBadge::kInterface), u"Query"_s);
    // Badge and dock share this thread. A blocking call would stop the event loop that has to
    // deliver the query to the badge, so the call is asynchronous and waitFor polls it.
    const QDBusPendingCall call = dock.bus.asyncCall(query);
    ASSERT_TRUE(waitFor([&] { return call.isFinished(); }));
    const QDBusMessage reply = call.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_EQ(reply.arguments().size(), 2);
    EXPECT_EQ(reply.arguments().at(0).toString(), badge.appUri());
    // A map inside a raw reply arrives still marshalled as a QDBusArgument, which qdbus_cast
    // unpacks. In onUpdate, Qt does this from the slot's parameter types.
    const auto properties = qdbus_cast<QVariantMap>(reply.arguments().at(1));
    EXPECT_EQ(properties.value(u"count"_s).toLongLong(), 7);
    EXPECT_TRUE(properties.value(u"count-visible"_s).toBool());
}

#include "LauncherBadgeTest.moc"
