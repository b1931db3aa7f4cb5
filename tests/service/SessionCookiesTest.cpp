// The session cookies' round trip through the keyring layer.
#include "../support/DemoFixture.h"
#include "../support/LogCapture.h"
#include "../support/PrefsHeard.h"
#include "../support/TestSupport.h"
#include "service/CookieJar.h"
#include "service/HexString.h"
#include "service/SharedOutcome.h"

#include <QNetworkCookie>
#include <QSettings>
#include <QTest>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

QStringList pairs(const QList<QNetworkCookie>& cookies) {
    QStringList out;
    for (const auto& c : cookies)
        out << QString::fromUtf8(c.name() + '=' + c.value());
    return out;
}

using SessionCookiesTest = DemoFixture;

// A keyring that answers only when the test opens the gate, as one waiting
// for the user to unlock it.
class SlowSecretStore : public MemorySecretStore {
public:
    std::shared_ptr<SharedOutcome> gate = std::make_shared<SharedOutcome>();

    QCoro::Task<ReadResult> read(QString key) override {
        const auto open = gate;
        co_await open->wait();
        co_return co_await MemorySecretStore::read(key);
    }
};

} // namespace

TEST(SessionCookieText, RestoreParsing) {
    const QUrl endpoint(u"https://example.org/vantrel/mobile_api.php"_s);
    const std::pair<QString, QStringList> cases[] = {
        {u"a=1; b=x=y"_s, {u"a=1"_s, u"b=x=y"_s}},
        {u"c=; novalue; =v; d=2"_s, {u"d=2"_s}},
        {u"==e=3;;  \tf=4\t "_s, {u"e=3"_s, u"f=4"_s}},
        {u""_s, {}},
        {u";;;"_s, {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(pairs(Api::parseCookieText(text, endpoint)), expected) << text.toStdString();

    const auto restored = Api::parseCookieText(u"sid=abc"_s, endpoint);
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored[0].domain(), u"example.org"_s);
    EXPECT_EQ(restored[0].path(), u"/"_s);
    EXPECT_TRUE(restored[0].isSecure());
    EXPECT_FALSE(Api::parseCookieText(u"sid=abc"_s, QUrl(u"http://127.0.0.1:9/x"_s))[0].isSecure());
    EXPECT_TRUE(Api::parseCookieText(u"sid=abc"_s, QUrl(u"file:///x"_s)).isEmpty());
}

TEST_F(SessionCookiesTest, UnchangedCookiesAreWrittenOnce) {
    PrefsHeard prefs;
    run(api->bootstrap());
    run(api->cookieWritesIdle());
    EXPECT_TRUE(prefs.heard(u"cookie_digest"_s));
    EXPECT_EQ(secrets->writes, 1);
    const QString text = QString::fromUtf8(secrets->items.value(u"session"_s));
    EXPECT_TRUE(text.startsWith(u"vsid="_s));
    EXPECT_EQ(QSettings().value(u"cookie_digest"_s).toString(), sha256Hex(text.toUtf8()));

    service->addAction(u"ping"_s, [](demo::ActionContext&) {
        return demo::HttpReply::json({{u"ok"_s, true}});
    });
    run(api->call(u"ping"_s));
    run(api->call(u"ping"_s));
    run(api->cookieWritesIdle());
    EXPECT_EQ(secrets->writes, 1);
}

TEST_F(SessionCookiesTest, RestartKeepsTheSignedInSession) {
    run(api->login(service->demoEmail(), service->demoPassword()));
    run(api->cookieWritesIdle());
    api.reset();

    auto restarted = makeApi();
    run(restarted->bootstrap());
    ASSERT_TRUE(restarted->user());
    EXPECT_EQ(restarted->user()->value("email"_L1).toString(), service->demoEmail());
    // The service's own cookie replaces the restored one: never two of a name.
    run(restarted->call(u"logout"_s));
    run(restarted->cookieWritesIdle());
    const QString text = QString::fromUtf8(secrets->items.value(u"session"_s));
    EXPECT_EQ(text.count(u"vsid="_s), 1) << text.toStdString();
}

TEST_F(SessionCookiesTest, MissingOrRefusingKeyringChangesNothingElse) {
    secrets->unavailable = true;
    std::optional<LogCapture> log(std::in_place);
    auto noKeyring = makeApi();
    run(noKeyring->login(service->demoEmail(), service->demoPassword()));
    run(noKeyring->cookieWritesIdle());
    EXPECT_TRUE(noKeyring->user());
    const QStringList warnings = log->texts(u"ludora.service"_s, QtWarningMsg);
    EXPECT_TRUE(warnings.filter(u"not restored"_s).size() == 1 && !warnings.filter(u"not kept"_s).isEmpty())
        << log->all().toStdString();
    log.reset();
    EXPECT_TRUE(QSettings().value(u"cookie_digest"_s).toString().isEmpty());

    // Once the keyring answers again, the next reply stores the session.
    secrets->unavailable = false;
    run(noKeyring->call(u"logout"_s));
    run(noKeyring->cookieWritesIdle());
    EXPECT_TRUE(secrets->items.contains(u"session"_s)) << secrets->writes;
}

TEST_F(SessionCookiesTest, FailedRequestWritesNothing) {
    run(api->bootstrap());
    run(api->cookieWritesIdle());
    const int writes = secrets->writes;
    service->expireTokens();
    demo::HttpReply drop;
    drop.drop = true;
    for (int i = 0; i < 3; ++i)
        service->script(u"ping"_s, drop);
    EXPECT_THROW(run(api->call(u"ping"_s)), ApiError);
    run(api->cookieWritesIdle());
    EXPECT_EQ(secrets->writes, writes);
}

TEST_F(SessionCookiesTest, LateKeyringKeepsTheStoredSession) {
    // A signed-in session kept by an earlier run, with one cookie of our own.
    run(api->login(service->demoEmail(), service->demoPassword()));
    run(api->cookieWritesIdle());
    const QByteArray stored = secrets->items.value(u"session"_s) + "; theme=dark";
    ASSERT_TRUE(stored.contains("vsid=")) << stored.constData();
    auto slow = std::make_shared<SlowSecretStore>();
    slow->items.insert(u"session"_s, stored);
    Api late(Api::Options{service->endpoint(), slow, cache.path(), 20});

    // The wait runs out: the first requests go without the stored cookies
    // and the service hands out a fresh anonymous session, which must not be
    // saved over the one still being read.
    run(late.bootstrap());
    EXPECT_FALSE(late.user());
    run(late.cookieWritesIdle());
    EXPECT_EQ(slow->writes, 0);
    EXPECT_EQ(slow->items.value(u"session"_s), stored);

    // The answer comes with nobody signed in since: the stored session wins
    // over the anonymous one and brings its user back.
    slow->gate->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.user().has_value(); }));
    run(late.cookieWritesIdle());
    const QString text = QString::fromUtf8(slow->items.value(u"session"_s));
    EXPECT_EQ(text.count(u"vsid="_s), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(u"theme=dark"_s)) << text.toStdString();

    // A later start is signed in at once.
    Api restarted(Api::Options{service->endpoint(), slow, cache.path()});
    run(restarted.bootstrap());
    EXPECT_TRUE(restarted.user());
}

