// The demo service's clubs, consent, export and account deletion: who sees
// a club, which threads open, whose posts go, what the export never holds
// and what a deleted account can still do (nothing).
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Checks the club, consent, export and account actions from the caller's side, by calling them
// through api and reading the JSON or the error status that comes back. club() and clubsOf()
// fetch, byId() and memberNames() pick values out of a reply, and failure() turns a refusal into a
// value that can be compared. What an action answers depends on the account signed in at that
// moment, so the order of signIn(), registerAccount() and the calls is part of what a test says.
class DemoClubsTest : public DemoFixture {
protected:
    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }
    // Drops the reply: an empty result means the action succeeded, otherwise the caught ApiError
    // carries the status and message. EXPECT_FALSE(failure(...)) therefore reads as "the call went
    // through". Exceptions of another type pass through and fail the test.
    std::optional<ApiError> failure(const QString& action, const Params& params) {
        try {
            run(api->call(action, params));
            return std::nullopt;
        } catch (const ApiError& e) {
            return e;
        }
    }
    QJsonObject club(qint64 id) { return run(api->call(u"club"_s, {{u"club_id"_s, QString::number(id)}})); }
    QJsonArray clubsOf(qint64 comicId) {
        return run(api->call(u"clubs"_s, {{u"comic_id"_s, QString::number(comicId)}}))
            .value(u"items"_s)
            .toArray();
    }
    // Gives an empty object when the id is not in the list, which the check for a club on the
    // wrong comic relies on.
    static QJsonObject byId(const QJsonArray& items, qint64 id) {
        for (const QJsonValue v : items) {
            if (v[u"id"_s].toInteger() == id)
                return v.toObject();
        }
        return {};
    }
    // Keeps the order of the reply, so comparing the result with a whole QStringList checks the
    // order of the members too.
    static QStringList memberNames(const QJsonObject& club) {
        QStringList names;
        for (const QJsonValue m : club.value(u"members"_s).toArray())
            names.append(m[u"name"_s].toString());
        return names;
    }
};

// What a comic page does: start a club, then open the id of the reply.
TEST_F(DemoClubsTest, AStartedClubIsTheOneThatOpensAndIsListedOnItsComic) {
    signIn();
    const qint64 comicId = 3;
    const QJsonObject created = run(api->call(
        u"club_create"_s, {{u"comic_id"_s, QString::number(comicId)}, {u"name"_s, u"Harbour Readers"_s}}));
    const qint64 id = created.value(u"id"_s).toInteger();
    // A reply without an id reads as 0, so the test stops here instead of going on to open club 0.
    ASSERT_GT(id, 0);
    const QJsonObject opened = club(id);
    EXPECT_EQ(opened.value(u"name"_s).toString(), u"Harbour Readers"_s);
    EXPECT_EQ(opened.value(u"comic_id"_s).toInteger(), comicId);
    EXPECT_TRUE(opened.value(u"owner"_s).toBool());
    EXPECT_EQ(opened.value(u"invite"_s).toString(), created.value(u"invite"_s).toString());
    EXPECT_EQ(memberNames(opened), QStringList{u"Demo Reader"_s});
    const QJsonObject listed = byId(clubsOf(comicId), id);
    EXPECT_EQ(listed.value(u"name"_s).toString(), u"Harbour Readers"_s);
    // In the listing members is a count, while club() returns an array of people under the same
    // name.
    EXPECT_EQ(listed.value(u"members"_s).toInteger(), 1);
    // Comic 4 must not list a club started on comic 3, which shows that comic_id really narrows
    // the list.
    EXPECT_TRUE(byId(clubsOf(comicId + 1), id).isEmpty());
}

TEST_F(DemoClubsTest, SeededClubsAreListedOnTheirComics) {
    signIn();
    // The comic and the name come from club() itself, so the test compares two views of a club and
    // does not depend on the seeded texts.
    for (const qint64 id : {1, 2}) {
        const QJsonObject c = club(id);
        const QJsonObject listed = byId(clubsOf(c.value(u"comic_id"_s).toInteger()), id);
        EXPECT_EQ(listed.value(u"name"_s).toString(), c.value(u"name"_s).toString()) << id;
        EXPECT_EQ(listed.value(u"members"_s).toInteger(), c.value(u"members"_s).toArray().size()) << id;
    }
}

