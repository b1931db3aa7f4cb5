// The Profile's model against the demo service: the goals' rounds of
// requests and their counts, the alert and commute switches, the storage
// figures and removals on real folders, signing out and clearing the local
// history.
#include "ProfileFixture.h"
#include "profile/BoundSettings.h"
#include "service/LocalHistory.h"
#include "service/PageImages.h"
#include "service/Prefs.h"

#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::Fault;
using demo::HttpReply;

namespace {

class ProfileModelTest : public ProfileFixture {
protected:
    // A comic of the demo catalog with at least `issues` issues.
    const demo::DemoComic& comicWith(int issues) {
        // Takes the first comic that is long enough and returns a reference into the catalog, so
        // it is good only while the service lives. It throws when there is none, as there is
        // nothing to refer to.
        for (const demo::DemoComic& c : service->catalog().comics()) {
            if (c.issueIds.size() >= issues)
                return c;
        }
        throw std::runtime_error("no such comic");
    }
    void setGoals(const QMap<QString, Prefs::Goal>& goals) { Prefs::saveGoals(goals); }
    // Waits until `rounds` rounds have started and the last has written its counts.
    static void settle(ProfileModel& model, int rounds) {
        EXPECT_TRUE(waitUntil(
            [&] {
                // All three parts are needed: enough rounds have started, none is still waiting
                // for a reply, and the newest one is the one whose counts were written.
                return model.goalRounds() >= rounds && model.goalRoundsRunning() == 0 &&
                       model.goalRounds() == model.lastAppliedRound();
            },
            "the goal rounds to settle"));
        // The wait accepts more rounds than asked for; this line does not, so a change that sets
        // off two rounds instead of one is caught.
        EXPECT_EQ(model.goalRounds(), rounds);
    }
    // The comics asked about, in the order their requests arrived. The list grows over all rounds
    // until the service's record is cleared.
    QStringList goalRequestComics() const {
        QStringList ids;
        for (const auto& r : service->requests(u"progress_map"_s))
            ids.append(r.params.value(u"comic_id"_s));
        return ids;
    }
    // Counted from the fixture's fixed time, the same clock the model uses, so a test running over
    // midnight still agrees with it.
    QString day(int fromToday) const { return Prefs::dayKey(now.addDays(fromToday)); }
};

} // namespace

TEST_F(ProfileModelTest, NoGoalsSendNothing) {
    auto model = makeModel();
    model->shown();
    // Each request of a round is awaited in turn: once the round has written
    // its counts, whatever it sent has reached the service.
    EXPECT_TRUE(waitUntil([&] { return model->goalRoundsApplied() > 0 && model->goalRoundsRunning() == 0; },
                          "the round to end"));
    EXPECT_TRUE(service->requests(u"progress_map"_s).isEmpty());
    EXPECT_TRUE(model->goalsLeft().isEmpty());
}

TEST_F(ProfileModelTest, CountsIssuesLeftAgainstBothReadMarks) {
    signIn();
    const demo::DemoComic& comic = comicWith(4);
    // The two marks are put on different issues, so they add up: of four issues, one read on the
    // service and one read here leave two.
    const auto issues = service->catalog().issuesOf(comic.id);
    // Read on the service: the first issue; on this computer: the second.
    service->reading().record(service->demoUserId(), *issues[0], issues[0]->pageCount,
                              QDateTime::currentDateTime());
    // The key is built from the signed-in user's prefix, so signIn() has to come first.
    HistoryStore::shared().setValue(Prefs::userPrefix(*api), u"read_"_s + QString::number(comic.id),
                                    QByteArray::number(issues[1]->id));
    setGoals({{QString::number(comic.id), {day(3), comic.title}}});
    auto model = makeModel();
    model->shown();
    settle(*model, 1);
    // Asserted first, because value() would give 0 for a missing count and hide what went wrong.
    ASSERT_TRUE(model->goalsLeft().contains(QString::number(comic.id)));
    EXPECT_EQ(model->goalsLeft().value(QString::number(comic.id)), int(issues.size()) - 2);
    const auto status =
        model->goalStatus(QString::number(comic.id), Prefs::goals().value(QString::number(comic.id)));
    EXPECT_EQ(status.text, QString::number(issues.size() - 2) + u" issues left · finish by "_s + day(3) +
                               u" (in 3 days)"_s);
}

