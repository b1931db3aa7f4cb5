// The request frame, error mapping, shared bootstrap and expired-session
// retry, against the in-process demo service.
#include "../support/DemoFixture.h"
#include "../support/LogCapture.h"
#include "../support/TestSupport.h"
#include "service/CookieJar.h"
#include "service/HistoryStore.h"
#include "service/JsonReaders.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTcpServer>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::HttpReply;

namespace {

// Checks the Api client end to end against a demo service running in the same process. A test
// scripts replies or faults for an action by name, makes the call, then looks at the returned
// object, the thrown ApiError, the signals or the requests the service recorded. A client without
// a token bootstraps by itself on its first call, so several tests make one plain echo first to
// keep that out of what they measure. Scripts, faults and recorded requests stay with the service,
// so they are cleared wherever a later step counts or scripts again.
class ApiTest : public DemoFixture {
protected:
    void SetUp() override {
        // The base class comes first, because the echo action is added to its service.
        DemoFixture::SetUp();
        // Answers with the parameters it received.
        service->addAction(u"echo"_s, [](demo::ActionContext& ctx) {
            QJsonObject got;
            for (auto it = ctx.params.cbegin(); it != ctx.params.cend(); ++it)
                got.insert(it.key(), it.value());
            return HttpReply::json({{u"ok"_s, true}, {u"got"_s, got}});
        });
    }

    // run() drives the coroutine to its end and lets an ApiError pass through to the caller, which
    // callError() relies on.
    QJsonObject call(const QString& action, const Params& params = {}) {
        return run(api->call(action, params));
    }

    // A call that unexpectedly succeeds is recorded as a failure, and an empty error is returned,
    // so the test carries on with its comparisons instead of stopping.
    ApiError callError(const QString& action, const Params& params = {}) {
        try {
            call(action, params);
        } catch (const ApiError& e) {
            return e;
        }
        ADD_FAILURE() << "no error for " << action.toStdString();
        return {};
    }

    // Takes the body byte for byte, so a case can send what HttpReply::json() could not: HTML,
    // nothing at all or broken JSON.
    static HttpReply raw(int status, const QByteArray& body) {
        HttpReply r;
        r.status = status;
        r.body = body;
        return r;
    }
};

// A body that unpacks to far more than is sent: 16 MiB of zeros in 16 KB.
HttpReply deflateBomb() {
    HttpReply r;
    // What remains is a zlib stream, the format HTTP calls deflate. With the prefix left in, the
    // body would be refused as damaged, and since damaged and too large share one message, the
    // test would pass without reaching the size limit.
    r.body = qCompress(QByteArray(16 << 20, '\0'), 9).mid(4); // without qCompress's length prefix
    r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    return r;
}

// Past a hundred header fields Qt keeps none and reads on until the server
// closes, which this one never does.
HttpReply headerFlood(HttpReply r) {
    for (int i = 0; i < 300; ++i)
        r.headers.append(qMakePair(QByteArray("Set-Cookie"), "c" + QByteArray::number(i) + "=v; Path=/"));
    // The client has to end the call itself, as no closing connection will do it.
    r.keepOpen = true;
    return r;
}

// These texts are compared whole. The first goes with status 0, when no complete answer came; the
// second keeps the HTTP status, when an answer came whose body is not a JSON object.
const QString kConnection = u"Connection unavailable. Check your internet and try again."_s;
const QString kUnavailable = u"The server API is unavailable right now. Try again soon."_s;

} // namespace

