// One service call made for an object that may be gone, or outdated, by the
// time the reply comes.
#include "service/OwnedCall.h"
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::HttpReply;

namespace {

class OwnedCallTest : public DemoFixture {
protected:
    // A reply that arrives after the test has had its say.
    void scriptSlow(HttpReply reply, const QString& action = u"random"_s) {
        reply.delayMs = 200;
        service->script(action, std::move(reply));
    }
    QCoro::Task<OwnedReply> callRandom(QObject* owner, std::optional<RequestCounter::Ticket> ticket = {},
                                       const QString& action = u"random"_s) {
        return ownedCall(owner, api.get(), action, Params{}, ticket);
    }

    // An owner with its counter, as a model holds one.
    struct Owner : QObject {
        RequestCounter requests;
    };
};

} // namespace

TEST_F(OwnedCallTest, AReplyOrAnErrorReachesALivingOwner) {
    Owner owner;
    service->script(u"random"_s, HttpReply::json({{u"id"_s, 7}}));
    const OwnedReply ok = run(callRandom(&owner));
    ASSERT_TRUE(ok.reply);
    EXPECT_EQ(ok.reply->value("id"_L1).toInt(), 7);
    EXPECT_FALSE(ok.error);
    EXPECT_FALSE(ok.dropped());

    service->script(u"random"_s, HttpReply::error(503, u"Come back later."_s, u"BUSY"_s));
    const OwnedReply failed = run(callRandom(&owner, owner.requests.next()));
    EXPECT_FALSE(failed.reply);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->message, u"Come back later."_s);
    EXPECT_EQ(failed.error->status, 503);
    EXPECT_FALSE(failed.dropped());
}

TEST_F(OwnedCallTest, AnOwnerDestroyedWhileWaitingGetsNothing) {
    const HttpReply outcomes[] = {HttpReply::json({{u"id"_s, 7}}), HttpReply::error(500, u"Broken."_s)};
    for (const HttpReply& outcome : outcomes) {
        auto owner = std::make_unique<Owner>();
        scriptSlow(outcome);
        auto call = callRandom(owner.get(), owner->requests.next());
        owner.reset(); // the counter goes with it and must not be read
        const OwnedReply late = run(std::move(call));
        EXPECT_TRUE(late.dropped()) << outcome.status;
    }
}

TEST_F(OwnedCallTest, OnlyTheNewestTicketIsAnswered) {
    // Three requests of one kind, each answered on its own action.
    Owner owner;
    scriptSlow(HttpReply::json({{u"id"_s, 1}}), u"first"_s);
    scriptSlow(HttpReply::error(500, u"Broken."_s), u"second"_s);
    service->script(u"third"_s, HttpReply::json({{u"id"_s, 3}}));
    auto first = callRandom(&owner, owner.requests.next(), u"first"_s);
    auto second = callRandom(&owner, owner.requests.next(), u"second"_s);
    auto third = callRandom(&owner, owner.requests.next(), u"third"_s);
    EXPECT_TRUE(run(std::move(first)).dropped());
    EXPECT_TRUE(run(std::move(second)).dropped()) << "a stale error is dropped too";
    const OwnedReply answer = run(std::move(third));
    ASSERT_TRUE(answer.reply);
    EXPECT_EQ(answer.reply->value("id"_L1).toInt(), 3);

    // Without a ticket both calls count (two quick "Surprise Me" push two pages).
    service->script(u"random"_s, HttpReply::json({{u"id"_s, 4}}));
    service->script(u"random"_s, HttpReply::json({{u"id"_s, 5}}));
    auto a = callRandom(&owner);
    auto b = callRandom(&owner);
    EXPECT_TRUE(run(std::move(a)).reply);
    EXPECT_TRUE(run(std::move(b)).reply);
}

// A session step (here a sign-in) for an owner: through, refused, or its
// owner gone meanwhile.
TEST_F(OwnedCallTest, ASessionStepComesBackAsAReplyAnErrorOrNothing) {
    Owner owner;
    const OwnedReply signedIn =
        run(ownedStep(&owner, api->login(service->demoEmail(), service->demoPassword())));
    ASSERT_TRUE(signedIn.reply);
    EXPECT_TRUE(signedIn.reply->isEmpty());
    EXPECT_FALSE(signedIn.error);
    EXPECT_TRUE(api->user());

    const OwnedReply refused = run(ownedStep(&owner, api->login(service->demoEmail(), u"wrong"_s)));
    EXPECT_FALSE(refused.reply);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->message, u"Wrong e-mail or password."_s);

    auto gone = std::make_unique<Owner>();
    scriptSlow(HttpReply::error(500, u"Broken."_s), u"logout"_s);
    auto step = ownedStep(gone.get(), api->logout());
    gone.reset();
    EXPECT_TRUE(run(std::move(step)).dropped());
    EXPECT_FALSE(api->user()) << "the step itself ran to its end";
}