TEST_F(ProfileModelTest, SignedOutTheLocalChapterGoesAlong) {
    // At least two issues, since the local entry below points at the second one.
    const demo::DemoComic& comic = comicWith(2);
    LocalHistory::Entry entry;
    entry.id = comic.id;
    entry.title = comic.title;
    entry.chapterId = comic.issueIds.at(1);
    LocalHistory::save({entry}, *api);
    // Any comic without a local entry will do: the second of the catalog, or the third when the
    // second is the comic already in use.
    const demo::DemoComic& other = service->catalog().comics().at(1).id == comic.id
                                       ? service->catalog().comics().at(2)
                                       : service->catalog().comics().at(1);
    setGoals({{QString::number(comic.id), {day(1), comic.title}},
              {QString::number(other.id), {day(2), other.title}}});
    auto model = makeModel();
    model->shown();
    settle(*model, 1);
    const auto sent = service->requests(u"progress_map"_s);
    ASSERT_EQ(sent.size(), 2);
    for (const auto& r : sent) {
        // The local chapter goes only with the comic it belongs to; the other request carries 0.
        const bool withHistory = r.params.value(u"comic_id"_s) == QString::number(comic.id);
        EXPECT_EQ(r.params.value(u"guest_chapter"_s),
                  withHistory ? QString::number(entry.chapterId) : u"0"_s);
    }
    EXPECT_EQ(model->goalsLeft().size(), 2);
}

TEST_F(ProfileModelTest, BadKeysFailuresAndEmptyRepliesLeaveNoCount) {
    // The names say what is planned for each goal, but the order of the requests decides which one
    // is really hit, as the second round shows.
    const auto& comics = service->catalog().comics();
    const QString failing = QString::number(comics.at(0).id);
    const QString empty = QString::number(comics.at(1).id);
    const QString good = QString::number(comics.at(2).id);
    setGoals({{failing, {day(0), u"Fails"_s}},
              {empty, {day(0), u"Empty"_s}},
              {good, {day(0), u"Good"_s}},
              {u"abc"_s, {day(0), u"Not a number"_s}},
              {u""_s, {day(0), u"No key"_s}}});
    auto model = makeModel();
    model->shown();
    settle(*model, 1);
    EXPECT_TRUE(model->goalsLeft().contains(failing));
    EXPECT_TRUE(model->goalsLeft().contains(good));
    // The keys that are not numbers are never sent.
    EXPECT_EQ(goalRequestComics().size(), 3);
    EXPECT_FALSE(goalRequestComics().contains(u"abc"_s));

    // Next round: one request fails, one reply lists no issues. Both goals
    // lose their count, the earlier one included.
    service->fault(u"progress_map"_s, Fault::serverError(), 1);
    service->script(u"progress_map"_s, HttpReply::json({}));
    model->bumpTick();
    settle(*model, 2);
    // Skips the three requests of the first round, which are still in the service's record.
    const QStringList sentNow = goalRequestComics().mid(3);
    ASSERT_EQ(sentNow.size(), 3);
    // The first request sent failed and the second had an empty reply.
    EXPECT_FALSE(model->goalsLeft().contains(sentNow.at(0)));
    EXPECT_FALSE(model->goalsLeft().contains(sentNow.at(1)));
    EXPECT_TRUE(model->goalsLeft().contains(sentNow.at(2)));
    const Prefs::Goal dateOnly = Prefs::goals().value(sentNow.at(0));
    // Without a count only the date is left in the text, and a goal for the same day says `today`.
    EXPECT_EQ(model->goalStatus(sentNow.at(0), dateOnly).text, u"finish by "_s + day(0) + u" (today)"_s);
}