// A code as the comic page sends it (letters and digits, upper case) joins
// the club it names, started in this run or seeded.
TEST_F(DemoClubsTest, AnInviteCodeJoinsTheClubItNames) {
    signIn();
    const QJsonObject created =
        run(api->call(u"club_create"_s, {{u"comic_id"_s, u"3"_s}, {u"name"_s, u"Harbour Readers"_s}}));
    const qint64 started = created.value(u"id"_s).toInteger();
    const QString startedCode = created.value(u"invite"_s).toString();
    // Read while the demo account is still signed in, because the account registered next cannot
    // open club 1 until it has joined.
    const QString seededCode = club(1).value(u"invite"_s).toString();
    run(api->registerAccount(u"Second Reader"_s, u"second@ludora.test"_s, u"a long password"_s));
    // Refused before joining, so the successful opening in the loop can only come from club_join.
    EXPECT_EQ(failure(u"club"_s, {{u"club_id"_s, QString::number(started)}})->status, 404);

    struct Case {
        qint64 id;
        QString code;
    };
    // Builds the form the service has to accept: a code shown as "ab-12" would be sent as "AB12".
    auto sent = [](const QString& code) {
        QString out;
        for (const QChar c : code) {
            if (c.isLetterOrNumber())
                out += c.toUpper();
        }
        return out;
    };
    for (const Case& c : {Case{started, sent(startedCode)}, Case{1, sent(seededCode)}}) {
        const QJsonObject joined = run(api->call(u"club_join"_s, {{u"invite"_s, c.code}}));
        EXPECT_EQ(joined.value(u"id"_s).toInteger(), c.id) << c.code.toStdString();
        const QJsonObject opened = club(c.id);
        EXPECT_TRUE(memberNames(opened).contains(u"Second Reader"_s)) << c.code.toStdString();
        EXPECT_FALSE(opened.value(u"owner"_s).toBool());
        bool you = false;
        // Both conditions must hold on the same member, otherwise a "you" mark on somebody else's
        // row would pass.
        for (const QJsonValue m : opened.value(u"members"_s).toArray())
            you = you || (m[u"you"_s].toBool() && m[u"name"_s].toString() == u"Second Reader"_s);
        EXPECT_TRUE(you);
    }
    // The started club has exactly two members, so the whole list can be compared, with the owner
    // before the one who joined.
    EXPECT_EQ(memberNames(club(started)), (QStringList{u"Demo Reader"_s, u"Second Reader"_s}));
    EXPECT_EQ(byId(clubsOf(3), started).value(u"members"_s).toInteger(), 2);
    EXPECT_EQ(failure(u"club_join"_s, {{u"invite"_s, u"NOPE"_s}})->status, 404);
    // An empty code is answered like an unknown one and must not match a club.
    EXPECT_EQ(failure(u"club_join"_s, {{u"invite"_s, QString()}})->status, 404);
}

TEST_F(DemoClubsTest, OneOwnedOneJoinedAndStrangersKeptOut) {
    // Has to run before signIn(): without an account the answer is 401, whether or not the club
    // exists.
    EXPECT_EQ(failure(u"club"_s, {{u"club_id"_s, u"1"_s}})->status, 401);
    signIn();
    const QJsonObject owned = club(1);
    const QJsonObject joined = club(2);
    EXPECT_TRUE(owned.value(u"owner"_s).toBool());
    EXPECT_FALSE(joined.value(u"owner"_s).toBool());
    // Each flag stays true once a thread of its kind was seen, so the club needs at least one open
    // and one locked thread.
    bool open = false, locked = false;
    for (const QJsonValue t : owned.value(u"threads"_s).toArray()) {
        open = open || t[u"open"_s].toBool();
        locked = locked || !t[u"open"_s].toBool();
    }
    EXPECT_TRUE(open && locked);
    EXPECT_EQ(failure(u"club"_s, {{u"club_id"_s, u"99"_s}})->status, 404);
    run(api->registerAccount(u"Stranger"_s, u"stranger@ludora.test"_s, u"a long password"_s));
    // Club 1 exists, yet a stranger gets the same 404 as for the unknown club 99, so the status
    // does not give away that it is there.
    EXPECT_EQ(failure(u"club"_s, {{u"club_id"_s, u"1"_s}})->status, 404);
}

