// The club and thread models against the demo service: the invite, the
// readers of the reply and their defaults, loading and its failures, a
// change of user, leaving, posting and removing.
#include "clubs/model/ClubModel.h"
#include "../comments/CommentsFixture.h"
#include "clubs/model/ClubThreadModel.h"
#include "service/TextFunctions.h"

#include <QJsonArray>
#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Adds the two exits a club page needs to the comments fixture's shell. Going back and opening a
// comic only change backs and opened, so a test can check navigation without any window.
class ClubModelTest : public CommentsFixture {
protected:
    std::unique_ptr<ClubModel> club(qint64 id = 1) {
        CommentsShell s = shell();
        s.goBack = [this] { ++backs; };
        s.openComic = [this](const Comic& c) { opened.append(c); };
        return std::make_unique<ClubModel>(id, s);
    }
    // Belongs to club 1 whatever club() was asked for, and gets the plain shell, so it does not
    // count in backs or opened.
    std::unique_ptr<ClubThreadModel> thread(qint64 chapterId, const QString& label = u"1"_s) {
        return std::make_unique<ClubThreadModel>(1, u"Night"_s, u"Comic"_s, chapterId, label, shell());
    }
    // The demo's own club and the id of its first, open thread.
    qint64 firstOpenThread(ClubModel& m) {
        for (const ClubThread& t : m.threads()) {
            if (t.open)
                return t.chapterId;
        }
        return 0;
    }
    int backs = 0;
    QList<Comic> opened;
};

TEST(ClubTexts, InviteLinkAndMessage) {
    const QUrl endpoint(u"https://example.org/vantrel/mobile_api.php"_s);
    // The link keeps the endpoint's folder and replaces only the script name:
    // /vantrel/mobile_api.php becomes /vantrel/club.php. The space and the "&" of the code stay
    // unencoded, so the result is compared as text.
    const QString link = ClubModel::inviteLink(endpoint, u"AB 12&x"_s);
    // The code goes in as the service wrote it.
    EXPECT_EQ(link, u"https://example.org/vantrel/club.php?join=AB 12&x"_s);
    EXPECT_EQ(ClubModel::inviteMessageFor(QString(), u"C0DE"_s, u"L"_s),
              u"Join my reading club “” on Ludora. Invite code: C0DE\nL"_s);
    EXPECT_EQ(ClubModel::inviteMessageFor(u"Owls"_s, u"C"_s, u"L"_s),
              u"Join my reading club “Owls” on Ludora. Invite code: C\nL"_s);
}

TEST(ClubTexts, DefaultsAndPlurals) {
    EXPECT_EQ(ClubModel::pageTitleFor(QString()), u"Reading club"_s);
    // The label stands between U+2068 and U+2069, which isolate its direction; the default club
    // title is the app's own text and goes in bare.
    EXPECT_EQ(ClubThreadModel::pageTitleFor(QString(), u"4"_s), u"Reading club · Issue \u20684\u2069"_s);
    EXPECT_EQ(ClubModel::readersNote(0), u"0 readers"_s);
    EXPECT_EQ(ClubModel::readersNote(1), u"1 reader"_s);
    EXPECT_EQ(ClubModel::readersNote(5), u"5 readers"_s);
    EXPECT_EQ(ClubModel::postsText(0), u"0 posts"_s);
    EXPECT_EQ(ClubModel::postsText(1), u"1 post"_s);
    EXPECT_EQ(ClubModel::postsText(12), u"12 posts"_s);
    EXPECT_EQ(ClubModel::initialOf(u"  \t "_s), u"?"_s);
    EXPECT_EQ(ClubModel::initialOf(u"  émile"_s), u"É"_s);
    EXPECT_EQ(ClubModel::initialOf(u"\nx"_s), u"\n"_s); // line breaks are not trimmed
    // This character takes two UTF-16 units in a QString. Taking just the first unit would give
    // half a character, so the initial has to be cut by code point.
    EXPECT_EQ(ClubModel::initialOf(QString::fromUtf8("\xF0\x9D\x90\x80z")),
              QString::fromUtf8("\xF0\x9D\x90\x80"));
}