TEST_F(ProfileModelTest, AReplacedRoundNeverWritesItsResult) {
    const demo::DemoComic& comic = comicWith(3);
    const QString key = QString::number(comic.id);
    setGoals({{key, {day(5), comic.title}}});
    // The first round's reply comes late and says every issue is unread
    // but one; the second round's reply says every issue is read.
    QJsonArray stale, fresh;
    // Of three issues the stale reply marks one as read, which would leave 2; the fresh one marks
    // all, which leaves 0. The two results cannot be mistaken for each other.
    for (int i = 0; i < 3; ++i) {
        stale.append(QJsonObject{{u"chapter_id"_s, i + 1}, {u"read"_s, i == 0}});
        fresh.append(QJsonObject{{u"chapter_id"_s, i + 1}, {u"read"_s, true}});
    }
    HttpReply late = HttpReply::json({{u"issues"_s, stale}});
    late.delayMs = 600;
    // Replies are handed out in the order they were scripted, so the first round gets the late
    // one.
    service->script(u"progress_map"_s, late);
    service->script(u"progress_map"_s, HttpReply::json({{u"issues"_s, fresh}}));
    auto model = makeModel();
    model->shown();
    // The first request has to be at the service before the second round starts, or the second
    // could be given the late reply.
    ASSERT_TRUE(waitUntil([&] { return service->requests(u"progress_map"_s).size() == 1; },
                          "the first round's request at the service"));
    model->bumpTick(); // the Profile tab chosen again while the first waits
    EXPECT_TRUE(waitUntil([&] { return model->goalsLeft().contains(key); }, "the second round's counts"));
    // The fallback of -1 tells a missing count from a count of zero.
    EXPECT_EQ(model->goalsLeft().value(key, -1), 0);
    // The late reply arrives, and is dropped: the first round then ends too.
    EXPECT_TRUE(waitUntil([&] { return model->goalRoundsRunning() == 0; }, "the late reply"));
    // The check that matters: only now has the late reply come in, and a round that wrote it would
    // have changed the 0 to 2.
    EXPECT_EQ(model->goalsLeft().value(key, -1), 0);
    EXPECT_EQ(model->goalStatus(key, Prefs::goals().value(key)).kind, ReadingGoals::Status::Kind::reached);
}

TEST_F(ProfileModelTest, RoundsRestartWhenTheKeyChanges) {
    const auto& comics = service->catalog().comics();
    setGoals({{QString::number(comics.at(0).id), {day(5), comics.at(0).title}}});
    auto model = makeModel();
    model->shown();
    settle(*model, 1);
    EXPECT_EQ(model->goalRounds(), 1);
    model->shown(); // shown again: nothing by itself
    // A round that must not start cannot be waited for, so the pending events are handled first
    // and the number compared afterwards.
    drainEvents();
    EXPECT_EQ(model->goalRounds(), 1);

    // A goal set on a comic's page.
    setGoals({{QString::number(comics.at(0).id), {day(5), comics.at(0).title}},
              {QString::number(comics.at(1).id), {day(6), comics.at(1).title}}});
    // Nothing was called on the model: the stored goals changed, and that alone starts the next
    // round.
    settle(*model, 2);
    EXPECT_EQ(model->goalRounds(), 2);
    // The user signs in.
    signIn();
    settle(*model, 3);
    EXPECT_EQ(model->goalRounds(), 3);
    // The user's number is part of the key, which is why signing in starts a round. The bars on
    // both sides keep 1 from matching inside 12.
    EXPECT_TRUE(model->goalsTaskKey().contains(u'|' + QString::number(service->demoUserId()) + u'|'));
    // The app asks every screen to reload; the Profile tab is selected again.
    Q_EMIT shell.refreshRequested();
    settle(*model, 4);
    shell.selected = true;
    Q_EMIT shell.tabChanged();
    settle(*model, 5);
    // Only the refresh and the tab raise the tick. The new goal and the sign-in start their rounds
    // without it, so five rounds stand against two ticks.
    EXPECT_EQ(model->tick(), 2);
    // Another tab selected: nothing.
    shell.selected = false;
    Q_EMIT shell.tabChanged();
    drainEvents();
    EXPECT_EQ(model->goalRounds(), 5);
}

