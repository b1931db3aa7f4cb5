// The demo service's account actions: what they refuse and what they give
// away about which addresses have an account (nothing).
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Turns a refused call into its message, so a test can compare refusals as plain strings. An empty
// string stands for success, which means an error without a message would count as success too.
class DemoAccountsTest : public DemoFixture {
protected:
    // The error message of a call, empty when it succeeded.
    QString failure(const QString& action, const Params& params) {
        try {
            run(api->call(action, params));
            return {};
        } catch (const ApiError& e) {
            return e.message;
        }
    }
};

TEST_F(DemoAccountsTest, SignInFailuresAndResetAnswersLookTheSameForEveryAddress) {
    // The address is unknown in one call and the password is wrong in the other. Comparing the two
    // texts shows that the answer does not tell which of them was at fault.
    const QString unknown =
        failure(u"login"_s, {{u"email"_s, u"nobody@ludora.test"_s}, {u"password"_s, u"x"_s}});
    const QString wrong = failure(u"login"_s, {{u"email"_s, service->demoEmail()}, {u"password"_s, u"x"_s}});
    EXPECT_FALSE(unknown.isEmpty());
    EXPECT_EQ(unknown, wrong);

    // These calls bypass failure(), so a refusal would throw and fail the test. Whole replies are
    // compared, not just the message, so an extra key for a known address would show as well.
    const QJsonObject known = run(api->call(u"forgot"_s, {{u"email"_s, service->demoEmail()}}));
    const QJsonObject stranger = run(api->call(u"forgot"_s, {{u"email"_s, u"nobody@ludora.test"_s}}));
    const QJsonObject empty = run(api->call(u"forgot"_s, {{u"email"_s, QString()}}));
    EXPECT_FALSE(known.value(u"message"_s).toString().isEmpty());
    EXPECT_EQ(known, stranger);
    EXPECT_EQ(known, empty);
}

TEST_F(DemoAccountsTest, RegistrationFollowsItsFlagAndTheLengthLimits) {
    struct Case {
        const char* what;
        QString name;
        QString email;
        QString password;
        bool refused;
    };
    const QString pw = u"ten bytes!"_s;
    // The rows run in order against one service: "address taken" is refused only because "fine"
    // has just registered the same address. The other rows use addresses of their own, so that
    // only the limit under test can refuse them.
    const Case cases[] = {
        {"fine", u"Al"_s, u"al@b.co"_s, pw, false},
        {"address taken", u"Al"_s, u"al@b.co"_s, pw, true},
        {"name of one character", u"A"_s, u"a1@b.co"_s, pw, true},
        {"name of 60 emoji", u"😀"_s.repeated(60), u"a2@b.co"_s, pw, false},
        {"name of 61 characters", QString(61, u'x'), u"a3@b.co"_s, pw, true},
        {"address over 190", u"Al"_s, QString(190, u'a') + u"@b.co"_s, pw, true},
        {"password of 9 bytes", u"Al"_s, u"a4@b.co"_s, QString(9, u'x'), true},
        {"password of 73 bytes", u"Al"_s, u"a5@b.co"_s, QString(73, u'x'), true},
        {"36 two-byte characters", u"Al"_s, u"a6@b.co"_s, u"é"_s.repeated(36), false},
        {"37 two-byte characters", u"Al"_s, u"a7@b.co"_s, u"é"_s.repeated(37), true},
    };
    // Names are counted in characters: 60 emoji are 120 UTF-16 units and still pass. Passwords are
    // counted in UTF-8 bytes: 36 times é is 72 bytes and passes, 37 times is 74 and is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString error =
            failure(u"register"_s, {{u"name"_s, c.name}, {u"email"_s, c.email}, {u"password"_s, c.password}});
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
    }
    EXPECT_FALSE(failure(u"login"_s, {{u"email"_s, service->demoEmail()}, {u"password"_s, QString(73, u'x')}})
                     .isEmpty());

    // The flags are replaced as a whole, so the current set is read, changed in one key and
    // written back. The registration below is valid otherwise, which leaves the flag as the only
    // reason to refuse it.
    QJsonObject flags = service->flags();
    flags.insert(u"registration"_s, false);
    service->setFlags(flags);
    EXPECT_EQ(failure(u"register"_s, {{u"name"_s, u"Al"_s}, {u"email"_s, u"b@b.co"_s}, {u"password"_s, pw}}),
              u"Registration is currently closed."_s);
}

} // namespace