TEST(ClubTexts, OutsideNamesAndLabelsKeepTheirOwnDirection) {
    // U+202E forces the text after it to run right to left. Without isolation it would also turn
    // round the words that follow the name, such as " · Issue ".
    const QString evil = u"\u202eevil.exe"_s;
    EXPECT_EQ(ClubModel::progressLine(ClubModel::memberFrom({{u"issue"_s, evil}})),
              u"Up to issue "_s + bidiIsolated(evil));
    EXPECT_EQ(ClubThreadModel::pageTitleFor(evil, evil),
              bidiIsolated(evil) + u" · Issue "_s + bidiIsolated(evil));
    EXPECT_EQ(ClubThreadModel::pageTitleFor(QString(), evil),
              u"Reading club · Issue "_s + bidiIsolated(evil));
}

TEST(ClubTexts, MembersAndThreadsWithTheirDefaults) {
    const ClubMember bare = ClubModel::memberFrom({});
    EXPECT_EQ(ClubModel::progressLine(bare), u"Not started"_s);
    EXPECT_FALSE(bare.you);
    // Values are read leniently: the number 7 becomes the issue text and the string "1" counts as
    // true for you. Below, posts sent as "2" reads as 2, and a thread without an open key stays
    // locked.
    const ClubMember seven =
        ClubModel::memberFrom({{u"name"_s, u"A"_s}, {u"issue"_s, 7}, {u"you"_s, u"1"_s}});
    EXPECT_EQ(ClubModel::progressLine(seven), u"Up to issue \u20687\u2069"_s);
    EXPECT_TRUE(seven.you);
    // A blank name gets a stand-in, so a row never reads "  , Not started".
    struct Name {
        QString given;
        bool you;
        QString shown;
    };
    for (const Name& n :
         {Name{u"Ada"_s, false, u"Ada"_s}, Name{u"Ada"_s, true, u"Ada (you)"_s},
          Name{u"  \t"_s, false, u"Unnamed reader"_s}, Name{QString(), true, u"Unnamed reader (you)"_s}}) {
        ClubMember member;
        member.name = n.given;
        member.you = n.you;
        EXPECT_EQ(ClubModel::memberName(member), n.shown) << n.given.toStdString();
    }
    const ClubThread locked = ClubModel::threadFrom({{u"label"_s, u"3"_s}, {u"posts"_s, u"2"_s}});
    EXPECT_FALSE(locked.open);
    EXPECT_EQ(locked.posts, 2);
    EXPECT_EQ(locked.chapterId, 0);
}

// Counts from replies stay whole past 32 bits: 2^32 + 1 is not "1 post".
TEST(ClubTexts, PostCountsPastThirtyTwoBits) {
    // Cut to 32 bits, 2^40 and 2^32 would both read as "0 posts" and 2^32 + 1 as "1 post". Going
    // through threadFrom first checks the reader as well as the text.
    const std::array<std::pair<qint64, QString>, 3> cases{{
        {qint64(1) << 40, u"1099511627776 posts"_s},
        {(qint64(1) << 32) + 1, u"4294967297 posts"_s},
        {qint64(1) << 32, u"4294967296 posts"_s},
    }};
    for (const auto& [count, text] : cases) {
        const ClubThread thread = ClubModel::threadFrom({{u"label"_s, u"1"_s}, {u"posts"_s, count}});
        EXPECT_EQ(ClubModel::postsText(thread.posts), text) << count;
    }
}

TEST_F(ClubModelTest, SignedOutMakesNoRequest) {
    auto m = club();
    run(m->load());
    EXPECT_EQ(m->area(), ClubModel::Area::signedOut);
    EXPECT_TRUE(service->requests(u"club"_s).isEmpty());
}

TEST_F(ClubModelTest, LoadsTheDemoClub) {
    signIn();
    auto m = club();
    // With a user signed in, the model reports loading even before load() is called.
    EXPECT_EQ(m->area(), ClubModel::Area::loading);
    run(m->load());
    ASSERT_EQ(m->area(), ClubModel::Area::club);
    EXPECT_EQ(service->requests(u"club"_s).last().params.value(u"club_id"_s), u"1"_s);
    EXPECT_TRUE(m->owner());
    EXPECT_FALSE(m->invite().isEmpty());
    EXPECT_TRUE(m->inviteMessage().endsWith(u"/vantrel/club.php?join="_s + m->invite()));
    bool you = false, locked = false;
    for (const ClubMember& member : m->members())
        you = you || member.you;
    for (const ClubThread& t : m->threads())
        locked = locked || !t.open;
    EXPECT_TRUE(you);
    EXPECT_TRUE(locked);
    EXPECT_NE(firstOpenThread(*m), 0);
    m->openComic();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].id, m->comicId());
}