TEST_F(ApiTest, FrameCarriesActionTokenAndIntactValues) {
    // Each part breaks a different mistake: a bare & or = would split the value, an unescaped +
    // would come back as a space, and so would a %20 decoded twice. The rest covers text outside
    // ASCII and quotes.
    const QString tricky = u"a&b=c+d e%20 ünï 漫画 \"q\""_s;
    // The caller also passes its own "action" and "csrf". The checks below show that the client's
    // values win over both.
    const QJsonObject reply =
        call(u"echo"_s,
             {{u"value"_s, tricky}, {u"action"_s, u"evil"_s}, {u"csrf"_s, u"forged"_s}, {u"k&x"_s, u"1"_s}});
    const QJsonObject got = reply.value("got"_L1).toObject();
    EXPECT_EQ(got.value("value"_L1).toString(), tricky);
    EXPECT_EQ(got.value("k&x"_L1).toString(), u"1"_s);
    EXPECT_EQ(got.value("action"_L1).toString(), u"echo"_s);
    EXPECT_EQ(got.value("csrf"_L1).toString(), api->csrf());
    EXPECT_FALSE(api->csrf().isEmpty());
    // The four are value, k&x, action and csrf. A & left unescaped in the value or in the key
    // would add another.
    EXPECT_EQ(got.size(), 4); // nothing injected by "&" or "="

    const auto boot = service->requests(u"bootstrap"_s);
    // Nothing in this test asks for a bootstrap; the echo caused it. It is sent without a token
    // because it is the request that fetches one.
    ASSERT_EQ(boot.size(), 1);
    EXPECT_FALSE(boot[0].params.contains(u"csrf"_s));
    // Covers the bootstrap as well as the echo, so both must carry the same frame headers.
    for (const auto& r : service->requests()) {
        EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
        EXPECT_EQ(r.headers.value("accept"), "application/json");
        EXPECT_TRUE(r.headers.value("user-agent").startsWith("LudoraMac/2.7.0 (Desktop; Linux"));
    }
}