TEST_F(ProfileModelTest, RemovingAGoal) {
    const auto& comics = service->catalog().comics();
    const QString gone = QString::number(comics.at(0).id);
    const QString kept = QString::number(comics.at(1).id);
    setGoals({{gone, {day(5), comics.at(0).title}}, {kept, {day(6), comics.at(1).title}}});
    auto model = makeModel();
    model->shown();
    settle(*model, 1);
    ASSERT_TRUE(model->goalsLeft().contains(gone));
    const int before = model->goalRounds();
    const qint64 tick = model->tick();
    // Empties the record, so the last check sees only the requests made after the removal.
    service->clearRequests();
    model->removeGoal(gone);
    EXPECT_FALSE(Prefs::goals().contains(gone));
    EXPECT_TRUE(Prefs::goals().contains(kept));
    EXPECT_FALSE(model->goalsLeft().contains(gone)); // at once
    EXPECT_EQ(shell.reschedules, 1);
    // The tick is what starts the new round.
    EXPECT_EQ(model->tick(), tick + 1);
    EXPECT_EQ(shell.lastToast(), u"Reading goal removed"_s);
    EXPECT_FALSE(shell.toasts.last().isError);
    // Waits for the round the removal started, one more than before.
    settle(*model, before + 1);
    EXPECT_EQ(goalRequestComics(), QStringList{kept}); // the rest counted again
}

TEST_F(ProfileModelTest, OpeningAGoal) {
    setGoals({{u"42"_s, {day(1), u"Harbour Lights"_s}}, {u"x1"_s, {day(1), u"Broken"_s}}});
    auto model = makeModel();
    model->openGoal(u"42"_s);
    // A key that is not a number opens nothing, so the list below holds a single comic.
    model->openGoal(u"x1"_s);
    ASSERT_EQ(shell.comics.size(), 1);
    EXPECT_EQ(shell.comics.first().id, 42);
    EXPECT_EQ(shell.comics.first().title, u"Harbour Lights"_s);
    // A goal stores a title and a date but no cover, so the comic is opened without one.
    EXPECT_TRUE(shell.comics.first().cover.isEmpty());
}

TEST_F(ProfileModelTest, AlertsAskFirstAndStoreTheAnswer) {
    signIn();
    auto model = makeModel();
    // Granted.
    model->setAlerts(true);
    // Even a permission granted at once comes back through a coroutine, so the test waits for the
    // rescheduling and does not read the setting straight away.
    EXPECT_TRUE(waitUntil([&] { return shell.reschedules == 1; }, "the granted answer"));
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kAlerts));
    EXPECT_TRUE(model->alertsIsOn());
    EXPECT_EQ(shell.reschedules, 1);
    EXPECT_EQ(shell.lastToast(), u"New issue alerts turned on"_s);
    // Off needs no question.
    model->setAlerts(false);
    // Turning off takes effect within the call, so there is no wait here, and the number of
    // questions stays at one.
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kAlerts));
    EXPECT_EQ(shell.permissionsAsked, 1);
    EXPECT_EQ(shell.reschedules, 2);
    EXPECT_EQ(shell.lastToast(), u"New issue alerts turned off"_s);

    // Refused, while the answer is pending nothing is stored.
    shell.pending = true;
    shell.allow = false;
    model->setAlerts(true);
    // Gives the model a chance to store something too early; the setting and the number of
    // reschedules must still be the old ones.
    drainEvents();
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kAlerts));
    EXPECT_EQ(shell.reschedules, 2);
    shell.answer(false);
    // A refusal reschedules the checks too, which makes the third count the sign that the answer
    // was handled.
    EXPECT_TRUE(waitUntil([&] { return shell.reschedules == 3; }, "the refused answer"));
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kAlerts));
    EXPECT_EQ(shell.reschedules, 3);
    // A reference into the shell's list, so no toast may be added while it is in use.
    const auto& blocked = shell.toasts.last();
    EXPECT_EQ(blocked.text, ProfileModel::notificationsBlockedText());
    EXPECT_TRUE(blocked.isError);
    EXPECT_EQ(blocked.actionTitle, u"Open Settings"_s);
    // Checked before the call, because calling an empty std::function throws.
    ASSERT_TRUE(blocked.action);
    blocked.action();
    EXPECT_EQ(shell.notificationSettingsOpened, 1);

    // A desktop without a settings page we know: the text alone.
    shell.settingsPage = false;
    // The earlier refusal is still in the list, so the wait goes by the number of toasts and not
    // by the last text. The shell still refuses, now without a delay.
    const qsizetype toastsBefore = shell.toasts.size();
    model->setAlerts(true);
    ASSERT_TRUE(waitUntil([&] { return shell.toasts.size() > toastsBefore; }, "the second refusal"));
    EXPECT_TRUE(shell.toasts.last().actionTitle.isEmpty());
    EXPECT_TRUE(shell.toasts.last().isError);
}

