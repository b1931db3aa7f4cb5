// One process per user: a second launch hands its links to the first over
// the private session bus. Each "launch" here is its own bus connection.
#include "platform/SingleInstance.h"
#include "../support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

class Launch {
public:
    explicit Launch(const QString& name, const QString& appId)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)),
          instance(std::make_unique<SingleInstance>(bus, appId)) {}
    ~Launch() {
        instance.reset();
        QDBusConnection::disconnectFromBus(bus.name());
    }
    QDBusConnection bus;
    std::unique_ptr<SingleInstance> instance;
};

} // namespace

TEST(SingleInstance, SecondLaunchHandsItsLinksToTheFirst) {
    const QString appId = u"com.pelloran.vantrel.handover"_s;
    Launch first(u"first"_s, appId);
    ASSERT_EQ(test::run(first.instance->start({})), SingleInstance::Role::Primary);
    QSignalSpy opened(first.instance.get(), &SingleInstance::openRequested);
    QSignalSpy activated(first.instance.get(), &SingleInstance::activateRequested);

    // The launcher's activation token travels with the links.
    Launch second(u"second"_s, appId);
    const QStringList links{u"ludora://open?chapter=12"_s, u"not a link"_s, u"https://x.example/?id=5"_s};
    qputenv("XDG_ACTIVATION_TOKEN", "wayland-token-1");
    EXPECT_EQ(test::run(second.instance->start(links)), SingleInstance::Role::HandedOver);
    qunsetenv("XDG_ACTIVATION_TOKEN");
    EXPECT_FALSE(second.instance->isPrimary());
    ASSERT_TRUE(opened.count() == 1 || opened.wait(2000));
    EXPECT_EQ(opened.at(0).at(0).toStringList(),
              (QStringList{u"ludora://open?chapter=12"_s, u"https://x.example/?id=5"_s}));
    EXPECT_EQ(opened.at(0).at(1).toString(), u"wayland-token-1"_s);
    EXPECT_EQ(activated.count(), 0);

    // A bare launch brings the window back; a startup id stands in for a
    // missing activation token.
    Launch third(u"third"_s, appId);
    qputenv("DESKTOP_STARTUP_ID", "startup-id-2");
    EXPECT_EQ(test::run(third.instance->start({})), SingleInstance::Role::HandedOver);
    qunsetenv("DESKTOP_STARTUP_ID");
    ASSERT_TRUE(activated.count() == 1 || activated.wait(2000));
    EXPECT_EQ(activated.at(0).at(0).toString(), u"startup-id-2"_s);

    Launch fourth(u"fourth"_s, appId);
    EXPECT_EQ(test::run(fourth.instance->start({})), SingleInstance::Role::HandedOver);
    ASSERT_TRUE(activated.count() == 2 || activated.wait(2000));
    EXPECT_EQ(activated.at(1).at(0).toString(), QString());
}

TEST(SingleInstance, TakesOverOnceTheFirstHasQuit) {
    const QString appId = u"com.pelloran.vantrel.takeover"_s;
    {
        Launch first(u"quitting"_s, appId);
        ASSERT_EQ(test::run(first.instance->start({})), SingleInstance::Role::Primary);
    }
    Launch next(u"next"_s, appId);
    EXPECT_EQ(test::run(next.instance->start({u"ludora://?id=3"_s})), SingleInstance::Role::Primary);
}

TEST(SingleInstance, OwnerThatDoesNotAnswerStillMeansNoSecondWindow) {
    // An owner that holds the name but does not take the request (here: the
    // name only, no object) must not make the new launch run on its own.
    const QString appId = u"com.pelloran.vantrel.busy"_s;
    QDBusConnection squatter = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"squatter"_s);
    ASSERT_TRUE(squatter.registerService(appId));
    Launch late(u"late"_s, appId);
    EXPECT_EQ(test::run(late.instance->start({}, 500)), SingleInstance::Role::HandedOver);
    EXPECT_FALSE(late.instance->isPrimary());
    squatter.unregisterService(appId);
    QDBusConnection::disconnectFromBus(squatter.name());
}

TEST(SingleInstance, LinkArguments) {
    struct Case {
        const char* text;
        bool link;
    };
    const Case cases[] = {{"ludora://open?chapter=1", true},
                          {"https://example.com/?id=2", true},
                          {"/home/user/file", false},
                          {"--help", false},
                          {"", false},
                          {"plain words", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SingleInstance::isValidLinkArgument(QString::fromUtf8(c.text)), c.link) << c.text;
}