TEST_F(DemoClubsTest, ThreadsPostsAndWhoMayRemoveThem) {
    signIn();
    const QJsonArray threads = club(1).value(u"threads"_s).toArray();
    // The ternary picks which string to assign, so each ends up with the chapter of the last
    // thread of its kind. Both kinds are needed below.
    QString openId, lockedId;
    for (const QJsonValue t : threads) {
        const QString id = QString::number(t[u"chapter_id"_s].toInteger());
        (t[u"open"_s].toBool() ? openId : lockedId) = id;
    }
    // A member is told 403 rather than 404, since the club page already shows that the locked
    // thread exists.
    EXPECT_EQ(failure(u"club_posts"_s, {{u"club_id"_s, u"1"_s}, {u"chapter_id"_s, lockedId}})->status, 403);
    // Three characters as sent but one after trimming, which is too little for a post.
    EXPECT_EQ(
        failure(u"club_post"_s, {{u"club_id"_s, u"1"_s}, {u"chapter_id"_s, openId}, {u"body"_s, u" x "_s}})
            ->status,
        400);
    // A successful post answers with the thread's posts, the new one last, and the body comes back
    // without its outer spaces.
    const QJsonArray items =
        run(api->call(u"club_post"_s,
                      {{u"club_id"_s, u"1"_s}, {u"chapter_id"_s, openId}, {u"body"_s, u"  hello club "_s}}))
            .value(u"items"_s)
            .toArray();
    ASSERT_FALSE(items.isEmpty());
    const QJsonObject mine = items.last().toObject();
    EXPECT_EQ(mine.value(u"body"_s).toString(), u"hello club"_s);
    EXPECT_TRUE(mine.value(u"can_delete"_s).toBool());
    // The first post must be another member's, so the thread needs a seeded post. In an empty
    // thread, first and last would be the same new post.
    EXPECT_FALSE(items.first()[u"can_delete"_s].toBool());
    const QString theirs = QString::number(items.first()[u"id"_s].toInteger());
    // The demo account owns club 1 and is still refused: owning the club gives no right to remove
    // the posts of others.
    EXPECT_EQ(failure(u"club_post_delete"_s, {{u"post_id"_s, theirs}})->status, 403);
    const QString own = QString::number(mine.value(u"id"_s).toInteger());
    EXPECT_FALSE(failure(u"club_post_delete"_s, {{u"post_id"_s, own}}));
    // A second delete finds nothing, so the post is really gone and not just hidden from the list.
    EXPECT_EQ(failure(u"club_post_delete"_s, {{u"post_id"_s, own}})->status, 404);
}

TEST_F(DemoClubsTest, LeavingAndDeletingAClub) {
    signIn();
    EXPECT_FALSE(failure(u"club_leave"_s, {{u"club_id"_s, u"2"_s}}));
    EXPECT_EQ(failure(u"club"_s, {{u"club_id"_s, u"2"_s}})->status, 404);
    // The same action is used on the club the account owns, and that club stops opening for it as
    // well.
    EXPECT_FALSE(failure(u"club_leave"_s, {{u"club_id"_s, u"1"_s}}));
    EXPECT_EQ(failure(u"club"_s, {{u"club_id"_s, u"1"_s}})->status, 404);
}

TEST_F(DemoClubsTest, ConsentAndTheExportWithoutSecrets) {
    signIn();
    EXPECT_TRUE(run(api->call(u"consent"_s, {{u"value"_s, u"yes"_s}})).value(u"consent"_s).toBool());
    EXPECT_EQ(failure(u"consent"_s, {{u"value"_s, u"maybe"_s}})->status, 400);
    const QJsonObject reply = run(api->call(u"export"_s, {}));
    const QJsonObject data = reply.value(u"export"_s).toObject();
    EXPECT_EQ(data.value(u"account"_s)[u"email"_s].toString(), service->demoEmail());
    // Searches the whole reply as text, so a secret is found at any depth and under any key.
    const QByteArray text = QJsonDocument(reply).toJson();
    // The opening quote in "hash and "salt limits the match to strings that begin that way, while
    // csrf and session may not appear anywhere. The demo password and the current token are looked
    // up by value, so they would be caught under a harmless key too.
    for (const QByteArray& secret :
         {service->demoPassword().toUtf8(), api->csrf().toUtf8(), QByteArray("\"hash"), QByteArray("\"salt"),
          QByteArray("csrf"), QByteArray("session")})
        EXPECT_FALSE(text.contains(secret)) << secret.constData();
}

TEST_F(DemoClubsTest, DeletionNeedsThePasswordAndEndsTheAccount) {
    signIn();
    const std::optional<ApiError> wrong = failure(u"delete_account"_s, {{u"password"_s, u"not it"_s}});
    // Stops here if the deletion went through, because the next lines read the error.
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    EXPECT_FALSE(wrong->message.isEmpty());
    // A wrong password must leave the session as it was; the second attempt below depends on it.
    EXPECT_TRUE(api->user().has_value());
    EXPECT_FALSE(failure(u"delete_account"_s, {{u"password"_s, service->demoPassword()}}));
    EXPECT_FALSE(api->user().has_value());
    EXPECT_EQ(failure(u"export"_s, {})->status, 401);
    // The right password no longer helps, so the account itself is gone and not only its session.
    EXPECT_THROW(run(api->login(service->demoEmail(), service->demoPassword())), ApiError);
    // The address is free again.
    EXPECT_NO_THROW(run(api->registerAccount(u"Again"_s, service->demoEmail(), u"a long password"_s)));
}

} // namespace