TEST_F(ProfileModelTest, AlertsShowOffWhileSignedOut) {
    BoundSettings::set(BoundSettings::kAlerts, true);
    auto model = makeModel();
    // The stored setting is on, yet the switch shows off because nobody is signed in. Signing in
    // brings it back without another write.
    EXPECT_FALSE(model->alertsIsOn());
    signIn();
    EXPECT_TRUE(model->alertsIsOn());
}

TEST_F(ProfileModelTest, AnAnswerAfterThePageWentStillStoresIt) {
    signIn();
    shell.pending = true;
    auto model = makeModel();
    model->setAlerts(true);
    // The question must be under way before the model goes, or there would be no answer left to
    // come late.
    EXPECT_TRUE(waitUntil([&] { return shell.permissionsAsked == 1; }, "the question"));
    // The waiting coroutine outlives the model here. It finishes with the shell and the stored
    // settings, which do not belong to the model.
    model.reset();
    shell.answer(true);
    EXPECT_TRUE(waitUntil([&] { return shell.reschedules == 1; }, "the late answer"));
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kAlerts));
    EXPECT_EQ(shell.lastToast(), u"New issue alerts turned on"_s);
}

TEST_F(ProfileModelTest, CommutePacksAlsoSignedOut) {
    auto model = makeModel();
    model->setCommutePacks(true);
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kCommute));
    EXPECT_EQ(shell.lastToast(), u"Commute packs on. Downloads happen on Wi-Fi or Ethernet."_s);
    model->setCommutePacks(false);
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kCommute));
    EXPECT_EQ(shell.lastToast(), u"Commute packs off."_s);
    // One reschedule for each flip, off as well as on, and no permission is asked either way.
    EXPECT_EQ(shell.reschedules, 2);
    EXPECT_EQ(shell.permissionsAsked, 0);
}

TEST_F(ProfileModelTest, StorageFiguresComeFromTheFolders) {
    storeIssue(101, 3, 1000);
    storeIssue(102, 2, 500);
    QDir().mkpath(downloads->directory() + u"/103.part"_s); // a download under way does not count
    cachePicture(u"https://example.org/a.jpg"_s, 4000);
    cachePicture(u"https://example.org/b.jpg"_s, 6000);
    auto model = makeModel();
    // Making the model does not read the folders; the figures stay at zero until they are
    // refreshed.
    EXPECT_EQ(model->sizes(), StorageSizes{}); // zero until measured
    run(model->refreshSizes());
    EXPECT_EQ(model->sizes().downloadCount, 2);
    // Exact, because the two pictures of 4000 and 6000 bytes are the only files there.
    EXPECT_EQ(model->sizes().cacheBytes, 10000);
    // The pages alone come to 3 × 1000 + 2 × 500 = 4000 bytes. The manifests add some more, so
    // this is a lower limit and the next line checks the exact sum.
    EXPECT_GE(model->sizes().downloadBytes, 4000);
    EXPECT_EQ(model->sizes().downloadBytes, folderSize(downloads->directory()));
}

TEST_F(ProfileModelTest, StorageSummaryTexts) {
    StorageSizes sizes;
    EXPECT_EQ(storageSummary(sizes),
              u"0 downloaded issues · "_s + formatBytes(0) + u" · picture cache "_s + formatBytes(0));
    // One issue takes the singular; 0 and 2 take the plural.
    sizes.downloadCount = 1;
    EXPECT_TRUE(storageSummary(sizes).startsWith(u"1 downloaded issue · "_s));
    sizes.downloadCount = 2;
    EXPECT_TRUE(storageSummary(sizes).startsWith(u"2 downloaded issues · "_s));
    // Units of 1000 with one decimal. The expected text comes from QLocale as well, so the test
    // holds where another decimal mark is used.
    EXPECT_EQ(formatBytes(12'400'000), QLocale().formattedDataSize(12'400'000, 1, QLocale::DataSizeSIFormat));
}