TEST_F(ClubModelTest, MissingKeysTakeTheirDefaults) {
    signIn();
    // The members list holds a number and an empty object. The number is skipped and the object
    // becomes a member with defaults, which gives the size of 1 below.
    service->script(u"club"_s, demo::HttpReply::json({{u"members"_s, QJsonArray{1, QJsonObject{}}}}));
    auto m = club();
    run(m->load());
    EXPECT_EQ(m->pageTitle(), u"Reading club"_s);
    EXPECT_EQ(m->comicId(), 0);
    EXPECT_TRUE(m->inviteMessage().isEmpty());
    EXPECT_EQ(m->members().size(), 1);
    EXPECT_TRUE(m->threads().isEmpty());
    // With comic id 0 there is nothing to open, so the callback must not be called.
    m->openComic();
    EXPECT_TRUE(opened.isEmpty());
}

// Where a failure shows depends on what the model already has: without a club it takes the whole
// area and no toast appears, with one the club stays and the message goes to a toast. A scripted
// reply serves one request, so the load in between succeeds.
TEST_F(ClubModelTest, FailuresBeforeAndAfterAClub) {
    signIn();
    auto m = club();
    service->script(u"club"_s, demo::HttpReply::error(500, u"Club service down"_s));
    run(m->load());
    ASSERT_EQ(m->area(), ClubModel::Area::error);
    EXPECT_EQ(*m->error(), u"Club service down"_s);
    EXPECT_TRUE(toasts.isEmpty());
    run(m->load());
    ASSERT_EQ(m->area(), ClubModel::Area::club);
    service->script(u"club"_s, demo::HttpReply::error(500, u"Later failure"_s));
    run(m->load());
    EXPECT_EQ(m->area(), ClubModel::Area::club);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Later failure"_s);
    EXPECT_TRUE(toasts[0].isError);
}

// A reply that set out for the previous user never shows their club.
TEST_F(ClubModelTest, ALateReplyForAnotherUserIsDropped) {
    signIn();
    auto m = club();
    run(m->load());
    service->fault(u"club"_s, demo::Fault::delayed(300), 1);
    // Kept instead of run, so the first user's reply is still pending during the sign-out and the
    // new registration.
    auto late = m->load();
    run(api->logout());
    // Signing out takes effect at once: no load is needed to drop the club.
    EXPECT_EQ(m->area(), ClubModel::Area::signedOut);
    EXPECT_FALSE(m->club().has_value());
    run(api->registerAccount(u"Other Reader"_s, u"other@example.org"_s, u"another-password"_s));
    run(std::move(late));
    ASSERT_TRUE(waitFor([&] { return !m->loading(); }));
    // The new user is no member: the error, never the old club or its code.
    EXPECT_FALSE(m->club().has_value());
    EXPECT_TRUE(m->invite().isEmpty());
}

TEST_F(ClubModelTest, ClosingAThreadReloads) {
    signIn();
    auto m = club();
    run(m->load());
    const qint64 chapter = firstOpenThread(*m);
    for (const ClubThread& t : m->threads()) {
        if (!t.open) {
            m->openThread(t);
            EXPECT_FALSE(m->thread().has_value()); // locked threads do not open
        }
    }
    m->openThread({u"1"_s, 0, true, chapter});
    EXPECT_EQ(m->area(), ClubModel::Area::thread);
    // Counted before closing, so the wait below ends only on a request that closing the thread
    // caused.
    const qsizetype asked = service->requests(u"club"_s).size();
    m->closeThread();
    EXPECT_EQ(m->area(), ClubModel::Area::club);
    ASSERT_TRUE(waitFor([&] { return service->requests(u"club"_s).size() > asked && !m->loading(); }));
}

TEST_F(ClubModelTest, LeavingAsOwnerOrMember) {
    signIn();
    struct Case {
        qint64 id;
        QString toast;
    };
    // The user is a plain member of club 2 and the owner of club 1, so the same call leaves one
    // and deletes the other. Club 1 comes last because the check after the loop relies on it being
    // gone.
    for (const Case& c : {Case{2, u"You left the club"_s}, Case{1, u"Club deleted"_s}}) {
        auto m = club(c.id);
        run(m->load());
        toasts.clear();
        backs = 0;
        run(m->leave(m->owner()));
        ASSERT_EQ(toasts.size(), 1) << c.id;
        EXPECT_EQ(toasts[0].text, c.toast);
        EXPECT_FALSE(toasts[0].isError);
        EXPECT_EQ(backs, 1);
    }
    auto gone = club(1);
    toasts.clear();
    backs = 0;
    // The club no longer exists, so the service refuses. The model then shows an error and stays
    // on the page instead of going back.
    run(gone->leave(true));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].isError);
    EXPECT_EQ(backs, 0);
}

