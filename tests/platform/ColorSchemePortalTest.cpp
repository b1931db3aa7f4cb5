// The desktop's colour scheme and its "enable animations" setting from a
// small settings portal on its own connection to the private session bus.
// The portal lives on this thread, so it can only answer when the reader does
// not block while it waits.
#include "platform/ColorSchemePortal.h"
#include "../support/LogCapture.h"
#include "../support/TestSupport.h"
#include "platform/DesktopAnimations.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Both the exported object and the SettingChanged signals use this path, so a signal comes from
// the same object that answers Read.
const QString kPortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString kPortalInterface = u"org.freedesktop.portal.Settings"_s;

// Puts the value inside the given number of D-Bus variants: wrapped(1u, 2) is a variant holding a
// variant holding 1, and 0 times returns the value as it is.
QVariant wrapped(const QVariant& value, int times) {
    QVariant out = value;
    for (int i = 0; i < times; ++i)
        out = QVariant::fromValue(QDBusVariant(out));
    return out;
}

// QDBusContext gives the slots the call being served, and is only usable while QtDBus is
// delivering one. The class info sets the interface name the slots are exported under; without it
// Qt would make one up from the class name.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QDBusConnection bus;
    uint scheme = 1;
    std::optional<bool> animations; // none: the portal has no such setting
    // Holds back colour scheme answers only; animation reads and errors still go out at once.
    bool holdReplies = false;
    QList<QDBusMessage> held;
    int reads = 0;

    // The name must differ from that of any open connection, because connectToBus hands back an
    // existing connection of the same name.
    explicit FakePortal(const QString& connectionName)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {}
    // The bus member still refers to the connection here, so disconnecting by name does not close
    // it yet. Giving up the service name first frees it at once for the next portal.
    ~FakePortal() override {
        bus.unregisterService(u"org.freedesktop.portal.Desktop"_s);
        QDBusConnection::disconnectFromBus(bus.name());
    }
    // The object goes up before the service name, so whoever sees the name can already call Read.
    // False if either step fails.
    bool registerOnBus() {
        return bus.registerObject(kPortalPath, this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(u"org.freedesktop.portal.Desktop"_s);
    }
    // Sends the same value to each held call. The reply has one variant layer, where Read's direct
    // answer has two.
    void answerHeld(uint value) {
        for (const QDBusMessage& call : std::as_const(held))
            bus.send(call.createReply(QVariantList{wrapped(value, 1)}));
        held.clear();
    }
    void change(const QString& ns, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kPortalInterface, u"SettingChanged"_s);
        signal << ns << key << wrapped(value, 1);
        bus.send(signal);
    }
    // Lets a plain literal such as 2 travel as a uint; as a QVariant it would be an int. A bare
    // true would also land here and become 1, so callers wrap booleans in QVariant.
    void change(const QString& ns, const QString& key, uint value) { change(ns, key, QVariant(value)); }

public Q_SLOTS:
    QDBusVariant Read(const QString& ns, const QString& key) {
        ++reads;
        // The last test asks whether the setting exists, not whether it is on: a stored false is
        // still answered, while an empty optional falls through to the NotFound error.
        if (ns == u"org.gnome.desktop.interface" && key == u"enable-animations" && animations)
            return QDBusVariant(wrapped(*animations, 1));
        if (ns != u"org.freedesktop.appearance" || key != u"color-scheme") {
            sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"no such setting"_s);
            return {};
        }
        if (holdReplies) {
            // Stops QtDBus from replying when the slot returns, so the empty value below is
            // dropped. The copied message is what answerHeld later builds the reply from.
            setDelayedReply(true);
            held.append(message());
            return {};
        }
        // The portal's Read answers a variant inside a variant.
        return QDBusVariant(wrapped(scheme, 1));
    }
};

// The spy must hold at least one signal, so call this only after a successful wait.
bool lastScheme(QSignalSpy& spy) {
    return spy.constLast().value(0).toBool();
}

} // namespace

TEST(ColorSchemePortal, ReadsWithoutWaitingAndFollowsChanges) {
    FakePortal portal(u"portal"_s);
    ASSERT_TRUE(portal.registerOnBus());
    ColorSchemePortal reader;
    QSignalSpy schemes(&reader, &ColorSchemePortal::schemeChanged);

    reader.read();
    EXPECT_TRUE(schemes.isEmpty()) << "the answer comes later, from the event loop";
    EXPECT_TRUE(reader.isReading());
    ASSERT_TRUE(schemes.wait(5000));
    EXPECT_TRUE(lastScheme(schemes)); // 1: prefers dark
    EXPECT_FALSE(reader.isReading());

    portal.change(u"org.freedesktop.appearance"_s, u"accent-color"_s, 1); // not ours
    // Messages from one connection arrive in order, so the accent colour has been handled by the
    // time this one is seen. The two signals counted are the first answer and this change.
    portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 2);
    ASSERT_TRUE(schemes.wait(5000));
    EXPECT_EQ(schemes.size(), 2);
    EXPECT_FALSE(lastScheme(schemes)); // 2: prefers light
}