TEST_F(ProfileModelTest, ClearingThePictureCache) {
    const QString picture = cachePicture(u"https://example.org/a.jpg"_s, 5000);
    // Clearing has to empty the decoded pages in memory along with the files, so one entry is put
    // there first.
    PageImages::cache().insert(u"decoded"_s, new PageImages::Entry{QImage(4, 4, QImage::Format_RGB32), {}},
                               64);
    auto model = makeModel();
    run(model->refreshSizes());
    EXPECT_EQ(model->sizes().cacheBytes, 5000);
    run(model->clearPictureCache());
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(PageImages::cache().count(), 0);
    EXPECT_EQ(shell.lastToast(), u"Picture cache cleared"_s);
    EXPECT_FALSE(shell.toasts.last().isError);
    // The model measures again by itself after clearing, and that may end later than the clearing,
    // hence the wait.
    EXPECT_TRUE(waitUntil([&] { return model->sizes().cacheBytes == 0; }, "the cache measured again"));
    EXPECT_EQ(model->sizes().cacheBytes, 0); // without opening the page again
}

TEST_F(ProfileModelTest, APictureThatStaysIsNotReportedAsCleared) {
    const QString picture = cachePicture(u"https://example.org/a.jpg"_s, 5000);
    cachePicture(u"https://example.org/b.jpg"_s, 3000);
    UndeletableFile stays(picture);
    // Keeping a file from being deleted depends on the system and the rights of the user, so the
    // test is skipped where it cannot be done.
    if (!stays.armed)
        GTEST_SKIP() << "no way to keep a file from being deleted here";
    auto model = makeModel();
    run(model->clearPictureCache());
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(shell.toasts.last().isError);
    EXPECT_NE(shell.lastToast(), u"Picture cache cleared"_s);
    // Of 8000 bytes 5000 are left: the picture that could go is gone although the other one
    // failed, and the figure shows what is really on the disk.
    EXPECT_TRUE(waitUntil([&] { return model->sizes().cacheBytes == 5000; }, "the cache measured again"));
    EXPECT_EQ(model->sizes().cacheBytes, 5000); // what is left
}

TEST_F(ProfileModelTest, RemovingAllDownloads) {
    storeIssue(101);
    storeIssue(102);
    auto model = makeModel();
    model->shown();
    // shown() starts the first measuring in the background. Both issues must be counted before the
    // removal, or a later zero would prove nothing.
    EXPECT_TRUE(waitUntil([&] { return model->sizes().downloadCount == 2; }, "the downloads counted"));
    ASSERT_EQ(model->sizes().downloadCount, 2);
    model->removeAllDownloads();
    EXPECT_EQ(shell.lastToast(), u"All downloads removed"_s);
    // The store is empty as soon as the call returns; only the model's figures follow later.
    EXPECT_EQ(downloads->count(), 0);
    // The version change measures again.
    EXPECT_TRUE(waitUntil([&] { return model->sizes().downloadCount == 0; }, "the downloads counted again"));
    EXPECT_EQ(model->sizes().downloadCount, 0);
}

TEST_F(ProfileModelTest, ADownloadThatStaysIsNotReportedAsRemoved) {
    storeIssue(101);
    storeIssue(102);
    // The issue cannot be set aside or emptied: one of its pages is held.
    UndeletableFile held(downloads->issueFolder(102) + u'/' + Downloads::pageFileName(1));
    if (!held.armed)
        GTEST_SKIP() << "no way to keep a file from being deleted here";
    auto model = makeModel();
    model->removeAllDownloads();
    EXPECT_TRUE(shell.toasts.last().isError);
    EXPECT_EQ(shell.lastToast(), u"Some downloads could not be removed."_s);
    // The issue that could be removed is gone, so one failure does not stop the others.
    EXPECT_FALSE(downloads->isDownloaded(101));
}

