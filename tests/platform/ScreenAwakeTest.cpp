// Keeping the screen on over a real D-Bus round trip: a screen saver and a
// desktop portal, each on its own connection to the private session bus.
#include "platform/ScreenAwake.h"
#include "../support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

::testing::AssertionResult waitFor(const std::function<bool()>& done) {
    return test::waitUntil(done, "the awaited state");
}

// Records what a screen saver service would be asked, under the real service's name, path and
// interface.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QList<QPair<QString, QString>> inhibits; // application, reason
    QList<uint> released;
    QDBusConnection bus;

    FakeScreenSaver() : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-saver"_s)) {
        bus.registerObject(u"/org/freedesktop/ScreenSaver"_s, this, QDBusConnection::ExportAllSlots);
        bus.registerService(u"org.freedesktop.ScreenSaver"_s);
    }
    ~FakeScreenSaver() override {
        // The name has to be free again for the later tests, which count on no screen saver
        // answering.
        bus.unregisterService(u"org.freedesktop.ScreenSaver"_s);
        QDBusConnection::disconnectFromBus(bus.name());
    }

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason) {
        inhibits.append({application, reason});
        // Cookies start at 41 and so never equal a list position: the first hold gets 41, the
        // second 42. A caller that released by index or by a fixed 1 would be caught.
        return 40 + uint(inhibits.size());
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
};

// The portal gives no cookie. A hold is a request object on the bus, and calling Close on it ends
// the hold.
class FakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    int closed = 0;
public Q_SLOTS:
    void Close() { ++closed; }
};

// Plays the portal on one connection with two objects: the desktop object that takes the Inhibit
// call and the request object whose path it returns.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    QList<QPair<uint, QString>> inhibits; // flags, reason
    FakePortalRequest request;
    QDBusConnection bus;

    FakePortal() : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-portal"_s)) {
        bus.registerObject(u"/org/freedesktop/portal/desktop"_s, this, QDBusConnection::ExportAllSlots);
        bus.registerObject(kRequest, &request, QDBusConnection::ExportAllSlots);
        bus.registerService(u"org.freedesktop.portal.Desktop"_s);
    }
    ~FakePortal() override {
        bus.unregisterService(u"org.freedesktop.portal.Desktop"_s);
        QDBusConnection::disconnectFromBus(bus.name());
    }
    // Each Inhibit returns this same path, so the closed counter adds up the Close calls of all
    // holds together.
    static inline const QString kRequest = u"/org/freedesktop/portal/desktop/request/1/ludora"_s;

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString& /*window*/, uint flags, const QVariantMap& options) {
        inhibits.append({flags, options.value(u"reason"_s).toString()});
        return QDBusObjectPath(kRequest);
    }
};

// Follows a hold from request to grant to release. The second hold comes before the first has been
// answered, and still only one Inhibit may reach the service.
TEST(DesktopScreenAwake, ScreenSaverHoldsUntilReleased) {
    FakeScreenSaver saver;
    DesktopScreenAwake awake;
    awake.hold(u"Reading a comic"_s);
    awake.hold(u"Reading a comic"_s);
    ASSERT_TRUE(waitFor([&] { return awake.granted(); }));
    ASSERT_EQ(saver.inhibits.size(), 1) << "one hold however often asked";
    EXPECT_EQ(saver.inhibits[0].first, u"com.pelloran.vantrel"_s);
    EXPECT_EQ(saver.inhibits[0].second, u"Reading a comic"_s);

    awake.release();
    // The state drops at once, while the UnInhibit call still has to cross the bus, hence the wait
    // that follows.
    EXPECT_FALSE(awake.granted());
    ASSERT_TRUE(waitFor([&] { return !saver.released.isEmpty(); }));
    EXPECT_EQ(saver.released, QList<uint>{41}) << "the cookie it was given";

    // Released before the grant arrived: handed back as soon as it does.
    awake.hold(u"Reading a comic"_s);
    // No events are processed between hold and release, so the cookie, 42 this time, is still
    // unknown here. It must be returned once the reply comes, without granted turning true.
    awake.release();
    ASSERT_TRUE(waitFor([&] { return saver.released.size() == 2; }));
    EXPECT_EQ(saver.released[1], 42u);
    EXPECT_FALSE(awake.granted());
}

// With no screen saver on the bus, the hold has to move on to the portal, carrying the idle flag
// and the reason.
TEST(DesktopScreenAwake, PortalWhereNoScreenSaverAnswers) {
    FakePortal portal;
    DesktopScreenAwake awake;
    awake.hold(u"Reading a comic"_s);
    ASSERT_TRUE(waitFor([&] { return awake.granted(); }));
    ASSERT_EQ(portal.inhibits.size(), 1);
    EXPECT_EQ(portal.inhibits[0].first, DesktopScreenAwake::kPortalIdleFlag);
    EXPECT_EQ(portal.inhibits[0].second, u"Reading a comic"_s);
    awake.release();
    // The release reaches the path that Inhibit returned, which is the only way the request object
    // can count a Close.
    ASSERT_TRUE(waitFor([&] { return portal.request.closed == 1; }));
}

TEST(DesktopScreenAwake, SilentWithoutABusOrAService) {
    DesktopScreenAwake nobody; // the bus is there, neither service is
    nobody.hold(u"Reading a comic"_s);
    EXPECT_TRUE(waitFor([&] { return !nobody.asking(); })); // both services said no
    EXPECT_FALSE(nobody.granted());
    // held reports what the caller asked for and granted what a service agreed to, so a refused
    // hold is held but not granted.
    EXPECT_TRUE(nobody.held());
    nobody.release();

    // A QDBusConnection built from an unknown name is not connected, which stands for a desktop
    // without a session bus.
    DesktopScreenAwake offline(QDBusConnection(u"no-such-connection"_s));
    offline.hold(u"Reading a comic"_s);
    // Nothing is expected to happen, so there is no state to wait for. Draining the queue gives a
    // late reply the chance to show up before the check.
    test::drainEvents();
    EXPECT_FALSE(offline.granted());
    offline.release();
    EXPECT_FALSE(offline.held());
}

} // namespace

#include "ScreenAwakeTest.moc"