TEST_F(ApiTest, ErrorMapping) {
    call(u"echo"_s); // bootstrapped
    struct Case {
        const char* name;
        HttpReply reply;
        QString message;
        int status;
        QString code;
    };
    HttpReply truncated = raw(200, R"({"ok":true,"items":[1,2,3,4,5,6,7,8]})");
    truncated.truncate = true;
    HttpReply dropped;
    dropped.drop = true;
    HttpReply declaredHuge = raw(200, "{}");
    // Only two bytes are really sent, so the refusal has to come from the declared length and not
    // from counting what arrives.
    declaredHuge.declaredLength = 50'000'000;
    // 19 characters repeated 5000 times make 95,000. The expected text is built with the same
    // shortening function and limit, so this case shows that the shortening is applied, not what
    // the limit is.
    const QString longText = QString(u"The server failed. "_s).repeated(5000);
    QJsonArray tooMany;
    // With <= the list gets 10,001 entries, one too many. The list below stops at exactly 10,000,
    // which must still pass.
    for (int i = 0; i <= 10'000; ++i)
        tooMany.append(i);
    QJsonArray enough;
    for (int i = 0; i < 10'000; ++i)
        enough.append(i);
    // The list sits two levels down, so a limit that looked only at the top level of a reply would
    // miss it.
    const auto nested = [](const QJsonArray& list) {
        return HttpReply::json({{u"ok"_s, true}, {u"issue"_s, QJsonObject{{u"pages"_s, list}}}});
    };
    // An "error" member fails the call even with status 200. Text is shown as it is after
    // rewording and a number is turned into text, 42 into "42". Null or an object gives no usable
    // text, so the message falls back to "Request failed" with the status. The code is read
    // separately and survives that fallback, as "DOWN" does.
    const Case cases[] = {
        {"not json", raw(200, "<html>oops</html>"), kUnavailable, 200, {}},
        {"array", raw(200, "[1,2]"), kUnavailable, 200, {}},
        {"empty body", raw(200, ""), kUnavailable, 200, {}},
        {"404 plain", raw(404, "{}"), u"Request failed (404)."_s, 404, {}},
        {"200 error text", raw(200, R"({"error":"Nope."})"), u"Nope."_s, 200, {}},
        {"200 error null", raw(200, R"({"error":null})"), u"Request failed (200)."_s, 200, {}},
        {"error number", raw(500, R"({"error":42,"code":7})"), u"42"_s, 500, u"7"_s},
        {"error object", raw(503, R"({"error":{"x":1},"code":"DOWN"})"), u"Request failed (503)."_s, 503,
         u"DOWN"_s},
        {"500 html", raw(500, "Internal error"), kUnavailable, 500, {}},
        {"wording",
         raw(400, R"({"error":"Source popularity for this source rating; Unknown source."})"),
         u"Trending comic for this rating; Unknown catalog."_s,
         400,
         {}},
        {"truncated", truncated, kConnection, 0, {}},
        {"dropped", dropped, kConnection, 0, {}},
        {"declared too large", declaredHuge, u"Response was too large."_s, 200, {}},
        {"long error text",
         HttpReply::error(500, longText),
         shortenedText(longText, kMaxMessageChars),
         500,
         {}},
        {"unpacks too large",
         deflateBomb(),
         u"Response could not be unpacked: it is damaged or too large."_s,
         200,
         {}},
        {"header flood",
         headerFlood(HttpReply::json({{u"ok"_s, true}})),
         u"The server sent more headers than Ludora reads."_s,
         200,
         {}},
        {"list too long", nested(tooMany), tooLongListMessage(), 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Qt sends a request again when the connection closes before any
        // answer, so a drop must hold for the retries too.
        for (int i = 0; i < (c.reply.drop ? 3 : 1); ++i)
            service->script(u"echo"_s, c.reply);
        const ApiError e = callError(u"echo"_s);
        EXPECT_EQ(e.message, c.message) << c.name;
        EXPECT_EQ(e.status, c.status) << c.name;
        EXPECT_EQ(e.code, c.code) << c.name;
        // A drop is scripted three times but may be used up sooner. What is left would otherwise
        // answer the next case.
        service->clearScripts();
    }
    // The other side of the limit: 10,000 entries arrive complete.
    service->script(u"echo"_s, nested(enough));
    EXPECT_EQ(call(u"echo"_s).value("issue"_L1).toObject().value("pages"_L1).toArray().size(), 10'000);
}

// Needs no fixture, since errorMessage() is static and works on the object alone.
TEST(ApiErrorText, Replacements) {
    // The first two rows replace a whole phrase, the last one a lower-case word. "Source" with a
    // capital stays, and so does "source" inside "resource", while the hyphen in "source-code"
    // counts as the end of a word.
    const std::pair<const char*, const char*> cases[] = {
        {"Source popularity for this source rating", "Trending comic for this rating"},
        {"Unknown source.", "Unknown catalog."},
        {"Sources are down", "Sources are down"},
        {"Source down", "Source down"},
        {"resource source-code", "resource catalog-code"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Api::errorMessage(QJsonObject{{u"error"_s, QString::fromUtf8(in)}}, 400),
                  QString::fromUtf8(out));
}

TEST_F(ApiTest, SizeCapWhileReading) {
    call(u"echo"_s);
    // Builds valid JSON of exactly the given size. The opening takes 8 bytes and the tail 2, so a
    // size of 100 gets 90 letters of padding.
    auto bodyOfSize = [](qint64 size) -> QByteArray {
        QByteArray body = R"({"pad":")";
        const QByteArray tail = R"("})";
        body += QByteArray(size - body.size() - tail.size(), 'x');
        return body + tail;
    };
    service->script(u"echo"_s, raw(200, bodyOfSize(Api::kMaxReplyBytes)));
    // A body of exactly the limit is accepted, and the 10 bytes around the padding are all that is
    // missing from the text.
    EXPECT_EQ(call(u"echo"_s).value("pad"_L1).toString().size(), Api::kMaxReplyBytes - 10);

    // One byte over, status kept.
    service->script(u"echo"_s, raw(500, bodyOfSize(Api::kMaxReplyBytes + 1)));
    const ApiError e = callError(u"echo"_s);
    EXPECT_EQ(e.message, u"Response was too large."_s);
    EXPECT_EQ(e.status, 500);
}

TEST_F(ApiTest, UserAndFlagsFollowReplies) {
    run(api->login(service->demoEmail(), service->demoPassword()));
    ASSERT_TRUE(api->user());
    EXPECT_EQ(api->user()->value("email"_L1).toString(), service->demoEmail());

    // Set up after the login, so the signals of the login itself are not counted.
    QSignalSpy userSpy(api.get(), &Api::userChanged);
    QSignalSpy flagSpy(api.get(), &Api::flagsChanged);
    // Sends back the user and flags of the signed-in session. The signals announce a change, not
    // an arrival, so neither may fire.
    service->script(u"echo"_s, HttpReply::json({{u"user"_s, *api->user()}, {u"flags"_s, service->flags()}}));
    call(u"echo"_s);
    service->script(u"echo"_s, HttpReply::json({{u"ok"_s, 1}})); // no "user": kept
    call(u"echo"_s);
    EXPECT_EQ(userSpy.count(), 0);
    EXPECT_EQ(flagSpy.count(), 0);
    EXPECT_TRUE(api->user());

    service->script(u"echo"_s, HttpReply::json({{u"flags"_s, QJsonObject{{u"community"_s, false}}}}));
    call(u"echo"_s);
    EXPECT_EQ(flagSpy.count(), 1);
    // The default is true, so a missing flag would fail here. Only a flag that is present and
    // false passes.
    EXPECT_FALSE(api->flags().value("community"_L1).toBool(true));
    service->script(u"echo"_s, HttpReply::json({{u"flags"_s, 3}})); // ignored, never cleared
    call(u"echo"_s);
    // The one flag from the object before is still there, so the number did not replace it.
    EXPECT_EQ(api->flags().size(), 1);

    // 401 without JSON keeps the user; 401 with JSON clears it.
    service->script(u"echo"_s, raw(401, "denied"));
    EXPECT_EQ(callError(u"echo"_s).message, kUnavailable);
    EXPECT_TRUE(api->user());
    service->script(u"echo"_s, raw(401, R"({"error":"Sign in again."})"));
    EXPECT_EQ(callError(u"echo"_s).status, 401);
    EXPECT_FALSE(api->user());

    // The 401 above removed the user, so a new login is needed before the next way of clearing it
    // can be shown.
    run(api->login(service->demoEmail(), service->demoPassword()));
    // An explicit null signs the user out, unlike a reply that has no "user" at all.
    service->script(u"echo"_s, HttpReply::json({{u"user"_s, QJsonValue::Null}}));
    call(u"echo"_s);
    EXPECT_FALSE(api->user());
}

TEST_F(ApiTest, ConcurrentCallersShareOneBootstrap) {
    HttpReply slowBoot = HttpReply::json({{u"csrf"_s, u"tok"_s}});
    // Keeps the bootstrap under way while all ten calls are started, so they really have to share
    // it.
    slowBoot.delayMs = 200;
    service->script(u"bootstrap"_s, slowBoot);
    // Takes the place of the fixture's echo and passes false as the last argument. The token in
    // this test comes from a script, not from the service itself.
    service->addAction(
        u"echo"_s,
        [](demo::ActionContext&) {
            return HttpReply::json({{u"ok"_s, true}});
        },
        false);
    // A QCoro task starts running when it is created, so all ten calls are already waiting before
    // the first one is collected below.
    std::vector<QCoro::Task<QJsonObject>> calls;
    for (int i = 0; i < 10; ++i)
        calls.push_back(api->call(u"echo"_s));
    for (auto& c : calls)
        EXPECT_TRUE(run(std::move(c)).value("ok"_L1).toBool());
    EXPECT_EQ(service->requests(u"bootstrap"_s).size(), 1);
    EXPECT_EQ(api->csrf(), u"tok"_s);
    // Sharing the bootstrap is not enough: each of the waiting calls must also go out with the
    // token it brought.
    for (const auto& r : service->requests(u"echo"_s))
        EXPECT_EQ(r.params.value(u"csrf"_s), u"tok"_s);
}

// Where a call ends: with a reply or with the error it threw.
struct CallEnd {
    bool done = false;
    std::optional<ApiError> error;
};

// The parameters are taken by value because the coroutine outlives the expression that starts it.
// The client may be destroyed during the await, so only the shared end is touched afterwards.
QCoro::Task<> callInto(Api* api, QString action, std::shared_ptr<CallEnd> end) {
    try {
        co_await api->call(action, {});
    } catch (const ApiError& e) {
        end->error = e;
    }
    // Reached after a reply and after an ApiError alike, so a call that stays suspended is the one
    // that leaves this false.
    end->done = true;
}

// Destroying the client ends every call still waiting on it: the one waiting
// for its reply and those waiting for the shared bootstrap get the
// connection error, and nothing stays suspended for good.
TEST_F(ApiTest, CallsWaitingWhenTheClientGoesAwayEndWithAnError) {
    HttpReply slowBoot = HttpReply::json({{u"csrf"_s, u"tok"_s}});
    // Far longer than the steps before the reset should take, so the reply does not get in before
    // the client goes.
    slowBoot.delayMs = 3000;
    service->script(u"bootstrap"_s, slowBoot);
    std::vector<std::shared_ptr<CallEnd>> ends;
    for (int i = 0; i < 3; ++i) {
        ends.push_back(std::make_shared<CallEnd>());
        // The returned task is dropped on purpose. The coroutine runs on without it, and its copy
        // of the shared pointer keeps the result alive.
        callInto(api.get(), u"echo"_s, ends.back());
    }
    // The request must have reached the service first. Otherwise the reset could hit calls that
    // had sent nothing, and the case of a reply still outstanding would go untested.
    ASSERT_TRUE(
        waitUntil([&] { return service->requests(u"bootstrap"_s).size() == 1; }, "the bootstrap sent"));
    api.reset();
    // The calls may end only once the event loop runs again, so the test waits for them instead of
    // checking right after the reset.
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(ends.begin(), ends.end(), [](const auto& e) { return e->done; }); },
        "every call to end"));
    for (const auto& end : ends)
        EXPECT_EQ(end->error, ApiError(kConnection, 0));
}

