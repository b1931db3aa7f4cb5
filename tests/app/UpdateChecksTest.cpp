// The background checks against the demo service, with a fake clock, a fake
// network path and a notifier that records what it is asked to show.
#include "app/desktop/UpdateChecks.h"
#include "../support/DemoFixture.h"
#include "../support/PrefsHeard.h"
#include "../support/TestSupport.h"
#include "platform/NetworkPath.h"
#include "platform/Notifier.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/LocalHistory.h"
#include "service/Prefs.h"

#include <QJsonArray>
#include <QSettings>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::HttpReply;

namespace {

// Stands in for the system's notifications and answers at once. post() records without looking at
// allow, so asking for permission first is left to the checks.
class RecordingNotifier : public Notifier {
public:
    bool allow = true;
    QList<Notification> posted;
    QCoro::Task<bool> allowed() override { co_return allow; }
    QCoro::Task<bool> post(Notification n) override {
        posted.append(n);
        co_return true;
    }
};

// Answers at once with whatever the test put in cheap, so a test can switch between a cheap and a
// costly network from one run to the next.
class FixedNetwork : public NetworkPath {
public:
    bool cheap = true;
    int asked = 0;
    QCoro::Task<bool> isCheap() override {
        ++asked;
        co_return cheap;
    }
};

// Puts together real downloads and a real image cache on temporary folders, the demo service, and
// the fakes for clock, network and notifier. The tests call the checks directly, so no timer has
// to run out. Options come from the settings, and results are read back from the settings, the
// notifier, the downloads or the service's list of requests.
class UpdateChecksTest : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        images = std::make_unique<ImageCache>(ImageCache::Options{.directory = imageDir.path()});
        downloads =
            std::make_unique<Downloads>(Downloads::Options{api.get(), images.get(), store.path(), {1, 1}});
        // The checks receive plain pointers, so the objects built above must outlive them. The
        // clock is a function that reads the fixture's now at every call, which keeps time still
        // unless a test changes it.
        checks = std::make_unique<UpdateChecks>(UpdateChecks::Options{
            api.get(), downloads.get(), &notifier, &network, [this] { return now; },
            [this](RepeatingActivity::Work work) {
                // Counts how often an activity is made, which shows whether reschedule() kept the
                // existing one or built another.
                ++activitiesMade;
                return std::make_unique<RepeatingActivity>(u"test"_s, 43200, 7200, std::move(work));
            }});
        // Issues with two pages each, served by the test.
        service->addAction(u"chapter"_s, [this](demo::ActionContext& ctx) {
            // The page addresses lead back to the demo service, so downloads need no outside
            // network. Issue 102 gets /uc/102/1.png and /uc/102/2.png.
            const QString id = ctx.param(u"chapter_id"_s);
            const QString base = service->baseUrl().toString() + u"/uc/"_s + id;
            return HttpReply::json(
                {{u"id"_s, id.toInt()},
                 {u"pages"_s, QJsonArray{QString(base + u"/1.png"_s), QString(base + u"/2.png"_s)}}});
        });
        // One handler answers for the pages of every issue, with the same small image each time.
        service->addGet(u"/uc/"_s, [](const QString&, const QUrlQuery&) {
            HttpReply r;
            r.contentType = "image/png";
            r.body = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
                                            "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
            return r;
        });
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    // Builds a library entry as the updates reply lists it. chapter_id is what the check compares
    // with the stored last_alerted_chapter.
    static QJsonObject comic(qint64 id, const QString& title, qint64 chapterId, qint64 unread) {
        return {
            {u"id"_s, id}, {u"title"_s, title}, {u"chapter_id"_s, chapterId}, {u"unread_count"_s, unread}};
    }

    QDateTime now = QDateTime::currentDateTime();
    RecordingNotifier notifier;
    FixedNetwork network;
    int activitiesMade = 0;
    QTemporaryDir store, imageDir;
    // Members are destroyed in reverse order of declaration: the checks go first, then the
    // downloads, then the image cache, and the temporary folders last. Keep this order, as the
    // later objects hold pointers to the earlier ones.
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    std::unique_ptr<UpdateChecks> checks;
};

} // namespace