TEST_F(ClubModelTest, PostingNeedsTwoCharactersAndTrims) {
    signIn();
    auto m = club();
    run(m->load());
    auto t = thread(firstOpenThread(*m));
    run(t->load());
    ASSERT_TRUE(t->loaded());
    const qsizetype before = t->items().size();
    // The length is taken after trimming: " x \n" has four characters but only one that counts.
    // post() applies the same rule itself, so calling it without asking canPost() sends nothing.
    for (const QString& text : {u"a"_s, u"  \n\t "_s, u" x \n"_s}) {
        t->setText(text);
        EXPECT_FALSE(t->canPost()) << text.toStdString();
        t->post();
        EXPECT_FALSE(t->sending());
    }
    t->setText(u"  ok \n"_s);
    EXPECT_TRUE(t->canPost());
    t->post();
    EXPECT_TRUE(t->sending());
    // False while a post is on its way, although the text is long enough; this keeps a second
    // click from posting it twice.
    EXPECT_FALSE(t->canPost());
    ASSERT_TRUE(waitFor([&] { return !t->sending(); }));
    EXPECT_EQ(service->requests(u"club_post"_s).last().params.value(u"body"_s), u"ok"_s);
    EXPECT_TRUE(t->text().isEmpty());
    ASSERT_EQ(t->items().size(), before + 1);
    EXPECT_TRUE(t->items().last().canDelete);
    EXPECT_FALSE(t->items().first().canDelete);
}

TEST_F(ClubModelTest, FailuresOfTheThread) {
    signIn();
    auto t = thread(999999);
    run(t->load());
    // A failed load still counts as loaded, with an empty list and the error in a toast.
    EXPECT_TRUE(t->loaded());
    EXPECT_TRUE(t->items().isEmpty());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].isError);
    service->script(u"club_post"_s, demo::HttpReply::error(500, u"Not now"_s));
    t->setText(u"kept text"_s);
    t->post();
    ASSERT_TRUE(waitFor([&] { return !t->sending(); }));
    EXPECT_EQ(t->text(), u"kept text"_s);
    EXPECT_EQ(toasts.last().text, u"Not now"_s);
    // A success without `items` empties the list, as the service said.
    service->script(u"club_post"_s, demo::HttpReply::json({{u"ok"_s, true}}));
    // Sends the text kept from the failed attempt, so it need not be typed again; only a success
    // clears it.
    t->post();
    ASSERT_TRUE(waitFor([&] { return !t->sending(); }));
    EXPECT_TRUE(t->items().isEmpty());
    EXPECT_TRUE(t->text().isEmpty());
}

TEST_F(ClubModelTest, RemovingAskedThenConfirmedOrCancelled) {
    signIn();
    auto m = club();
    run(m->load());
    auto t = thread(firstOpenThread(*m));
    run(t->load());
    t->setText(u"mine to remove"_s);
    t->post();
    ASSERT_TRUE(waitFor([&] { return !t->sending(); }));
    const qint64 id = t->items().last().item.id;
    t->askRemove(id);
    t->cancelRemove();
    EXPECT_FALSE(t->deleting().has_value());
    // The id was dropped by cancelRemove, so confirming now has nothing to act on and sends no
    // request.
    t->confirmRemove();
    EXPECT_TRUE(service->requests(u"club_post_delete"_s).isEmpty());
    const qsizetype count = t->items().size();
    t->askRemove(id);
    t->confirmRemove();
    // The question closes on confirming, without waiting for the service to answer.
    EXPECT_FALSE(t->deleting().has_value());
    ASSERT_TRUE(waitFor([&] { return t->items().size() == count - 1; }));
    EXPECT_EQ(service->requests(u"club_post_delete"_s).last().params.value(u"post_id"_s),
              QString::number(id));
    // Another member's post is refused by the service and stays.
    toasts.clear();
    // askRemove takes any id and doesn't look at canDelete, so the request does go out here. The
    // refusal comes from the service, and the list stays as it was.
    t->askRemove(t->items().first().item.id);
    t->confirmRemove();
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_TRUE(toasts[0].isError);
    EXPECT_EQ(t->items().size(), count - 1);
}

} // namespace
