/*
 * Checks the model behind the home page: how it ranks genres, merges the reading history of this
 * computer with the account's, and decides what to ask the service for. The first two tests call
 * static functions on hand-built lists. The others run a model against the demo service and judge
 * it by the requests recorded there, by the model's getters and by what the shell was told. The
 * staleness test moves the fixture's clock instead of waiting, and faults or scripted replies have
 * to be set before the load they are meant for.
 */
#include "HomeFixture.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

using Entry = LocalHistory::Entry;

Comic comicWithGenres(qint64 id, const QStringList& genres) {
    Comic c(id, u"C"_s + QString::number(id), QString());
    c.genres = genres;
    return c;
}

TEST(HomeModelGenres, OrderedByCountThenNameAtMostSix) {
    // 5 × Horror, 3 × Drama and 3 × Action, over lists where one comic
    // stands twice (it counts twice).
    const Comic shared = comicWithGenres(1, {u"Horror"_s, u"Drama"_s});
    const QList<Comic> featured{shared, comicWithGenres(2, {u"Horror"_s, u"Action"_s})};
    const QList<Comic> popular{shared, comicWithGenres(3, {u"Action"_s, u"Horror"_s})};
    const QList<Comic> latest{comicWithGenres(4, {u"Horror"_s, u"Drama"_s, u"Action"_s})};
    // Horror comes to 5: two from the shared comic and one each from comics 2, 3 and 4. Drama has
    // 2 + 1 and Action 1 + 1 + 1, so the tie at 3 is settled by name, although Drama was met
    // first.
    EXPECT_EQ(HomeModel::topGenres({&featured, &popular, &latest}),
              (QStringList{u"Horror"_s, u"Action"_s, u"Drama"_s}));

    QList<Comic> many;
    for (const QString& g : {u"g"_s, u"f"_s, u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s})
        many.append(comicWithGenres(many.size() + 1, {g}));
    // This second comic lifts g to 2, ahead of the names that sort before it. Of the six left at
    // 1, a to e fill the remaining five places and f falls off.
    many.append(comicWithGenres(99, {u"g"_s}));
    const QList<Comic> none;
    EXPECT_EQ(HomeModel::topGenres({&many, &none, &none}),
              (QStringList{u"g"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
}

Entry local(qint64 id, qint64 chapter, double atSecs, qint64 page = 3) {
    Entry e;
    e.id = id;
    e.title = u"Local "_s + QString::number(id);
    e.chapterId = chapter;
    e.pageNo = page;
    e.pageCount = 20;
    e.issueLabel = QString::number(chapter);
    // The helper takes seconds, while updatedAt holds milliseconds.
    e.updatedAt = atSecs * 1000;
    return e;
}

Comic account(qint64 id, qint64 chapter, const QString& readAt) {
    Comic c(id, u"Account "_s + QString::number(id), QString());
    c.chapterId = chapter;
    c.pageNo = 5;
    c.readAt = readAt;
    return c;
}

// 2026-03-02 10:00:00 UTC, in seconds.
constexpr double kT = 1772445600;

struct MergeCase {
    const char* name;
    QList<Entry> local;
    // No value means signed out, which is a different input from an account with an empty history.
    std::optional<QList<Comic>> account;
    // (comic id, issue, note) of the result, in order.
    QList<std::tuple<qint64, qint64, QString>> expected;
};

TEST(HomeModelContinue, MergesTheTwoHistoriesNewestReadingOfEachComicFirst) {
    const QString here = u"On this computer"_s;
    const QString synced = u"Synced with your account"_s;
    // The zone case tells two ways of reading apart: the first 19 characters give 10:05:00, five
    // minutes after kT, so the account wins; applying +02:00 would give 08:05 UTC and the local
    // entry would win. With equal seconds both sides stand at 10:00:00, and an account reading has
    // to be strictly later to replace a local one.
    const QList<MergeCase> cases{
        {"signed out: local only, issue 0 left out",
         {local(1, 11, kT), local(2, 0, kT + 50), local(3, 31, kT - 10)},
         std::nullopt,
         {{1, 11, here}, {3, 31, here}}},
        {"a stray older local copy of a comic loses to its newest reading",
         {local(1, 12, kT + 60), local(2, 21, kT + 30), local(1, 11, kT)},
         std::nullopt,
         {{1, 12, here}, {2, 21, here}}},
        {"the newest local copy wins wherever it stands",
         {local(1, 11, kT), local(1, 12, kT + 60)},
         std::nullopt,
         {{1, 12, here}}},
        {"account only",
         {},
         QList<Comic>{account(7, 71, u"2026-03-02 09:00:00"_s), account(8, 81, u"2026-03-02 09:30:00"_s)},
         {{8, 81, synced}, {7, 71, synced}}},
        {"a later account reading replaces the local one",
         {local(1, 11, kT)},
         QList<Comic>{account(1, 13, u"2026-03-02 10:00:01"_s)},
         {{1, 13, synced}}},
        {"the same second keeps the local entry",
         {local(1, 11, kT)},
         QList<Comic>{account(1, 13, u"2026-03-02 10:00:00"_s)},
         {{1, 11, here}}},
        {"ISO form with a zone is read by its first 19 characters",
         {local(1, 11, kT)},
         QList<Comic>{account(1, 14, u"2026-03-02T10:05:00.250+02:00"_s)},
         {{1, 14, synced}}},
        {"an account duplicate: its newest reading wins",
         {},
         QList<Comic>{account(5, 51, u"2026-03-02 08:00:00"_s), account(5, 52, u"2026-03-02 09:00:00"_s)},
         {{5, 52, synced}}},
        {"an unreadable time loses to local and sorts last",
         {local(1, 11, kT), local(2, 21, kT - 100)},
         QList<Comic>{account(1, 19, u"yesterday"_s), account(9, 91, u""_s)},
         {{1, 11, here}, {2, 21, here}, {9, 91, synced}}},
    };
    for (const MergeCase& c : cases) {
        QList<std::tuple<qint64, qint64, QString>> got;
        for (const Comic& comic : HomeModel::mergeContinue(c.local, c.account))
            got.append({comic.id, comic.chapterId, comic.note});
        EXPECT_EQ(got, c.expected) << c.name;
    }

    // Each entry is a second newer than the one before, so the input runs oldest first. The result
    // is newest first and stops at ten: comics 12 down to 3, without 1 and 2.
    QList<Entry> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(local(i, i * 10, kT + i));
    const QList<Comic> ten = HomeModel::mergeContinue(twelve, std::nullopt);
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.first().id, 12);
    EXPECT_EQ(ten.last().id, 3);
}

struct StaleCase {
    const char* name;
    bool tabRule; // the Home tab chosen (300 s), else a refresh (15 s)
    qint64 afterSecs;
    bool full;
};

// Both limits are exclusive: at exactly 15 s or 300 s the last load still counts as fresh, and one
// second more makes it stale.
TEST_F(HomeFixture, StalenessDecidesBetweenAFullLoadAndTheShortOne) {
    signIn();
    const QList<StaleCase> cases{
        {"refresh after 10 s", false, 10, false},      {"refresh after exactly 15 s", false, 15, false},
        {"refresh after 16 s", false, 16, true},       {"tab after 299 s", true, 299, false},
        {"tab after exactly 300 s", true, 300, false}, {"tab after 301 s", true, 301, true},
    };
    for (const StaleCase& c : cases) {
        run(model->load());
        const QDateTime loaded = clock;
        clock = loaded.addSecs(c.afterSecs);
        service->clearRequests();
        run(c.tabRule ? model->homeSelected() : model->refreshIfStale());
        EXPECT_EQ(sent(u"home"_s), c.full ? 1 : 0) << c.name;
        // Both short paths refresh continue reading; only a refresh's asks
        // for new issues as well.
        EXPECT_EQ(sent(u"library"_s), 1) << c.name;
        EXPECT_EQ(sent(u"updates"_s), c.full || !c.tabRule ? 1 : 0) << c.name;
        // Only a full load moves lastLoad. If the short one did too, frequent refreshes would keep
        // pushing the limit away and the front page could grow old unnoticed.
        if (c.full)
            EXPECT_EQ(model->lastLoad(), clock) << c.name;
        else
            EXPECT_EQ(model->lastLoad(), loaded) << c.name;
        clock = clock.addSecs(1000);
    }

    // A model that never loaded takes the full load on either path.
    HomeModel fresh(*api, &shell, nullptr, images.get());
    fresh.setClock([this] { return clock; });
    service->clearRequests();
    run(fresh.refreshIfStale());
    EXPECT_EQ(sent(u"home"_s), 1);
}

QJsonObject panelReply(const QString& image, const QJsonValue& box) {
    QJsonObject panel{{u"chapter_id"_s, 812}, {u"page_no"_s, 14}, {u"title"_s, u"T"_s}, {u"image"_s, image}};
    // An undefined box leaves the key out of the reply, which is not the same as sending null.
    if (!box.isUndefined())
        panel.insert(u"box"_s, box);
    return QJsonObject{{u"panel"_s, panel}};
}

TEST_F(HomeFixture, ThePanelPictureIsFetchedAgainOnlyWhenItsAddressOrBoxChanges) {
    bootstrap();
    const demo::DemoIssue* issue = service->catalog().issue(5001);
    ASSERT_TRUE(issue);
    const QString image = service->mediaUrl(service->catalog().pagePath(*issue, 1));
    const QJsonArray box{100, 100, 500, 400};
    const auto pictureGets = [this] {
        qsizetype n = 0;
        for (const demo::RecordedRequest& r : service->requests())
            n += r.path.startsWith(u"/media/page/"_s) ? 1 : 0;
        return n;
    };
    struct Step {
        const char* name;
        QJsonValue box;
        bool fetched;
    };
    // The order matters: each step is compared with the panel the step before it left in the
    // model. The last one needs no fetch only because the fourth already stored a panel without a
    // box.
    const QList<Step> steps{
        {"first panel", box, true},
        {"same address and box", box, false},
        {"changed box", QJsonArray{0, 0, 1000, 500}, true},
        {"box left out", QJsonValue(QJsonValue::Undefined), true},
        {"still left out", QJsonValue(QJsonValue::Undefined), false},
    };
    for (const Step& s : steps) {
        // An emptied cache turns every fetch into a request the service sees.
        images->clear();
        service->clearRequests();
        service->script(u"daily_panel"_s, demo::HttpReply::json(panelReply(image, s.box)));
        run(model->loadPanelAndMoods());
        EXPECT_EQ(pictureGets(), s.fetched ? 1 : 0) << s.name;
        ASSERT_TRUE(model->panel()) << s.name;
        // On the steps without a fetch the cache is empty and no picture was requested, so this
        // passes only if the model kept the one it had.
        EXPECT_FALSE(model->panelImage().isNull()) << s.name;
        EXPECT_EQ(model->panelKey(),
                  HomeModel::panelKeyFor(jsonDict(panelReply(image, s.box), "panel").value()))
            << s.name;
        EXPECT_EQ(sent(u"moods"_s), 1) << s.name;
    }
    // Without a panel the picture goes as well, and the moods are still asked for.
    service->clearRequests();
    service->script(u"daily_panel"_s, demo::HttpReply::json({{u"panel"_s, QJsonValue()}}));
    run(model->loadPanelAndMoods());
    EXPECT_FALSE(model->panel());
    EXPECT_TRUE(model->panelImage().isNull());
    EXPECT_EQ(model->panelKey(), QString());
    EXPECT_EQ(sent(u"moods"_s), 1);
}

TEST_F(HomeFixture, ALateReplyOfAPreviousAccountBringsNothingBack) {
    // The demo account has new issues, a reading history and a count.
    signIn();
    run(model->load());
    ASSERT_FALSE(model->updates().isEmpty());
    ASSERT_FALSE(model->continueItems().isEmpty());
    ASSERT_GT(model->unread(), 0);

    struct Switch {
        const char* name;
        bool signInAnother;
    };
    int n = 0;
    for (const Switch& s : {Switch{"sign-out", false}, Switch{"another sign-in", true}}) {
        // The first pass ends signed out, so the second has to sign in again to have personal data
        // to lose.
        if (api->user() == std::nullopt)
            signIn();
        run(model->load());
        shell.unreadSet.clear();
        // The account's replies are held back while the account changes.
        for (const QString& action : {u"updates"_s, u"library"_s, u"home"_s, u"similar"_s})
            service->fault(action, demo::Fault::delayed(600), 1);
        model->clearPersonal();
        const qsizetype asked = sent(u"home"_s);
        model->load();
        // Without this wait the sign-out could come before the request had left, and there would
        // be no late reply to test.
        ASSERT_TRUE(
            test::waitUntil([&] { return sent(u"home"_s) > asked; }, "the held-back requests to go out"));
        test::drainEvents();
        run(api->logout());
        if (s.signInAnother) {
            const QString email = u"other"_s + QString::number(++n) + u"@example.org"_s;
            service->addAccount(u"Other"_s, email, u"another-password-1"_s);
            run(api->login(email, u"another-password-1"_s));
        }
        // What the screen does when the account changes.
        model->clearPersonal();
        run(model->load());
        ASSERT_TRUE(settleNetwork()); // the held-back replies arrive now
        EXPECT_TRUE(model->updates().isEmpty()) << s.name;
        EXPECT_EQ(model->unread(), 0) << s.name;
        // Continue reading may still hold entries from this computer, so the note is checked
        // instead of expecting an empty list.
        for (const Comic& c : model->continueItems())
            EXPECT_NE(c.note, u"Synced with your account"_s) << s.name;
        // The suggestion's id names the comic it is based on, such as because-12 for comic 12. If
        // there is a suggestion, it has to fit the first comic to continue now, not one from the
        // earlier account.
        EXPECT_FALSE(model->because() && !model->continueItems().isEmpty() &&
                     model->because()->id !=
                         u"because-"_s + QString::number(model->continueItems().first().id))
            << s.name;
        for (const Comic& c : model->featured())
            EXPECT_EQ(c.chapterId, 0) << s.name << " " << c.title.toStdString();
        // Signed out nothing is set; another account sets its own zero.
        for (qint64 count : shell.unreadSet)
            EXPECT_EQ(count, 0) << s.name;
        // A delay that no request used up would otherwise hold back a reply in the next pass.
        service->clearFaults();
    }
}

TEST_F(HomeFixture, AFailedFrontPageIsAnErrorWhenEmptyAndAToastOverContent) {
    bootstrap();
    service->fault(u"home"_s, demo::Fault::serverError(500), 1);
    run(model->load());
    EXPECT_TRUE(model->error());
    EXPECT_TRUE(shell.toasts.isEmpty());
    // A failed first load counts as loaded once too, so code waiting for this flag doesn't hang on
    // an error.
    EXPECT_TRUE(model->loadedOnce());
    EXPECT_FALSE(model->loading());

    run(model->load());
    ASSERT_FALSE(model->isEmpty());
    EXPECT_FALSE(model->error());
    service->fault(u"home"_s, demo::Fault::serverError(500), 1);
    run(model->load());
    EXPECT_EQ(shell.toasts.size(), 1);
    EXPECT_FALSE(model->error());
    EXPECT_FALSE(model->featured().isEmpty());
    ASSERT_TRUE(shell.retry);
    service->clearRequests();
    shell.retry();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(sent(u"home"_s), 1);
}

TEST_F(HomeFixture, TheDemoServiceFillsEveryShelf) {
    signIn();
    run(model->load());
    EXPECT_FALSE(model->featured().isEmpty());
    EXPECT_FALSE(model->popular().isEmpty());
    EXPECT_FALSE(model->latest().isEmpty());
    EXPECT_FALSE(model->continueItems().isEmpty());
    EXPECT_FALSE(model->updates().isEmpty());
    EXPECT_GT(model->unread(), 0);
    EXPECT_FALSE(model->rated().isEmpty());
    ASSERT_TRUE(model->because());
    EXPECT_FALSE(model->because()->items.isEmpty());
    EXPECT_FALSE(model->collections().isEmpty());
    // The reply's empty mood shelf is dropped; the others keep their place.
    ASSERT_EQ(model->moods().size(), 2);
    // The id carries the shelf's place in the reply, not in the filtered list, so the second shelf
    // kept here still has a 2.
    EXPECT_TRUE(model->moods()[1].id.startsWith(u"mood-2-"_s));
    ASSERT_TRUE(model->panel());
    EXPECT_FALSE(model->panelImage().isNull());
    EXPECT_GE(jsonInt(*model->panel(), "chapter_id", 0), 1);
    // value(0) gives 0 on an empty list and unread is above 0, so this also fails if the shell was
    // not told.
    EXPECT_EQ(shell.unreadSet.value(0), model->unread());
}

// The load starts while the session isn't ready. Flags read at that moment could leave the panel
// and the moods out, so both requests going out shows that the load waited.
TEST_F(HomeFixture, AFirstLoadWaitsForTheSessionBeforeReadingItsFlags) {
    ASSERT_FALSE(api->ready());
    run(model->load());
    EXPECT_EQ(sent(u"daily_panel"_s), 1);
    EXPECT_EQ(sent(u"moods"_s), 1);
    EXPECT_FALSE(model->moods().isEmpty());
}

TEST_F(HomeFixture, SurpriseSendsOneRequestAtATime) {
    model->surprise();
    // This call comes before the event loop has run again, while the first is still under way, and
    // has to be ignored.
    model->surprise();
    EXPECT_TRUE(model->surprising());
    ASSERT_TRUE(test::waitUntil([&] { return !model->surprising(); }, "the surprise to end"));
    // Gives a second request, if one was wrongly started, the chance to show up before the count.
    test::drainEvents();
    EXPECT_EQ(shell.randomCalls, 1);
    EXPECT_FALSE(model->surprising());
}

} // namespace
} // namespace ludora::test