TEST_F(SessionCookiesTest, LateKeyringKeepsASignInMadeMeanwhile) {
    const QByteArray stored = "vsid=remembered; theme=dark"_ba;
    auto slow = std::make_shared<SlowSecretStore>();
    slow->items.insert(u"session"_s, stored);
    Api late(Api::Options{service->endpoint(), slow, cache.path(), 20});
    run(late.login(service->demoEmail(), service->demoPassword()));
    ASSERT_TRUE(late.user());

    // The user signed in before the keyring answered: their session stays,
    // and only names the service has not set come back.
    slow->gate->finish();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return pairs(late.cookieJar()->cookiesForUrl(service->endpoint())).contains(u"theme=dark"_s);
    }));
    run(late.cookieWritesIdle());
    const QString text = QString::fromUtf8(slow->items.value(u"session"_s));
    EXPECT_EQ(text.count(u"vsid="_s), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(u"remembered"_s)) << text.toStdString();
    EXPECT_TRUE(late.user());
}

TEST_F(SessionCookiesTest, KeyringDataMustBeUtf8) {
    const std::pair<QByteArray, QStringList> cases[] = {
        {"a=1; n=\xc3\xbcn\xc3\xaf"_ba, {u"a=1"_s, u"n=\u00fcn\u00ef"_s}},
        {"a=1; b=\xff; c=3"_ba, {}},
        {"a=1; b=\xc0\xaf"_ba, {}},     // overlong form of "/"
        {"a=1; b=\xed\xa0\x80"_ba, {}}, // a lone surrogate
        {"a=1; b=\xe2\x82"_ba, {}},     // cut off mid-character
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(data.toHex().toStdString());
        secrets->items.insert(u"session"_s, data);
        const auto restarted = makeApi();
        run(restarted->sessionCookiesRestored());
        EXPECT_EQ(pairs(restarted->cookieJar()->cookiesForUrl(service->endpoint())), expected);
    }
}