TEST(ColorSchemePortal, AChangeOutrunsAnOlderAnswer) {
    FakePortal portal(u"slow-portal"_s);
    portal.holdReplies = true;
    ASSERT_TRUE(portal.registerOnBus());
    ColorSchemePortal reader;
    QSignalSpy schemes(&reader, &ColorSchemePortal::schemeChanged);
    reader.read();
    reader.read(); // one question at a time
    // Runs the event loop until the question reaches the portal, which lives on this same thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.held.isEmpty(); }, 5000));
    EXPECT_EQ(portal.reads, 1);

    portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 1);
    ASSERT_TRUE(schemes.wait(5000));
    portal.answerHeld(2); // read before the change: stale
    // The reply is only handled once the event loop runs, so this spy is still in time. Waiting
    // for readFinished proves the stale 2 has arrived before the checks that it changed nothing.
    QSignalSpy reading(&reader, &ColorSchemePortal::readFinished);
    ASSERT_TRUE(reading.wait(5000));
    EXPECT_EQ(schemes.size(), 1);
    EXPECT_TRUE(lastScheme(schemes));
}

TEST(ColorSchemePortal, NoPortalAsksAgainNextTime) {
    ColorSchemePortal reader;
    QSignalSpy schemes(&reader, &ColorSchemePortal::schemeChanged);
    QSignalSpy reading(&reader, &ColorSchemePortal::readFinished);
    {
        // A desktop without the portal is no failure: nothing is warned.
        const test::LogCapture log;
        reader.read();
        ASSERT_TRUE(reading.wait(5000));
        EXPECT_EQ(log.texts(u"ludora.platform"_s, QtWarningMsg), QStringList());
    }
    EXPECT_FALSE(reading.constLast().value(0).toBool());
    EXPECT_TRUE(schemes.isEmpty());

    FakePortal portal(u"late-portal"_s); // the desktop's portal starts late
    portal.scheme = 1;
    ASSERT_TRUE(portal.registerOnBus());
    // The same reader asks again, so a failed read must leave it able to start another.
    reader.read();
    ASSERT_TRUE(schemes.wait(5000));
    EXPECT_TRUE(lastScheme(schemes));
}

TEST(ColorSchemePortal, SchemeValues) {
    struct Case {
        QVariant value;
        std::optional<bool> dark;
    };
    // Zero, one or two layers give the same result. Only 1 is dark; 0 and 2 are false, while text
    // or an empty variant is no answer at all, which differs from false.
    const Case cases[] = {{wrapped(1u, 2), true},
                          {wrapped(2u, 2), false},
                          {wrapped(0u, 1), false},
                          {QVariant(1u), true},
                          {wrapped(u"dark"_s, 1), std::nullopt},
                          {QVariant(), std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorSchemePortal::schemeFromVariant(c.value), c.dark) << c.value.typeName();
}

// The desktop's "enable animations": read at once, followed, and unknown
// where the portal does not have it.
TEST(DesktopAnimations, ReadsAndFollowsTheDesktopsSetting) {
    FakePortal portal(u"animations-portal"_s);
    portal.animations = false;
    ASSERT_TRUE(portal.registerOnBus());
    // No read() is called in this test: construction alone starts the first one.
    DesktopAnimations animations;
    QSignalSpy changes(&animations, &DesktopAnimations::changed);
    EXPECT_EQ(animations.enabled(), std::nullopt) << "the answer comes later, from the event loop";
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(animations.enabled(), false);

    portal.change(u"org.gnome.desktop.interface"_s, u"gtk-theme"_s, QVariant(u"Adwaita"_s)); // not ours
    portal.change(u"org.freedesktop.appearance"_s, u"enable-animations"_s, QVariant(true));  // not ours
    // The first change above has the wrong key and the second the wrong namespace; only this one
    // matches both.
    portal.change(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, QVariant(true));
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(animations.enabled(), true);

    // A value of another kind changes nothing.
    portal.change(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, QVariant(0u));
    // An ignored value emits nothing to wait for, so a real change follows it.
    portal.change(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, QVariant(false));
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(animations.enabled(), false);
}

TEST(DesktopAnimations, UnknownWithoutThePortalsAnswer) {
    {
        // This reader is gone before the portal below appears, so the second half starts with a
        // fresh one.
        DesktopAnimations animations; // no portal on the bus
        QSignalSpy reading(&animations, &DesktopAnimations::readFinished);
        animations.read();
        ASSERT_TRUE(reading.wait(5000));
        EXPECT_EQ(animations.enabled(), std::nullopt);
    }
    FakePortal portal(u"plain-portal"_s); // a portal without the setting
    ASSERT_TRUE(portal.registerOnBus());
    DesktopAnimations animations;
    QSignalSpy reading(&animations, &DesktopAnimations::readFinished);
    ASSERT_TRUE(reading.wait(5000));
    EXPECT_FALSE(reading.constLast().value(0).toBool());
    EXPECT_EQ(animations.enabled(), std::nullopt);
    // Layers are stripped as for the scheme, but the value inside must be a bool: a uint 1 does
    // not count as true.
    EXPECT_EQ(DesktopAnimations::fromVariant(wrapped(true, 2)), true);
    EXPECT_EQ(DesktopAnimations::fromVariant(wrapped(1u, 1)), std::nullopt);
}

#include "ColorSchemePortalTest.moc"