TEST_F(ApiTest, BootstrapWithoutTokenRunsAgainAndFailuresAreShared) {
    // The reply is a success but holds no token. The client counts as ready, yet its next call has
    // to bootstrap again, which makes two requests.
    service->script(u"bootstrap"_s, HttpReply::json({{u"ok"_s, true}}));
    run(api->bootstrap());
    EXPECT_TRUE(api->ready());
    EXPECT_TRUE(api->csrf().isEmpty());
    call(u"echo"_s);
    EXPECT_EQ(service->requests(u"bootstrap"_s).size(), 2);
    EXPECT_FALSE(api->csrf().isEmpty());

    // A second client with a bootstrap of its own is needed, as the first one already holds a
    // token.
    auto fresh = makeApi();
    HttpReply down = HttpReply::error(503, u"Down for maintenance."_s);
    down.delayMs = 100;
    service->script(u"bootstrap"_s, down);
    // From here on the counts belong to the new client alone.
    service->clearRequests();
    auto first = fresh->call(u"echo"_s);
    auto second = fresh->call(u"echo"_s);
    // Both tasks were started before either is collected, so the second joins the bootstrap of the
    // first and must get the same error, status included.
    for (auto* t : {&first, &second}) {
        try {
            run(std::move(*t));
            ADD_FAILURE() << "expected the bootstrap failure";
        } catch (const ApiError& e) {
            EXPECT_EQ(e, ApiError(u"Down for maintenance."_s, 503));
        }
    }
    EXPECT_EQ(service->requests(u"bootstrap"_s).size(), 1);
    // Without a bootstrap the calls themselves are never sent.
    EXPECT_TRUE(service->requests(u"echo"_s).isEmpty());
    EXPECT_FALSE(fresh->ready());
}