TEST_F(UpdateChecksTest, ActivityExistsExactlyWhileAJobIsWanted) {
    checks->reschedule();
    EXPECT_EQ(checks->activity(), nullptr);
    // Either switch alone is reason enough for an activity, so they are tried one at a time and
    // turned off again.
    for (const auto& key : {u"update_alerts"_s, u"commute_packs"_s}) {
        QSettings().setValue(key, true);
        checks->reschedule();
        RepeatingActivity* first = checks->activity();
        ASSERT_NE(first, nullptr);
        checks->reschedule();
        // Rescheduling while the wish is unchanged must keep the same object, not start over with
        // a new one.
        EXPECT_EQ(checks->activity(), first);
        QSettings().setValue(key, false);
        checks->reschedule();
        EXPECT_EQ(checks->activity(), nullptr);
    }
    Prefs::saveGoals({{u"5"_s, {u"2030-01-01"_s, u"Saga"_s}}});
    checks->reschedule();
    EXPECT_NE(checks->activity(), nullptr);
    // One activity for each of the two switches and one for the saved goal; the repeated
    // reschedule() calls added none.
    EXPECT_EQ(activitiesMade, 3);
}

// The check keeps the highest chapter id it has seen in last_alerted_chapter and speaks up when a
// listed id lies above it. The title's number is the service's unread figure. The mark moves even
// when nothing is posted.
TEST_F(UpdateChecksTest, NewIssuesAnnouncedOnce) {
    QSettings().setValue(u"update_alerts"_s, true);
    signIn();
    struct Case {
        const char* name;
        qint64 lastAlerted;
        QJsonArray items;
        qint64 unread;
        QString title; // empty: nothing posted
        QString body;
        qint64 storedAfter;
    };
    // In the plural case the mark is 501 and the highest id 600, so the mark moves to 600. The
    // body names the second comic, whose unread count is 2, and leaves out the first and third
    // with none; the fourth is not named either, though it has 5 unread. With nothing unread the
    // mark still goes from 600 to 700, and an empty list leaves it at 0 even with an unread figure
    // of 3.
    const Case cases[] = {
        {"already announced", 500, {comic(1, u"A"_s, 500, 1)}, 3, {}, {}, 500},
        {"one", 0, {comic(1, u"A"_s, 501, 1)}, 1, u"1 new issue in your library"_s, u"A"_s, 501},
        {"plural, titles with unread only",
         501,
         {comic(1, u"A"_s, 600, 0), comic(2, u"B & <C>"_s, 599, 2), comic(3, u"D"_s, 598, 0),
          comic(4, u"E"_s, 597, 5)},
         4,
         u"4 new issues in your library"_s,
         u"B & <C>"_s,
         600},
        {"nothing unread", 600, {comic(1, u"A"_s, 700, 0)}, 0, {}, {}, 700},
        {"empty list", 0, {}, 3, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().setValue(u"last_alerted_chapter"_s, c.lastAlerted);
        // The notifier is shared by the cases, so what the previous one posted has to go.
        notifier.posted.clear();
        // Made after the mark has been set, so that it hears the check's own write and not the
        // test's.
        PrefsHeard prefs;
        service->script(u"updates"_s, HttpReply::json({{u"items"_s, c.items}, {u"unread"_s, c.unread}}));
        run(checks->checkNewIssues());
        if (c.title.isEmpty()) {
            EXPECT_TRUE(notifier.posted.isEmpty());
        } else {
            ASSERT_EQ(notifier.posted.size(), 1);
            EXPECT_EQ(notifier.posted[0].identifier, u"new_issues"_s);
            EXPECT_EQ(notifier.posted[0].title, c.title);
            EXPECT_EQ(notifier.posted[0].body, c.body);
            EXPECT_EQ(notifier.posted[0].open, u"updates"_s);
        }
        EXPECT_EQ(QSettings().value(u"last_alerted_chapter"_s).toLongLong(), c.storedAfter);
        // A change is announced exactly when the mark moved; storing the same value again must
        // stay silent.
        EXPECT_EQ(prefs.heard(u"last_alerted_chapter"_s), c.storedAfter != c.lastAlerted);
    }

    // Denied notifications still move the mark; a failing service leaves it.
    notifier.allow = false;
    service->script(u"updates"_s,
                    HttpReply::json({{u"items"_s, QJsonArray{comic(1, u"A"_s, 800, 1)}}, {u"unread"_s, 1}}));
    run(checks->checkNewIssues());
    EXPECT_EQ(QSettings().value(u"last_alerted_chapter"_s).toLongLong(), 800);
    // With no usable reply there is no new highest id, so the 800 from the run before stays.
    service->script(u"updates"_s, HttpReply::error(500, u"Down."_s));
    run(checks->checkNewIssues());
    EXPECT_EQ(QSettings().value(u"last_alerted_chapter"_s).toLongLong(), 800);
}

TEST_F(UpdateChecksTest, NoAnnouncementWhenSignedOutOrOff) {
    QSettings().setValue(u"update_alerts"_s, true);
    run(checks->checkNewIssues()); // nobody signed in
    QSettings().setValue(u"update_alerts"_s, false);
    signIn();
    run(checks->checkNewIssues());
    // Both conditions are tested before the network is used: neither the signed-out run nor the
    // switched-off one sends a request.
    EXPECT_TRUE(service->requests(u"updates"_s).isEmpty());
    EXPECT_TRUE(notifier.posted.isEmpty());
}

TEST_F(UpdateChecksTest, GoalRemindersAtMostOncePerTwentyHours) {
    // The dates are counted from the same clock the checks use, so "5 days to go" holds whatever
    // day the test runs.
    const QDate today = now.toLocalTime().date();
    Prefs::saveGoals({{u"5"_s, {today.addDays(5).toString(u"yyyy-MM-dd"_s), u"Saga"_s}},
                      {u"6"_s, {today.addDays(-1).toString(u"yyyy-MM-dd"_s), u"Past"_s}},
                      {u"x"_s, {today.addDays(3).toString(u"yyyy-MM-dd"_s), u"Bad key"_s}},
                      {u"7"_s, {today.toString(u"yyyy-MM-dd"_s), u"All read"_s}}});
    // The read flag comes in several forms. 0 and "no" count as unread, "TRUE" and 1 as read,
    // which leaves 2 of the 4 issues.
    const HttpReply twoUnread =
        HttpReply::json({{u"issues"_s, QJsonArray{QJsonObject{{u"chapter_id"_s, 1}, {u"read"_s, 0}},
                                                  QJsonObject{{u"chapter_id"_s, 2}, {u"read"_s, u"no"_s}},
                                                  QJsonObject{{u"chapter_id"_s, 3}, {u"read"_s, u"TRUE"_s}},
                                                  QJsonObject{{u"chapter_id"_s, 4}, {u"read"_s, 1}}}}});
    const HttpReply allRead =
        HttpReply::json({{u"issues"_s, QJsonArray{QJsonObject{{u"chapter_id"_s, 9}, {u"read"_s, u"1"_s}}}}});
    service->addAction(u"progress_map"_s, [&](demo::ActionContext& ctx) {
        return ctx.param(u"comic_id"_s) == u"5" ? twoUnread : allRead;
    });

    // 19 hours is inside the twenty-hour pause, so the run ends before it asks for any progress.
    // The 21 hours set further down are outside it.
    QSettings().setValue(u"last_goal_reminder"_s, double(now.toSecsSinceEpoch() - qint64(19) * 3600));
    run(checks->goalReminder());
    EXPECT_TRUE(service->requests(u"progress_map"_s).isEmpty());

    QSettings().setValue(u"last_goal_reminder"_s, double(now.toSecsSinceEpoch() - qint64(21) * 3600));
    PrefsHeard prefs;
    run(checks->goalReminder());
    EXPECT_TRUE(prefs.heard(u"last_goal_reminder"_s));
    const auto asked = service->requests(u"progress_map"_s);
    // Goals 5 and 7 are asked about, since a goal due today still counts. Goal 7 turns out to be
    // fully read, so it adds nothing to the message.
    ASSERT_EQ(asked.size(), 2); // the past goal and the bad key make no request
    EXPECT_EQ(asked[0].params.value(u"guest_chapter"_s), u"0"_s);
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].title, u"Your reading goals"_s);
    EXPECT_EQ(notifier.posted[0].body, u"Saga: 2 issues left, 5 days to go"_s);
    EXPECT_EQ(notifier.posted[0].open, u"home"_s);
    // The stored time can be compared exactly because the fake clock did not move during the run.
    EXPECT_EQ(QSettings().value(u"last_goal_reminder"_s).toDouble(), double(now.toSecsSinceEpoch()));
}