TEST_F(ProfileModelTest, SigningOut) {
    struct Case {
        // `toast` is only the beginning of the text, since a failure adds its reason after the
        // colon.
        bool reachable;
        bool reportFailure;
        const char* toast;
        bool isError;
    };
    const Case cases[] = {
        {true, true, "Signed out", false},
        {false, true, "Sign out failed: ", true},
        {false, false, "Signed out", false}, // the settings window's way
    };
    for (const Case& c : cases) {
        // The case before signed the user out, so each one starts with a new sign-in.
        signIn();
        ASSERT_TRUE(api->user());
        if (!c.reachable)
            service->fault(u"logout"_s, Fault::serverError());
        auto model = makeModel();
        run(model->signOut(c.reportFailure));
        // Holds in all three cases: the user is signed out here even when the service could not be
        // told. `reportFailure` changes only the toast.
        EXPECT_FALSE(api->user()) << c.toast;
        EXPECT_TRUE(shell.lastToast().startsWith(QString::fromUtf8(c.toast)))
            << shell.lastToast().toStdString();
        EXPECT_EQ(shell.toasts.last().isError, c.isError);
        // The fault was set without a number of uses, so it is taken away before the next case.
        service->clearFaults();
    }
}

TEST_F(ProfileModelTest, SigningOutKeepsWhatThisComputerHolds) {
    signIn();
    Prefs::addReadingTime(300, QDateTime::currentDateTime());
    setGoals({{u"5"_s, {day(2), u"Kept"_s}}});
    auto model = makeModel();
    run(model->signOut());
    // The reading time and the goals belong to this computer and not to the session, so signing
    // out leaves both.
    EXPECT_EQ(Prefs::readSeconds(QDateTime::currentDateTime()), 300);
    EXPECT_TRUE(Prefs::goals().contains(u"5"_s));
}

TEST_F(ProfileModelTest, ClearingTheLocalHistory) {
    LocalHistory::Entry entry;
    // The same number is used for the history entry, the read mark and the goal, so the test shows
    // that only the history of comic 41 goes and its goal stays.
    entry.id = 41;
    entry.chapterId = 900;
    LocalHistory::save({entry}, *api);
    HistoryStore::shared().setValue(Prefs::userPrefix(*api), u"read_41"_s, "900");
    Prefs::addReadingTime(300, QDateTime::currentDateTime());
    setGoals({{u"41"_s, {day(2), u"Kept"_s}}});
    auto model = makeModel();
    model->shown();
    settle(*model, 1);
    const int rounds = model->goalRounds();
    model->clearLocalHistory();
    EXPECT_TRUE(LocalHistory::load(*api).isEmpty());
    EXPECT_TRUE(LocalHistory::readIssues(41, *api).isEmpty());
    EXPECT_EQ(Prefs::readSeconds(QDateTime::currentDateTime()), 300);
    EXPECT_TRUE(Prefs::goals().contains(u"41"_s));
    EXPECT_EQ(shell.lastToast(), u"Local reading history cleared"_s);
    // The shell emits its refresh signal with this tick, and that makes the model start the round
    // awaited below.
    EXPECT_EQ(shell.refreshTicks, 1);
    settle(*model, rounds + 1);
    EXPECT_EQ(model->goalRounds(), rounds + 1); // the goals are counted again
}

TEST_F(ProfileModelTest, AccountTexts) {
    auto model = makeModel();
    EXPECT_EQ(model->initial(), u"?"_s);
    // The name is trimmed at both ends before its first character is taken and put in capitals. A
    // number as the name reads as text, 42 giving the initial 4, and a missing email is an empty
    // text.
    const std::pair<QJsonObject, std::array<const char*, 3>> cases[] = {
        {{{u"id"_s, 1}, {u"name"_s, u" \tzoë\t "_s}, {u"email"_s, u"z@x"_s}}, {"Z", "zoë", "z@x"}},
        {{{u"id"_s, 1}, {u"name"_s, u""_s}}, {"?", "", ""}},
        {{{u"id"_s, 1}, {u"name"_s, u"\U0001D4D0lpha"_s}}, {"\U0001D4D0", "\U0001D4D0lpha", ""}},
        {{{u"id"_s, 1}, {u"name"_s, 42}}, {"4", "42", ""}},
    };
    for (const auto& [user, expected] : cases) {
        // Sets the user directly, without the service, so that names it might not accept can be
        // tried.
        api->setUser(user);
        // The third name starts with a character that takes two QChars, so the initial has to keep
        // both; one half alone would not match.
        EXPECT_EQ(model->initial(), QString::fromUtf8(expected[0]));
        EXPECT_EQ(model->name(), QString::fromUtf8(expected[1]));
        EXPECT_EQ(model->email(), QString::fromUtf8(expected[2]));
    }
}