TEST_F(ApiTest, ExpiredSessionIsRetriedOnce) {
    call(u"echo"_s);
    const QString oldToken = api->csrf();
    // The service now refuses the token the client holds. The caller sees none of it: the client
    // bootstraps, takes the new token and sends the echo again. That makes two bootstraps,
    // counting the one at the start.
    service->expireTokens();
    EXPECT_TRUE(call(u"echo"_s).value("ok"_L1).toBool());
    EXPECT_NE(api->csrf(), oldToken);
    EXPECT_EQ(service->requests(u"bootstrap"_s).size(), 2);

    const HttpReply expired = HttpReply::error(403, u"Expired."_s, u"SESSION_EXPIRED"_s);
    // Scripted twice, once for the first attempt and once for the retry. The second refusal must
    // reach the caller instead of starting another round.
    service->script(u"echo"_s, expired);
    service->script(u"echo"_s, expired);
    service->clearRequests();
    const ApiError e = callError(u"echo"_s);
    EXPECT_EQ(e.code, u"SESSION_EXPIRED"_s);
    EXPECT_EQ(service->requests(u"echo"_s).size(), 2);
    EXPECT_EQ(service->requests(u"bootstrap"_s).size(), 1);
}

// A bootstrap sends the queued positions through call(); a send in there
// must not start bootstrap after bootstrap, nor retry more than once.
TEST_F(ApiTest, QueuedProgressNeverChainsBootstraps) {
    const QString prefix = u"reading_"_s + QString::number(service->demoUserId());
    // Puts one position straight into the store, under a name that ends in the user's id: chapter
    // 12 with the value 5. Its flush can be told from the direct sends by the chapter, 12 against
    // 7.
    auto queueOne = [&] { HistoryStore::shared().setValue(prefix, u"pending"_s, R"({"12":5})"_ba); };
    auto sendProgress = [this] {
        Params params;
        params.insert(u"chapter_id"_s, u"7"_s);
        params.insert(u"page_no"_s, u"3"_s);
        // Both situations below refuse the request for good, so an error is the expected end and
        // only the number of requests is of interest.
        EXPECT_THROW(call(u"progress"_s, params), ApiError);
    };
    run(api->login(service->demoEmail(), service->demoPassword()));
    // The client is replaced next, so the session has to be written out before the new one starts.
    run(api->cookieWritesIdle());

    // A restart whose bootstraps sign the user in but hand out no token: the
    // queue waits for a bootstrap that does.
    api = makeApi();
    queueOne();
    const QJsonObject user = service->userJson(*service->account(service->demoUserId()));
    // Eight replies are more than the two that should be used. A chain of bootstraps would then
    // show in the count instead of stopping because the faults ran out.
    service->fault(u"bootstrap"_s, HttpReply::json({{u"ok"_s, true}, {u"user"_s, user}}), 8);
    service->clearRequests();
    sendProgress();
    // One bootstrap comes before the call because there is no token, the other before its retry.
    // The two progress requests are the call and that retry, so the queued position was not sent.
    EXPECT_EQ(service->requests(u"bootstrap"_s).size(), 2);
    EXPECT_EQ(service->requests(u"progress"_s).size(), 2);
    service->clearFaults();
    service->clearRequests();
    // This bootstrap brings a token, so it sends the queue itself: a single progress request, for
    // chapter 12.
    run(api->bootstrap());
    const auto flushed = service->requests(u"progress"_s);
    EXPECT_EQ(flushed.size(), 1);
    EXPECT_EQ(flushed.value(0).params.value(u"chapter_id"_s), u"12"_s);

    // Every progress request refused as expired: the call's one retry, and
    // the single flush of its bootstrap, itself retried once.
    queueOne();
    service->fault(u"progress"_s, HttpReply::error(403, u"Expired."_s, u"SESSION_EXPIRED"_s), 6);
    service->clearRequests();
    sendProgress();
    // One bootstrap belongs to the call's retry, the other to the retry of the flush inside it.
    // The second must not flush again.
    EXPECT_EQ(service->requests(u"bootstrap"_s).size(), 2);
    // Two for the call and two for the flush. Six faults were set up, so the count is not held
    // down by a lack of them.
    EXPECT_EQ(service->requests(u"progress"_s).size(), 4);
    // The store is shared by the whole process, and the refused position may still be queued.
    // Emptying it keeps that out of later tests.
    HistoryStore::shared().removeAll();
}