TEST_F(UpdateChecksTest, CommutePacksTakeTheNextThreeOnACheapNetwork) {
    QSettings().setValue(u"commute_packs"_s, true);
    QList<LocalHistory::Entry> history;
    // The history records issue 101 for comic 1, 201 for comic 2 and so on; the pack starts after
    // that issue.
    for (qint64 comicId : {1, 2, 3, 4}) {
        LocalHistory::Entry e;
        e.id = comicId;
        e.title = u"Comic"_s;
        e.chapterId = comicId * 100 + 1;
        history.append(e);
    }
    LocalHistory::save(history, *api);
    service->addAction(u"chapters"_s, [](demo::ActionContext& ctx) {
        const qint64 comicId = ctx.intParam(u"id"_s);
        QJsonArray items;
        // Comic 1: its issue is second of five; comic 2: third from last; comic 3: the last.
        const int count = comicId == 1 ? 5 : comicId == 2 ? 3 : 1;
        // The ids come out as 101 to 105 for comic 1, 200 to 202 for comic 2 and 301 alone for
        // comic 3.
        const int start = comicId == 2 ? 100 : 101;
        for (int i = 0; i < count; ++i)
            items.append(QJsonObject{{u"id"_s, qint64(comicId * 100 + start - 100 + i)}});
        return HttpReply::json({{u"items"_s, items}});
    });

    network.cheap = false;
    run(checks->commutePacks());
    // On a costly network the run stops before it even asks for the lists of issues.
    EXPECT_TRUE(service->requests(u"chapters"_s).isEmpty());

    network.cheap = true;
    // Issue 103 is already queued when the run starts, and it is also one of the three that follow
    // 101, so the run meets an issue it must not queue again.
    downloads->enqueue({103});
    run(checks->commutePacks());
    const auto asked = service->requests(u"chapters"_s);
    ASSERT_EQ(asked.size(), 3); // the fourth comic is not among the three most recent
    // The whole set of parameters is compared, so an added or missing one fails here.
    EXPECT_EQ(asked[0].params, (demo::Params{{u"action"_s, u"chapters"_s},
                                             {u"csrf"_s, api->csrf()},
                                             {u"id"_s, u"1"_s},
                                             {u"order"_s, u"asc"_s},
                                             {u"page"_s, u"1"_s},
                                             {u"q"_s, QString()}}));
    // The run puts issues in the queue, and their pages may still be loading when it returns.
    EXPECT_TRUE(waitUntil([&] { return downloads->active().isEmpty(); }, "the packs downloaded"));
    EXPECT_TRUE(downloads->isDownloaded(102));
    EXPECT_TRUE(downloads->isDownloaded(103)); // by the queue, not twice
    EXPECT_TRUE(downloads->isDownloaded(104));
    EXPECT_TRUE(downloads->isDownloaded(202));
    EXPECT_FALSE(downloads->isDownloaded(105));
    // 102, 103 and 104 come from comic 1 and 202 from comic 2, which has just one issue left.
    // Comic 3 has none after 301. 105 would be a fourth for comic 1, which is over the limit of
    // three.
    EXPECT_EQ(downloads->count(), 4);
    EXPECT_TRUE(downloads->active().isEmpty());

    // A second run skips what is stored.
    service->clearRequests();
    run(checks->commutePacks());
    // The lists of issues may be asked for again; what must not be repeated is the request for a
    // single issue's pages.
    EXPECT_TRUE(service->requests(u"chapter"_s).isEmpty());
}