TEST_F(ApiTest, UnreachableServiceAndTimeout) {
    // Listening without a port number lets the system choose a free one. Once the server is
    // closed, a connection to that port is refused, which a fixed number could not promise.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    QUrl url = service->endpoint();
    url.setPort(closed.serverPort());
    closed.close();
    Api nowhere(Api::Options{url, secrets, cache.path()});
    try {
        run(nowhere.call(u"echo"_s));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e, ApiError(kConnection, 0));
    }

    Api impatient(Api::Options{service->endpoint(), secrets, cache.path(), 5000, 300});
    // Gets the bootstrap done at normal speed, so the delay that follows can only hit the echo.
    run(impatient.call(u"echo"_s));
    HttpReply slow = HttpReply::json({{u"ok"_s, true}});
    // Ten times the 300 ms this client waits, so the time-out comes first without a close race.
    slow.delayMs = 3000;
    service->script(u"echo"_s, slow);
    try {
        run(impatient.call(u"echo"_s));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.message, kConnection);
    }

    // A byte every 100 ms never lets the inactivity time-out of 2 s run out;
    // the deadline of the whole call does.
    Api deadlined(Api::Options{service->endpoint(), secrets, cache.path(), 5000, 2000, 600});
    run(deadlined.call(u"echo"_s));
    service->fault(u"echo"_s, demo::Fault::dripFed(100), 1);
    try {
        run(deadlined.call(u"echo"_s));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e, ApiError(kConnection, 0));
    }
    EXPECT_NO_THROW(run(deadlined.call(u"echo"_s))); // one that comes at once is in time
}

TEST_F(ApiTest, AccountCalls) {
    // The three fields are treated differently. The name loses its spaces and the tab, the e-mail
    // loses its leading space but keeps the line break, and the password is sent exactly as typed,
    // blanks included.
    run(api->registerAccount(u"  Bob\t"_s, u" bob@example.org\n"_s, u" pass word "_s));
    const auto reg = service->requests(u"register"_s);
    ASSERT_EQ(reg.size(), 1);
    EXPECT_EQ(reg[0].params.value(u"name"_s), u"Bob"_s);
    EXPECT_EQ(reg[0].params.value(u"email"_s), u"bob@example.org\n"_s);
    EXPECT_EQ(reg[0].params.value(u"password"_s), u" pass word "_s);
    ASSERT_TRUE(api->user());

    run(api->logout());
    EXPECT_FALSE(api->user());

    try {
        run(api->login(service->demoEmail(), u"wrong"_s));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message, u"Wrong e-mail or password."_s);
    }

    run(api->login(service->demoEmail(), service->demoPassword()));
    // A logout that cannot reach the service still reports the connection error, but the user is
    // gone on this side all the same.
    HttpReply down;
    down.drop = true;
    for (int i = 0; i < 3; ++i) // Qt resends once after a silent close
        service->script(u"logout"_s, down);
    try {
        run(api->logout());
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message, kConnection);
    }
    // Takes away any drop that was not used up, so no scripted reply is left for the restart
    // below.
    service->clearScripts();
    EXPECT_FALSE(api->user());
    // The session the service never heard end is not kept either.
    run(api->cookieWritesIdle());
    // Stands for a restart of the program. Its bootstrap would sign the user in again if the old
    // session were still stored.
    auto restarted = makeApi();
    run(restarted->bootstrap());
    EXPECT_FALSE(restarted->user());
}

TEST_F(ApiTest, PageUrlAndUserAgent) {
    // The page is added below the folder with its query intact. An empty page gives the folder
    // itself, with the slash at its end.
    EXPECT_EQ(api->pageURL(u"comic.php?id=42"_s)->toString(),
              service->baseUrl().toString() + u"/vantrel/comic.php?id=42"_s);
    EXPECT_EQ(api->pageURL(QString())->toString(), service->baseUrl().toString() + u"/vantrel/"_s);
    // Only the first two numbers of the kernel release are kept, so 6.1.0-18-amd64 becomes 6.1. A
    // release without such numbers is left out altogether, and the space before it too.
    EXPECT_EQ(Api::userAgent(u"3.1"_s, u"6.1.0-18-amd64"_s), u"LudoraMac/3.1 (Desktop; Linux 6.1)"_s);
    EXPECT_EQ(Api::userAgent(u"2.7.0"_s, u"weird"_s), u"LudoraMac/2.7.0 (Desktop; Linux)"_s);
}

TEST_F(ApiTest, FailedCallLeavesAWarningWithItsActionAndKind) {
    call(u"echo"_s); // the token first, so that only the echo fails
    HttpReply dropped;
    dropped.drop = true;
    const struct {
        const char* name;
        HttpReply reply;
        QString kind;
    } cases[] = {
        {"service error", raw(500, R"({"error":"Boom","code":"BROKEN"})"), u"status 500 code BROKEN"_s},
        {"not JSON", raw(200, "<html>"), u"status 200"_s},
        {"connection closed", dropped, u"unreachable"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) // Qt resends once after a silent close
            service->script(u"echo"_s, c.reply);
        // Made anew for each case, just before the call, so the count below covers that call
        // alone.
        const LogCapture log;
        Params params;
        params.insert(u"comic_id"_s, u"42"_s);
        callError(u"echo"_s, params);
        service->clearScripts();
        const QStringList warnings = log.texts(u"ludora.service"_s, QtWarningMsg);
        // One warning for each failed call, not for each attempt: the closed connection may be
        // tried more than once and must still leave a single line.
        ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
        EXPECT_TRUE(warnings[0].contains(u"echo"_s)) << warnings[0].toStdString();
        // The id tells a reader of the log which comic the failed call was about.
        EXPECT_TRUE(warnings[0].contains(u"comic_id=42"_s)) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(c.kind)) << warnings[0].toStdString();
    }

    // The counterpart: a call that succeeds leaves no warning, so a warning does mean a failure.
    const LogCapture log;
    call(u"echo"_s);
    EXPECT_TRUE(log.texts(u"ludora.service"_s, QtWarningMsg).isEmpty()) << log.all().toStdString();
}

// The start-up bootstrap has no call around it: its failure is logged by
// itself, once for all who waited on it.
TEST_F(ApiTest, FailedBootstrapLeavesOneWarning) {
    // A new client, so that the scripted failure meets its first bootstrap, called directly and
    // not through another action.
    auto fresh = makeApi();
    service->script(u"bootstrap"_s, HttpReply::error(503, u"Down for maintenance."_s));
    const LogCapture log;
    EXPECT_THROW(run(fresh->bootstrap()), ApiError);
    const QStringList warnings = log.texts(u"ludora.service"_s, QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(warnings[0].contains(u"bootstrap"_s)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(u"status 503"_s)) << warnings[0].toStdString();
}

TEST_F(ApiTest, DebugLogOfRequestsCarriesNoSecret) {
    // Turns the debug lines on. Without them the checks for missing secrets would pass simply
    // because nothing had been logged.
    const LogCapture log(u"ludora.*.debug=true"_s);
    const QString password = u"s3cret-Pa55"_s;
    run(api->registerAccount(u"Bob"_s, u"bob@example.org"_s, password));
    ASSERT_TRUE(api->user());
    // Read while the user is signed in, because the logout below ends that session. The list must
    // not be empty, or the last loop would compare nothing.
    const QList<QNetworkCookie> cookies = api->cookieJar()->cookiesForUrl(service->endpoint());
    ASSERT_FALSE(cookies.isEmpty());
    // One parameter of each kind: an id, which the log is expected to show, and free text, which
    // it must not.
    Params params;
    params.insert(u"comic_id"_s, u"7"_s);
    params.insert(u"text"_s, u"private words"_s);
    call(u"echo"_s, params);
    run(api->logout());
    run(api->login(u"bob@example.org"_s, password));

    const QString all = log.all();
    // The requests are there, with their ids and statuses...
    EXPECT_TRUE(all.contains(u"register"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"login"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"comic_id=7"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"status 200"_s)) << all.toStdString();
    // ...and nothing they carried.
    EXPECT_FALSE(all.contains(password)) << all.toStdString();
    EXPECT_FALSE(all.contains(u"bob@example.org"_s)) << all.toStdString();
    EXPECT_FALSE(all.contains(u"private words"_s)) << all.toStdString();
    // An empty text is found in any other, so the search for the token only means something once
    // it is known not to be empty.
    ASSERT_FALSE(api->csrf().isEmpty());
    EXPECT_FALSE(all.contains(api->csrf())) << all.toStdString();
    for (const QNetworkCookie& cookie : cookies)
        EXPECT_FALSE(all.contains(QString::fromLatin1(cookie.value()))) << all.toStdString();
}
