// The local reading history: per-user keys, the caps, read sets, and the
// queue of unsent positions against the in-process demo service; its own
// files, the move out of the settings file, and writes that fail midway.
#include "service/LocalHistory.h"
#include "../support/DemoFixture.h"
#include "../support/LogCapture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "StoredSettings.h"
#include "service/HistoryStore.h"
#include "service/Prefs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::HttpReply;

namespace {

// Builds an issue from the fields of a reply. The number label is the issue id as text, so issue
// 3001 has the label "3001". What extra holds goes in last and replaces a field of the same name.
ChapterPages issue(qint64 comicId, qint64 issueId, int pages, const QJsonObject& extra = {}) {
    QJsonObject o{{u"id"_s, issueId},
                  {u"comic_id"_s, comicId},
                  {u"comic_title"_s, QString(u"Comic "_s + QString::number(comicId))},
                  {u"cover"_s, QString(u"https://x/c"_s + QString::number(comicId) + u".jpg"_s)},
                  {u"number_label"_s, QString::number(issueId)}};
    QJsonArray list;
    for (int i = 1; i <= pages; ++i)
        list.append(QString(u"https://x/p"_s + QString::number(i) + u".jpg"_s));
    o.insert(u"pages"_s, list);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return ChapterPages::fromJson(o);
}

HistoryStore& store() {
    return HistoryStore::shared();
}

// The stored queue of unsent positions: a JSON object from issue id, as text, to page. An absent
// or unreadable value gives an empty map, so isEmpty() does not tell a missing queue from an empty
// one. QVariant compares numbers by value, so a plain 5 in a test equals the number read back.
QVariantMap pending(const QString& prefix) {
    return QJsonDocument::fromJson(store().value(prefix, u"pending"_s).value_or(QByteArray()))
        .object()
        .toVariantMap();
}

void setPending(const QString& prefix, const QVariantMap& queue) {
    store().setValue(prefix, u"pending"_s, QJsonDocument(QJsonObject::fromVariantMap(queue)).toJson());
}

// Looks at the file itself, past the store's memory. A file that cannot be opened gives "(none)",
// which tells it apart from an empty one.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"(none)"_s;
}

// The stored form of a read set: idText(1, 3) gives "1,2,3". The first id counts as the oldest
// when the cap has to drop one.
QString idText(int from, int to) {
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids.append(QString::number(i));
    return ids.join(u',');
}

// The shared store lives on from one test to the next, so TearDown has to empty it: a list or
// queue left behind would be read as the history of the next test's guest.
class LocalHistoryTest : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        // Answers every position, or closes the connection without a word
        // while the service is "down" (also for Qt's own resend); tests
        // script other failures in front of it.
        service->addAction(u"progress"_s, [this](demo::ActionContext&) {
            HttpReply reply = HttpReply::json({{u"ok"_s, true}});
            reply.drop = serviceDown;
            return reply;
        });
    }
    void TearDown() override {
        QSettings().clear();
        store().removeAll();
    }

    // Signs in a fresh demo account; returns its key prefix.
    QString signIn(const QString& email = u"reader@example.test"_s) {
        // The account is added only when the service does not know it yet. A second call with the
        // same e-mail signs in to the same account and gives the same prefix, which the tests that
        // queue, sign out and sign in again depend on.
        if (!service->checkPassword(email, u"secret-pass"_s))
            service->addAccount(u"Reader"_s, email, u"secret-pass"_s);
        run(api->login(email, u"secret-pass"_s));
        EXPECT_TRUE(api->user().has_value());
        return Prefs::userPrefix(*api);
    }

    QList<demo::RecordedRequest> progressSent() const { return service->requests(u"progress"_s); }

    bool serviceDown = false;
};

} // namespace

// The prefix is "reading_" plus the user's id, or "guest" when nobody is signed in. Each switch of
// user below must change which list load() sees, without mixing their entries.
TEST_F(LocalHistoryTest, KeysBelongToTheSignedInUser) {
    EXPECT_EQ(Prefs::userPrefix(*api), u"reading_guest"_s);
    LocalHistory::recordProgress(issue(1, 10, 20), 3, *api);
    EXPECT_TRUE(store().value(u"reading_guest"_s, u"recent"_s).has_value());
    EXPECT_EQ(LocalHistory::load(*api).size(), 1);
    EXPECT_TRUE(progressSent().isEmpty()); // signed out: nothing sent

    api->setUser(QJsonObject{{u"id"_s, 42}});
    EXPECT_EQ(Prefs::userPrefix(*api), u"reading_42"_s);
    EXPECT_TRUE(LocalHistory::load(*api).isEmpty());
    LocalHistory::save({LocalHistory::Entry{.id = 2, .title = u"Other"_s}}, *api);
    EXPECT_EQ(LocalHistory::load(*api).size(), 1);

    api->setUser(std::nullopt);
    ASSERT_EQ(LocalHistory::load(*api).size(), 1);
    EXPECT_EQ(LocalHistory::load(*api).first().id, 1);

    // A user without an id gets the number 0, not the guest's prefix, so the two do not share a
    // list. An id sent as the text "42" counts as the number 42 and finds comic 2, stored above.
    api->setUser(QJsonObject{{u"name"_s, u"no id"_s}});
    EXPECT_EQ(Prefs::userPrefix(*api), u"reading_0"_s);
    api->setUser(QJsonObject{{u"id"_s, u"42"_s}});
    EXPECT_EQ(LocalHistory::load(*api).first().id, 2);

    // Each user has a folder of their own.
    store().waitForWrites();
    // New values are held in memory first, so these files are only sure to be there after the wait
    // above.
    EXPECT_TRUE(QFile::exists(store().filePath(u"reading_guest"_s, u"recent"_s)));
    EXPECT_TRUE(QFile::exists(store().filePath(u"reading_42"_s, u"recent"_s)));
    EXPECT_EQ(store().filePath(u"reading_42"_s, u"recent"_s), store().folder() + u"/reading_42/recent"_s);
}

TEST_F(LocalHistoryTest, NewestFirstOneEntryPerComicAtMostSixty) {
    for (int comic = 1; comic <= 61; ++comic)
        LocalHistory::recordProgress(issue(comic, comic * 100, 10), 1, *api);
    QList<LocalHistory::Entry> entries = LocalHistory::load(*api);
    ASSERT_EQ(entries.size(), 60);
    EXPECT_EQ(entries.first().id, 61);
    EXPECT_EQ(entries.last().id, 2); // the oldest went

    // Comic 30 is already in the full list. Its old entry must be replaced and moved to the front;
    // a second entry beside it would push comic 2 out and list comic 30 twice, which the count
    // below would show.
    LocalHistory::recordProgress(issue(30, 3001, 12), 7, *api);
    entries = LocalHistory::load(*api);
    ASSERT_EQ(entries.size(), 60);
    EXPECT_EQ(entries.first().id, 30);
    EXPECT_EQ(entries.first().chapterId, 3001);
    EXPECT_EQ(entries.first().pageNo, 7);
    EXPECT_EQ(entries.first().pageCount, 12);
    EXPECT_EQ(entries.first().title, u"Comic 30"_s);
    EXPECT_EQ(entries.first().issueLabel, u"3001"_s);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.id == 30; }), 1);
    EXPECT_NEAR(entries.first().updatedAt, double(QDateTime::currentMSecsSinceEpoch()), 60'000);
    EXPECT_EQ(LocalHistory::entry(30, *api)->chapterId, 3001);
    EXPECT_EQ(LocalHistory::entry(1, *api), std::nullopt);

    // No wait comes before the reload, so changes still in memory must reach the files as part of
    // it. Equal entries afterwards also show that the fields survive being written and read back.
    store().reloadFromDisk();
    EXPECT_EQ(LocalHistory::load(*api), entries);
}

TEST_F(LocalHistoryTest, RatingFromTheReplyVotesOnlyFromBefore) {
    // The earlier entry has both numbers, so the checks can tell which of them a reply may
    // replace: the rating goes from 3.5 to 4.2, while the votes stay at 99 although the reply says
    // 7.
    LocalHistory::Entry before{.id = 5, .title = u"t"_s, .rating = 3.5, .votes = 99};
    LocalHistory::save({before}, *api);

    LocalHistory::recordProgress(issue(5, 50, 10, {{u"rating"_s, 4.2}, {u"votes"_s, 7}}), 2, *api);
    EXPECT_EQ(LocalHistory::entry(5, *api)->rating, 4.2);
    EXPECT_EQ(LocalHistory::entry(5, *api)->votes, 99);

    LocalHistory::recordProgress(issue(5, 51, 10, {{u"rating"_s, u"n/a"_s}}), 2, *api);
    EXPECT_EQ(LocalHistory::entry(5, *api)->rating, 4.2);

    LocalHistory::recordProgress(issue(6, 60, 10, {{u"votes"_s, 7}}), 1, *api);
    EXPECT_EQ(LocalHistory::entry(6, *api)->rating, std::nullopt);
    EXPECT_EQ(LocalHistory::entry(6, *api)->votes, std::nullopt);
    // The list is stored as one JSON object a line, newest first, so the first line is comic 6 and
    // parses alone.
    const QByteArray firstLine = store().value(u"reading_guest"_s, u"recent"_s)->split('\n').first();
    const QJsonObject stored = QJsonDocument::fromJson(firstLine).object();
    EXPECT_EQ(stored.value(u"id"_s), 6);
    EXPECT_FALSE(stored.contains(u"rating"_s)); // left out, not null
    EXPECT_FALSE(stored.contains(u"votes"_s));
}

TEST_F(LocalHistoryTest, LastPageMarksTheIssueRead) {
    // An issue counts as read once the page reaches the page count: 19 of 20 does not, 20 of 20
    // does, and so does 25 of 20. An issue with 0 pages would pass a bare comparison at page 1, so
    // it needs a rule of its own.
    LocalHistory::recordProgress(issue(7, 70, 20), 19, *api);
    EXPECT_TRUE(LocalHistory::readIssues(7, *api).isEmpty());
    LocalHistory::recordProgress(issue(7, 70, 20), 20, *api);
    LocalHistory::recordProgress(issue(7, 71, 20), 25, *api);
    LocalHistory::recordProgress(issue(7, 72, 0), 1, *api); // no pages: never read
    EXPECT_EQ(LocalHistory::readIssues(7, *api), (QSet<qint64>{70, 71}));
    LocalHistory::recordProgress(issue(7, 70, 20), 20, *api);
    // The raw text is counted, since the set from readIssues() would hide a second "70" added by
    // finishing the issue again.
    EXPECT_EQ(store().value(u"reading_guest"_s, u"read_7"_s)->split(',').size(), 2);

    // Empty and unreadable parts are skipped one by one, "+3" reads as 3, and the second 7 adds
    // nothing, which leaves 5, 7, 9 and 3.
    store().setValue(u"reading_guest"_s, u"read_8"_s, "5,,7,x,9,+3,7");
    EXPECT_EQ(LocalHistory::readIssues(8, *api), (QSet<qint64>{5, 7, 9, 3}));
    store().setValue(u"reading_guest"_s, u"read_9"_s, "\xff\xfe{");
    EXPECT_TRUE(LocalHistory::readIssues(9, *api).isEmpty());

    store().reloadFromDisk();
    EXPECT_EQ(LocalHistory::readIssues(7, *api), (QSet<qint64>{70, 71}));
}

TEST_F(LocalHistoryTest, FullReadSetKeepsTheIssueJustFinished) {
    // A read set holds at most 2000 ids, and this one is full. The new id must push out the first;
    // dropping from the other end, or refusing the new id, would lose the issue just read.
    store().setValue(u"reading_guest"_s, u"read_3"_s, idText(1, 2000).toUtf8());
    LocalHistory::recordProgress(issue(3, 5000, 4), 4, *api);
    const QSet<qint64> read = LocalHistory::readIssues(3, *api);
    EXPECT_EQ(read.size(), 2000);
    EXPECT_TRUE(read.contains(5000));
    EXPECT_FALSE(read.contains(1)); // the oldest made room
    EXPECT_TRUE(read.contains(2));
}

TEST_F(LocalHistoryTest, OneBadStoredEntryDoesNotEraseTheRest) {
    // Only entries 1 and 6 are usable. Entry 1 has an extra key, which is ignored. Entry 2 lacks
    // pageCount, entry 3 has its page as text, entry 4 its rating as text, entry 5.5 has no whole
    // id, and "junk" is no object. In entry 6 the null rating counts as absent, so the entry
    // stays.
    store().setValue(u"reading_guest"_s, u"recent"_s,
                     QByteArray(R"([{"id": 1, "title": "a", "cover": "", "chapterId": 10, "issueLabel": "1",
                                         "pageNo": 2, "pageCount": 20, "updatedAt": 1.5, "extra": true},
                                        {"id": 2, "title": "b", "cover": "", "chapterId": 20, "issueLabel": "1",
                                         "pageNo": 2, "updatedAt": 1},
                                        {"id": 3, "title": "c", "cover": "", "chapterId": 30, "issueLabel": "1",
                                         "pageNo": "2", "pageCount": 20, "updatedAt": 1},
                                        {"id": 4, "title": "d", "cover": "", "chapterId": 40, "issueLabel": "1",
                                         "pageNo": 2, "pageCount": 20, "updatedAt": 1, "rating": "4"},
                                        {"id": 5.5, "title": "e", "cover": "", "chapterId": 50, "issueLabel": "1",
                                         "pageNo": 2, "pageCount": 20, "updatedAt": 1},
                                        "junk",
                                        {"id": 6, "title": "f", "cover": "", "chapterId": 60, "issueLabel": "1",
                                         "pageNo": 2, "pageCount": 20, "updatedAt": 1, "rating": null, "votes": 3}])"));
    QList<LocalHistory::Entry> entries = LocalHistory::load(*api);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(entries[0].updatedAt, 1.5);
    EXPECT_EQ(entries[1].id, 6);
    EXPECT_EQ(entries[1].rating, std::nullopt);
    EXPECT_EQ(entries[1].votes, 3);

    LocalHistory::recordProgress(issue(9, 90, 5), 1, *api);
    entries = LocalHistory::load(*api);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].id, 1);

    for (const QByteArray& wrong : {QByteArray("[not json"), QByteArray(R"({"a": 1})"), QByteArray("7"),
                                    QByteArray(R"({"id": 1})"), QByteArray()}) {
        store().setValue(u"reading_guest"_s, u"recent"_s, wrong);
        EXPECT_TRUE(LocalHistory::load(*api).isEmpty()) << wrong.constData();
    }
}

// Damage inside one stored entry, as a torn edit or a tampered file leaves
// it: the entries around it are still read, and the next saved position
// lands after the damaged value was set aside.
TEST_F(LocalHistoryTest, OneDamagedEntryStaysInItsOwnLine) {
    const QString user = u"reading_guest"_s;
    const auto stored = [](qint64 id) {
        return LocalHistory::Entry{
            .id = id, .title = u"t"_s, .chapterId = id * 10, .pageNo = 2, .pageCount = 9};
    };
    // Entries are stored a line each, so cut, just past the first line break, is where the damaged
    // line goes in between comics 1 and 3. Finding comic 3 shows that reading goes on after the
    // damage.
    const QByteArray around = LocalHistory::encodeEntries({stored(1), stored(3)});
    const qsizetype cut = around.indexOf('\n') + 1;
    // A title without its closing quote, a very long line of brackets, and a line that breaks off
    // inside a key.
    const QByteArray damaged[] = {
        R"({"id": 2, "title": "b, "cover": "", "chapterId": 20, "issueLabel": "1", "pageNo": 2, "pageCount": 9, "updatedAt": 1})",
        R"({"id": 2, "title": ")" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}",
        R"({"id": 2, "title": "b", "cov)",
    };
    for (const QByteArray& line : damaged) {
        const QByteArray bytes = around.left(cut) + line + '\n' + around.mid(cut);
        // Drops the list and the copy kept aside in the round before, so the check at the end of
        // the loop can only find this round's bytes.
        store().removeUser(user);
        store().setValue(user, u"recent"_s, bytes);
        QList<LocalHistory::Entry> entries = LocalHistory::load(*api);
        ASSERT_EQ(entries.size(), 2) << line.left(40).constData();
        EXPECT_EQ(entries[0].id, 1);
        EXPECT_EQ(entries[1].id, 3);

        LocalHistory::recordProgress(issue(9, 90, 5), 1, *api);
        // The second save meets a list that is whole again and must not set it aside: that would
        // put the repaired list over the damaged bytes. Page 2 below shows that this save landed
        // too.
        LocalHistory::recordProgress(issue(9, 90, 5), 2, *api);
        store().reloadFromDisk();
        entries = LocalHistory::load(*api);
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries[0].pageNo, 2);
        EXPECT_EQ(entries[1].id, 1);
        // The damaged value itself is kept, as it was before the first write.
        EXPECT_EQ(store().value(user, u"recent.unreadable"_s), bytes);
    }
}

// A whole stored list that cannot be read (the form older versions wrote,
// one JSON array) is kept aside, and new positions are saved again.
TEST_F(LocalHistoryTest, AnUnreadableStoredListIsSetAsideOnce) {
    const QString user = u"reading_guest"_s;
    // Comic 1 is whole, but the title of comic 2 has no closing quote. As the list is one array, a
    // single fault makes all of it unreadable, which the form with one entry a line avoids.
    const QByteArray broken = R"([{"id": 1, "title": "a", "cover": "", "chapterId": 10, "issueLabel": "1",
                                   "pageNo": 2, "pageCount": 20, "updatedAt": 1},
                                  {"id": 2, "title": "b, "cover": "", "chapterId": 20}])";
    store().setValue(user, u"recent"_s, broken);
    EXPECT_TRUE(LocalHistory::load(*api).isEmpty());
    EXPECT_EQ(store().value(user, u"recent.unreadable"_s), std::nullopt) << "reading alone moves nothing";

    {
        const LogCapture log;
        LocalHistory::recordProgress(issue(4, 40, 8), 3, *api);
        LocalHistory::recordProgress(issue(5, 50, 8), 3, *api);
        // Two saves, one warning: the first finds the broken list and moves it aside, the second
        // finds the list the first one wrote.
        EXPECT_EQ(log.texts(u"ludora.history"_s, QtWarningMsg).size(), 1) << log.all().toStdString();
    }
    store().reloadFromDisk();
    ASSERT_EQ(LocalHistory::load(*api).size(), 2);
    EXPECT_EQ(store().value(user, u"recent.unreadable"_s), broken);

    // A readable old list is read as it stands and set aside nowhere.
    const QByteArray old = QJsonDocument(QJsonArray{LocalHistory::Entry{.id = 6, .title = u"x"_s}.toJson()})
                               .toJson(QJsonDocument::Compact);
    store().removeUser(user);
    store().setValue(user, u"recent"_s, old);
    ASSERT_EQ(LocalHistory::load(*api).size(), 1);
    LocalHistory::recordProgress(issue(4, 40, 8), 3, *api);
    EXPECT_EQ(LocalHistory::load(*api).size(), 2);
    EXPECT_EQ(store().value(user, u"recent.unreadable"_s), std::nullopt);

    // Clearing the history takes the kept copy with it.
    store().setValue(user, u"recent.unreadable"_s, broken);
    // The planted copy must be on disk before the clear; otherwise only a change in memory might
    // be dropped, and the removal of the file would go untested.
    store().waitForWrites();
    LocalHistory::clearLocal(*api);
    store().reloadFromDisk();
    EXPECT_EQ(store().value(user, u"recent.unreadable"_s), std::nullopt);
}

// Only a regular file of a history's size is read: a link (to /dev/zero it
// would grow the process for ever), a FIFO (it would block the start) or a
// file far too large is set aside unread, and the history starts afresh.
TEST_F(LocalHistoryTest, OnlyRegularFilesOfAHistorysSizeAreRead) {
    const QString user = u"reading_guest"_s;
    const QString path = store().filePath(user, u"recent"_s);
    const QString aside = path + u".unreadable"_s;
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool(const QFileInfo&)> isTheOne;
    };
    const Case cases[] = {
        {"a link to a device", [&] { ASSERT_TRUE(QFile::link(u"/dev/null"_s, path)); },
         [](const QFileInfo& f) { return f.isSymLink() && f.symLinkTarget() == u"/dev/null"_s; }},
        {"a FIFO nobody writes to",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         [](const QFileInfo& f) { return !f.isFile() && !f.isSymLink() && f.exists(); }},
        {"far larger than any history",
         [&] {
             QFile big(path);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             ASSERT_TRUE(big.resize(HistoryStore::kMaxFileBytes + 1)); // sparse: no disk used
         },
         [](const QFileInfo& f) { return f.isFile() && f.size() == HistoryStore::kMaxFileBytes + 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the round before left aside and empties the store's memory, so value()
        // below has to go to the file. The user's folder is then made again, since make() needs it
        // in place.
        store().removeAll();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        c.make();
        const LogCapture log;

        // Should the read block on the FIFO, a writer that comes and goes
        // lets it end, so the case fails instead of hanging.
        std::mutex lock;
        std::condition_variable done;
        bool read = false;
        std::thread watchdog([&] {
            std::unique_lock hold(lock);
            // The predicate is checked under the lock before the wait starts, so a read that has
            // already ended is still noticed and the thread does not sit out the ten seconds.
            if (done.wait_for(hold, std::chrono::seconds(10), [&] { return read; }))
                return;
            // Opening the FIFO for writing releases a reader that waits for a writer, and closing
            // it gives that reader the end of the file. O_NONBLOCK makes the open fail at once
            // when nobody reads, so this thread cannot get stuck in turn.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        const std::optional<QByteArray> value = store().value(user, u"recent"_s);
        {
            std::lock_guard hold(lock);
            read = true;
        }
        done.notify_all();
        // No ASSERT may stand between the start of the thread and this join: it would return from
        // the test early and destroy a thread that is still joinable, which ends the whole
        // program.
        watchdog.join();

        EXPECT_FALSE(value.has_value()) << value.value_or(QByteArray()).size() << " bytes read";
        const QStringList warnings = log.texts(u"ludora.history"_s, QtWarningMsg);
        ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
        EXPECT_TRUE(warnings[0].contains(u"reading_guest/recent"_s)) << warnings[0].toStdString();
        EXPECT_TRUE(LocalHistory::load(*api).isEmpty());
        EXPECT_TRUE(c.isTheOne(QFileInfo(aside))) << "kept aside, as it was";
        // exists() follows a link to its target, so the link itself is asked for as well: one
        // whose target is missing would otherwise count as gone.
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink());

        // New positions are saved in a file of their own.
        LocalHistory::recordProgress(issue(4, 40, 8), 3, *api);
        store().reloadFromDisk();
        // Written through the link, the new position would vanish in /dev/null. That it comes back
        // from disk, and that the path is now a regular file, shows that the store made a new one.
        EXPECT_EQ(LocalHistory::load(*api).size(), 1);
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        EXPECT_TRUE(c.isTheOne(QFileInfo(aside)));
    }
    // Clearing the history takes what was kept aside with it.
    LocalHistory::clearLocal(*api);
    store().waitForWrites();
    EXPECT_FALSE(QFileInfo(aside).exists() || QFileInfo(aside).isSymLink());
}

TEST_F(LocalHistoryTest, HistoryAsComicsAndClearing) {
    LocalHistory::save({LocalHistory::Entry{.id = 4,
                                            .title = u"T"_s,
                                            .cover = u"c"_s,
                                            .chapterId = 40,
                                            .issueLabel = u"2"_s,
                                            .pageNo = 3,
                                            .pageCount = 9,
                                            .updatedAt = 5,
                                            .rating = 4.5,
                                            .votes = 10}},
                       *api);
    const QList<Comic> comics = LocalHistory::comics(*api);
    ASSERT_EQ(comics.size(), 1);
    EXPECT_EQ(comics[0].id, 4);
    EXPECT_EQ(comics[0].title, u"T"_s);
    EXPECT_EQ(comics[0].cover, u"c"_s);
    EXPECT_EQ(comics[0].chapterId, 40);
    EXPECT_EQ(comics[0].issueLabel, u"2"_s);
    EXPECT_EQ(comics[0].pageNo, 3);
    EXPECT_EQ(comics[0].pageCount, 9);
    EXPECT_EQ(comics[0].rating, 4.5);
    EXPECT_EQ(comics[0].votes, 10);
    EXPECT_EQ(comics[0].progressText(), u"Issue 2 · Page 3 of 9"_s);

    // User 4's values: one only on disk (never read since the start), one
    // written, one not written yet; and another user's, the guest's.
    for (const char* name : {"recent", "read_1", "read_2"})
        store().setValue(u"reading_4"_s, QString::fromLatin1(name), "1");
    store().setValue(u"reading_42"_s, u"recent"_s, "[]");
    store().setValue(u"reading_guest"_s, u"read_1"_s, "1");
    store().reloadFromDisk();
    // After the reload this read brings read_1 back into memory, while recent and read_2 stay on
    // disk alone. A clear that went only through the values in memory would miss those two.
    store().value(u"reading_4"_s, u"read_1"_s);
    setPending(u"reading_4"_s, {{u"1"_s, 1}});
    QSettings s;
    // Only reading_4_recent has the form of a history key and goes. The other three must still be
    // there after the clear.
    for (const char* key : {"reading_4_recent", "reading_4", "paged_4", "goals"})
        s.setValue(QString::fromLatin1(key), 1);

    api->setUser(QJsonObject{{u"id"_s, 4}});
    LocalHistory::clearLocal(*api);
    for (const char* name : {"recent", "read_1", "read_2", "pending"})
        EXPECT_EQ(store().value(u"reading_4"_s, QString::fromLatin1(name)), std::nullopt) << name;
    EXPECT_TRUE(LocalHistory::load(*api).isEmpty());
    EXPECT_TRUE(LocalHistory::readIssues(2, *api).isEmpty());
    QStringList left = QSettings().allKeys();
    left.sort();
    EXPECT_EQ(left, (QStringList{u"goals"_s, u"paged_4"_s, u"reading_4"_s}));

    store().reloadFromDisk();
    EXPECT_TRUE(QDir(store().folder() + u"/reading_4"_s).entryList(QDir::Files).isEmpty());
    // The name "reading_42" begins with "reading_4", so a clear that matched by the start of the
    // name would take this user's list too.
    EXPECT_EQ(store().value(u"reading_42"_s, u"recent"_s), QByteArray("[]"));
    EXPECT_EQ(store().value(u"reading_guest"_s, u"read_1"_s), QByteArray("1"));
}

TEST_F(LocalHistoryTest, QueueKeepsWhatCouldNotBeSent) {
    const QString prefix = signIn();
    serviceDown = true;
    run(LocalHistory::sendProgress(12, 5, *api));
    serviceDown = false;
    EXPECT_EQ(pending(prefix), (QVariantMap{{u"12"_s, 5}}));

    service->script(u"progress"_s, HttpReply::error(503, u"Busy."_s));
    run(LocalHistory::sendProgress(12, 6, *api)); // one page per issue: the newer
    EXPECT_EQ(pending(prefix).value(u"12"_s).toLongLong(), 6);

    // A refusal is treated as final, unlike a lost connection or a server error. So page 7 does
    // not replace the queued 6, and issue 13 gets no place in the queue at all.
    service->script(u"progress"_s, HttpReply::error(404, u"No such issue."_s));
    run(LocalHistory::sendProgress(12, 7, *api));
    service->script(u"progress"_s, HttpReply::error(400, u"Bad page."_s));
    run(LocalHistory::sendProgress(13, 1, *api));
    EXPECT_EQ(pending(prefix), (QVariantMap{{u"12"_s, 6}})); // refusals change nothing

    store().reloadFromDisk();
    EXPECT_EQ(pending(prefix).value(u"12"_s).toLongLong(), 6);

    service->clearRequests();
    // Page 8 gets through and takes the older page 6 out of the queue without sending it: one
    // request in all. Sending the 6 afterwards would put an older page behind the newer one.
    run(LocalHistory::sendProgress(12, 8, *api));
    EXPECT_TRUE(pending(prefix).isEmpty());
    const auto sent = progressSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.last().params.value(u"chapter_id"_s), u"12"_s);
    EXPECT_EQ(sent.last().params.value(u"page_no"_s), u"8"_s);
}

TEST_F(LocalHistoryTest, SignedOutSendsAndQueuesNothing) {
    run(LocalHistory::sendProgress(12, 5, *api));
    run(LocalHistory::flushPending(*api));
    EXPECT_TRUE(service->requests().isEmpty());
    EXPECT_TRUE(pending(u"reading_guest"_s).isEmpty());
}

TEST_F(LocalHistoryTest, FlushSendsEachQueuedPosition) {
    const QString prefix = signIn();
    // "x" is no issue id and "y" no page, so these two cannot be sent. They stay in the queue and
    // must not hold up the others.
    setPending(prefix, {{u"12"_s, 5}, {u"x"_s, 3}, {u"14"_s, 2}, {u"15"_s, u"y"_s}});
    service->script(u"progress"_s, HttpReply::error(500, u"Oops."_s)); // the first fails, the loop goes on
    run(LocalHistory::flushPending(*api));
    const auto sent = progressSent();
    ASSERT_EQ(sent.size(), 2);
    QSet<QString> pairs;
    for (const auto& r : sent)
        pairs.insert(r.params.value(u"chapter_id"_s) + u"@"_s + r.params.value(u"page_no"_s));
    EXPECT_EQ(pairs, (QSet<QString>{u"12@5"_s, u"14@2"_s}));
    const QVariantMap left = pending(prefix);
    EXPECT_TRUE(left.contains(u"x"_s));
    EXPECT_TRUE(left.contains(u"15"_s));
    EXPECT_EQ(left.size(), 3); // plus the one that met the server error
}

TEST_F(LocalHistoryTest, QueueIsResentAfterSignIn) {
    const QString prefix = signIn();
    run(api->logout());
    setPending(prefix, {{u"21"_s, 4}});
    service->clearRequests();
    signIn();
    // Checked without a further wait: the queue must have been sent by the time signIn() returns.
    ASSERT_EQ(progressSent().size(), 1);
    EXPECT_EQ(progressSent().first().params.value(u"chapter_id"_s), u"21"_s);
    EXPECT_TRUE(pending(prefix).isEmpty());
}

TEST_F(LocalHistoryTest, QueueSurvivesARestartAndIsResentAfterBootstrap) {
    const QString prefix = signIn();
    serviceDown = true;
    LocalHistory::recordProgress(issue(2, 31, 10), 9, *api);
    // recordProgress() returns before its request is through. The service may only come back once
    // the transfers have settled: until then Qt's own resend of the dropped request could succeed,
    // and nothing would be queued.
    ASSERT_TRUE(waitUntil([&] { return !progressSent().isEmpty(); }, "the progress to be sent"));
    ASSERT_TRUE(settleTransfers({api.get()})); // and dropped
    serviceDown = false;
    EXPECT_EQ(pending(prefix), (QVariantMap{{u"31"_s, 9}}));
    run(api->cookieWritesIdle());

    // A new start: the session comes back from the keyring, and the first
    // bootstrap sends what is queued.
    api.reset();
    reloadSettingsFromDisk();
    // Settings and store drop what they hold in memory, as in a new process, so the queue can only
    // be found if it was written.
    store().reloadFromDisk();
    service->clearRequests();
    api = makeApi();
    run(api->bootstrap());
    EXPECT_EQ(Prefs::userPrefix(*api), prefix);
    const auto sent = progressSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().params.value(u"page_no"_s), u"9"_s);
    EXPECT_TRUE(pending(prefix).isEmpty());
    EXPECT_EQ(LocalHistory::entry(2, *api)->pageNo, 9);
}

TEST_F(LocalHistoryTest, AnAccountSwitchDuringASendLeavesTheQueuesAlone) {
    const QString first = signIn();
    HttpReply slow = HttpReply::error(500, u"Oops."_s);
    // The reply takes 400 ms and the user changes after 100 ms, so the failure arrives while
    // another account is signed in. Queued for whoever is signed in at that moment, the position
    // would end up with user 99.
    slow.delayMs = 400;
    service->script(u"progress"_s, slow);
    QTimer::singleShot(100, api.get(), [this] { api->setUser(QJsonObject{{u"id"_s, 99}}); });
    run(LocalHistory::sendProgress(12, 5, *api));
    EXPECT_TRUE(pending(first).isEmpty());
    EXPECT_TRUE(pending(u"reading_99"_s).isEmpty());

    // A flush stops at the switch: the rest of the first account's queue is
    // not sent in the second one's session.
    api->setUser(QJsonObject{{u"id"_s, first.mid(8).toLongLong()}});
    // The first account is the user again, with three positions queued; mid(8) cut the eight
    // characters of "reading_" off its prefix and left the id.
    setPending(first, {{u"1"_s, 1}, {u"2"_s, 2}, {u"3"_s, 3}});
    HttpReply slowOk = HttpReply::json({{u"ok"_s, true}});
    slowOk.delayMs = 400;
    service->script(u"progress"_s, slowOk);
    service->clearRequests();
    QTimer::singleShot(100, api.get(), [this] { api->setUser(std::nullopt); });
    run(LocalHistory::flushPending(*api));
    EXPECT_EQ(progressSent().size(), 1);
    // All three stay, even the one the service accepted: its reply came after the switch, when the
    // queue was no longer to be touched.
    EXPECT_EQ(pending(first).size(), 3);
}

TEST_F(LocalHistoryTest, ReadsSeeChangesBeforeTheyReachTheirFiles) {
    const QString user = u"reading_guest"_s;
    for (int page = 1; page <= 20; ++page)
        LocalHistory::recordProgress(issue(7, 70, 20), page, *api);
    EXPECT_EQ(LocalHistory::entry(7, *api)->pageNo, 20);
    EXPECT_EQ(LocalHistory::readIssues(7, *api), QSet<qint64>{70});
    // The page turns themselves wrote nothing: they are written together
    // a moment later, off this thread.
    EXPECT_FALSE(QFile::exists(store().filePath(user, u"recent"_s)));
    EXPECT_FALSE(QFile::exists(store().filePath(user, u"read_7"_s)));
    EXPECT_TRUE(QSettings().allKeys().filter(u"reading_"_s).isEmpty());

    // Nothing here asks the store to write, so the file must come from its own delayed write,
    // which gets up to 20 seconds.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(store().filePath(user, u"read_7"_s)); },
                          "the reading marks to be written", 20'000));
    store().waitForWrites();
    EXPECT_EQ(fileText(store().filePath(user, u"read_7"_s)), u"70"_s);

    // What a new start reads.
    HistoryStore fresh(store().folder());
    // The second store has no memory of the changes above, so what it returns has come from the
    // files.
    const QList<LocalHistory::Entry> entries =
        LocalHistory::decodeEntries(fresh.value(user, u"recent"_s).value_or(QByteArray()));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().pageNo, 20);

    // A change made while a write is pending or running wins over it.
    LocalHistory::recordProgress(issue(7, 71, 20), 4, *api);
    // Starts writing page 4, so page 5 is recorded while that write may still run. If the older
    // write were taken for the newest state, page 5 would be lost in the reload below.
    store().writePending();
    LocalHistory::recordProgress(issue(7, 71, 20), 5, *api);
    EXPECT_EQ(LocalHistory::entry(7, *api)->pageNo, 5);
    store().reloadFromDisk();
    EXPECT_EQ(LocalHistory::entry(7, *api)->pageNo, 5);
    EXPECT_EQ(LocalHistory::readIssues(7, *api), QSet<qint64>{70});
}

TEST_F(LocalHistoryTest, AnOldStoreMovesOutOfTheSettingsWithEveryMark) {
    // Older versions kept the recent list as one JSON array.
    const QByteArray recent =
        QJsonDocument(QJsonArray{LocalHistory::Entry{
                          .id = 3, .title = u"T"_s, .chapterId = 30, .pageNo = 2, .pageCount = 9}
                                     .toJson()})
            .toJson(QJsonDocument::Compact);
    {
        QSettings s;
        s.setValue(u"reading_guest_recent"_s, recent);
        s.setValue(u"reading_guest_read_3"_s, idText(1, 2000));
        s.setValue(u"reading_42_read_5"_s, u"5,,7,x,9"_s);
        s.setValue(u"reading_42_read_6"_s, u"60"_s);
        s.setValue(u"reading_42_pending"_s, QVariantMap{{u"12"_s, 5}, {u"x"_s, 3}});
        // None of these is a history key: reading_42 has no name after the user, and
        // reading_42_read_x no comic number. The move must leave all four in the settings.
        for (const char* other : {"reading_42", "reading_42_read_x", "paged_4", "goals"})
            s.setValue(QString::fromLatin1(other), 1);
    }
    reloadSettingsFromDisk();
    // A mark made since an earlier move that could not remove its key.
    ASSERT_TRUE(store().writeNow(u"reading_42"_s, u"read_5"_s, "11"));
    // And a file that cannot be written: its key must stay. (A folder in its
    // place would be set aside, unless a full one holds that name too.)
    const QString blocked = store().filePath(u"reading_42"_s, u"read_6"_s);
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked + u".unreadable/full"_s));

    QSettings settings;
    // The first move takes away every history key but reading_42_read_6, whose value could not be
    // written. One failure must neither hold up the others nor cost the value.
    LocalHistory::moveFromSettings(settings, store());
    QStringList left = settings.allKeys();
    left.sort();
    EXPECT_EQ(left, (QStringList{u"goals"_s, u"paged_4"_s, u"reading_42"_s, u"reading_42_read_6"_s,
                                 u"reading_42_read_x"_s}));

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    ASSERT_TRUE(QDir(blocked + u".unreadable"_s).removeRecursively());
    LocalHistory::moveFromSettings(settings, store());
    EXPECT_FALSE(settings.contains(u"reading_42_read_6"_s));

    // From the files alone, as the next start reads them.
    reloadSettingsFromDisk();
    store().reloadFromDisk();
    EXPECT_TRUE(QSettings()
                    .allKeys()
                    .filter(QRegularExpression(u"^reading_\\w+_(recent|read_\\d+|pending)$"_s))
                    .isEmpty());
    ASSERT_EQ(LocalHistory::load(*api).size(), 1);
    EXPECT_EQ(LocalHistory::load(*api).first().chapterId, 30);
    const QSet<qint64> read3 = LocalHistory::readIssues(3, *api);
    EXPECT_EQ(read3.size(), 2000);
    EXPECT_TRUE(read3.contains(1) && read3.contains(2000));
    api->setUser(QJsonObject{{u"id"_s, 42}});
    // The key held 5, 7 and 9, and the file already held 11. The move joins the two, since keeping
    // either alone would lose marks.
    EXPECT_EQ(LocalHistory::readIssues(5, *api), (QSet<qint64>{5, 7, 9, 11}));
    EXPECT_EQ(LocalHistory::readIssues(6, *api), QSet<qint64>{60});
    EXPECT_EQ(pending(u"reading_42"_s), (QVariantMap{{u"12"_s, 5}, {u"x"_s, 3}}));
}

TEST_F(LocalHistoryTest, AWriteThatFailsMidwayLeavesTheWholeOldFile) {
    const QString user = u"reading_guest"_s;
    store().setValue(user, u"read_3"_s, "1,2,3");
    store().waitForWrites();
    const QString path = store().filePath(user, u"read_3"_s);
    ASSERT_EQ(fileText(path), u"1,2,3"_s);

    // The disk fills up partway through a large read set.
    const QByteArray big = idText(1, 2000).toUtf8();
    QString duringTheFault;
    QStringList warnings;
    {
        const LogCapture log;
        // The ids 1 to 2000 take 8892 bytes with their commas, so a limit of 4096 stops the write
        // about halfway. The limit ends with the block, and the checks come after it.
        FileSizeLimit limit(4096);
        store().setValue(user, u"read_3"_s, big);
        store().waitForWrites();
        duringTheFault = fileText(path);
        warnings = log.texts(u"ludora.history"_s, QtWarningMsg);
    }
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(u"not written"_s) && warnings[0].contains(u"reading_guest/read_3"_s))
        << warnings[0].toStdString();
    EXPECT_EQ(duringTheFault, u"1,2,3"_s);
    EXPECT_EQ(QDir(store().folder() + u"/"_s + user).entryList(QDir::Files), QStringList{u"read_3"_s});
    EXPECT_EQ(store().value(user, u"read_3"_s), big);

    // Nothing is lost: the change is written once there is room.
    store().waitForWrites();
    // The failed change stayed pending, so another wait, without a new setValue(), is enough to
    // write it.
    EXPECT_EQ(fileText(path).toUtf8(), big);
}

TEST_F(LocalHistoryTest, WhatIsPendingIsWrittenWhenTheApplicationQuits) {
    LocalHistory::recordProgress(issue(4, 40, 8), 8, *api);
    const QString path = store().filePath(u"reading_guest"_s, u"read_4"_s);
    ASSERT_FALSE(QFile::exists(path));
    // What QCoreApplication::exec sends on its way out; no event loop runs after it.
    QMetaMethod::fromSignal(&QCoreApplication::aboutToQuit)
        .invoke(QCoreApplication::instance(), Qt::DirectConnection);
    // Read at once, with no wait: a direct call runs the connected slots in this thread before it
    // returns, so the writing must be done by then.
    EXPECT_EQ(fileText(path), u"40"_s);
    EXPECT_EQ(
        LocalHistory::decodeEntries(fileText(store().filePath(u"reading_guest"_s, u"recent"_s)).toUtf8())
            .size(),
        1);
}

namespace {

// The history keys the settings file holds on disk, as the next start would
// read them.
QStringList historyKeysOnDisk() {
    // Reads the file's own text, since a QSettings object also shows changes that have not been
    // saved yet.
    QFile file(QSettings().fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // With MultilineOption ^ matches at the start of each line, where the file has key=value. The
    // key must end right before "=", so reading_42_read_5 is found and reading_42_read_x is not.
    static const QRegularExpression key(u"^(reading_\\w+_(?:recent|pending|read_\\d+))="_s,
                                        QRegularExpression::MultilineOption);
    QStringList keys;
    auto it = key.globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext())
        keys.append(it.next().captured(1));
    return keys;
}

// The recent list as one JSON array, in the order given. The chapter id is ten times the comic's,
// so comic 3 has chapter 30 and can be told from an entry recorded later.
QByteArray oldRecent(const QList<qint64>& comics) {
    QJsonArray list;
    for (const qint64 id : comics)
        list.append(
            LocalHistory::Entry{.id = id, .title = u"T"_s, .chapterId = id * 10, .pageNo = 2, .pageCount = 9}
                .toJson());
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QList<qint64> comicIds(const QList<LocalHistory::Entry>& entries) {
    QList<qint64> ids;
    for (const LocalHistory::Entry& e : entries)
        ids.append(e.id);
    return ids;
}

QSet<qint64> idSet(int from, int to) {
    QSet<qint64> ids;
    for (int i = from; i <= to; ++i)
        ids.insert(i);
    return ids;
}

} // namespace

TEST_F(LocalHistoryTest, TheBackgroundMoveDropsOldKeysOnlyOnceTheirFilesAreSynced) {
    (void)LocalHistory::load(*api); // the program's own first use is behind us
    {
        QSettings s;
        s.setValue(u"reading_guest_recent"_s, oldRecent({3, 5}));
        s.setValue(u"reading_guest_read_3"_s, idText(1, 1500));
        s.setValue(u"reading_guest_pending"_s, QVariantMap{{u"12"_s, 5}});
    }
    reloadSettingsFromDisk();
    const QString read3 = store().filePath(u"reading_guest"_s, u"read_3"_s);
    // What the move hook finds at a step: how many old keys are still in the settings file, and
    // what the final file of comic 3 holds then.
    struct Seen {
        HistoryStore::MoveStep step;
        qsizetype keysOnDisk;
        QString read3;
    };
    std::mutex lock;
    QList<Seen> seen;
    store().setMoveHook([&](HistoryStore::MoveStep step) {
        const std::lock_guard guard(lock);
        seen.append(Seen{step, historyKeysOnDisk().size(), fileText(read3)});
        return true;
    });
    int arrived = 0;
    // The connection ends with this object, which is declared after the counter and so destroyed
    // before it.
    QObject context;
    QObject::connect(&store(), &HistoryStore::movedIn, &context, [&] { ++arrived; });

    LocalHistory::startMoveFromSettings(store());
    // Reading goes on while the move runs: another comic, and comic 3 to
    // the end of a new issue, neither with the old history in sight.
    LocalHistory::recordProgress(issue(9, 90, 10), 4, *api);
    LocalHistory::recordProgress(issue(3, 3001, 10), 10, *api);

    ASSERT_TRUE(waitUntil([&] { return arrived == 1; }, "the history to move in"));
    ASSERT_TRUE(
        waitUntil([] { return historyKeysOnDisk().isEmpty(); }, "the old keys to leave the settings"));
    // The hook refers to locals of this test, so it is taken out before they go.
    store().setMoveHook({});
    {
        const std::lock_guard guard(lock);
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[0].step, HistoryStore::MoveStep::Written);
        EXPECT_EQ(seen[1].step, HistoryStore::MoveStep::Placed);
        // Every old key stays in the settings until the files are in place.
        EXPECT_EQ(seen[0].keysOnDisk, 3);
        EXPECT_EQ(seen[1].keysOnDisk, 3);
        // At the first step the new content is not yet under its final name, so a stop there
        // leaves no partial file for a reader to find. At the second the file holds all 1500 ids,
        // and only after that may the keys go.
        EXPECT_EQ(seen[0].read3, u"(none)"_s);
        EXPECT_EQ(seen[1].read3, idText(1, 1500));
    }

    // What the screens read now, and what the next start reads from the files.
    for (const bool fromFiles : {false, true}) {
        SCOPED_TRACE(fromFiles ? "from the files" : "in memory");
        if (fromFiles)
            store().reloadFromDisk();
        const QList<LocalHistory::Entry> recent = LocalHistory::load(*api);
        // What was read during the move is newer and comes first: 3, then 9. The old entry of
        // comic 3 gives way to the new one, with chapter 3001 instead of 30, and the old comic 5
        // follows.
        EXPECT_EQ(comicIds(recent), (QList<qint64>{3, 9, 5}));
        ASSERT_FALSE(recent.isEmpty());
        EXPECT_EQ(recent.first().chapterId, 3001);
        // The marks are joined: 1500 from the settings and the one made while the move ran.
        EXPECT_EQ(LocalHistory::readIssues(3, *api), idSet(1, 1500) + QSet<qint64>{3001});
        EXPECT_EQ(pending(u"reading_guest"_s), (QVariantMap{{u"12"_s, 5}}));
    }
}

TEST_F(LocalHistoryTest, AMoveThatStopsHalfwayLosesNothing) {
    (void)LocalHistory::load(*api);
    for (const HistoryStore::MoveStep stopAt :
         {HistoryStore::MoveStep::Written, HistoryStore::MoveStep::Placed}) {
        SCOPED_TRACE(stopAt == HistoryStore::MoveStep::Written ? "stopped once written"
                                                               : "stopped once placed");
        {
            QSettings s;
            s.setValue(u"reading_guest_recent"_s, oldRecent({3}));
            s.setValue(u"reading_guest_read_3"_s, idText(1, 1500));
            s.setValue(u"reading_guest_read_4"_s, u"40"_s);
            s.setValue(u"reading_guest_pending"_s, QVariantMap{{u"12"_s, 5}});
        }
        reloadSettingsFromDisk();
        // A mark made since an earlier move that did not get to its end.
        ASSERT_TRUE(store().writeNow(u"reading_guest"_s, u"read_4"_s, "41"));
        std::atomic<bool> stopped = false;
        store().setMoveHook([&](HistoryStore::MoveStep step) {
            if (step != stopAt)
                return true;
            stopped = true;
            return false; // the program ends here
        });
        int arrived = 0;
        QObject context;
        QObject::connect(&store(), &HistoryStore::movedIn, &context, [&] { ++arrived; });
        LocalHistory::startMoveFromSettings(store());
        ASSERT_TRUE(waitUntil([&] { return stopped.load(); }, "the move to reach its stop"));
        // Finishes the store's work and then delivers queued events, so that a movedIn signal sent
        // in spite of the stop would be counted by now.
        store().waitForWrites();
        drainEvents();
        EXPECT_EQ(arrived, 0);
        // All four keys are still in the file, so whichever step was the last, the old values can
        // be moved again.
        EXPECT_EQ(historyKeysOnDisk().size(), 4);

        // The next start moves it all.
        store().setMoveHook({});
        store().reloadFromDisk();
        reloadSettingsFromDisk();
        QSettings settings;
        // This form does the whole move before it returns. After a stop at Placed it meets files
        // that already hold the old values, and joining them must not add anything twice: comic 3
        // is still listed once.
        LocalHistory::moveFromSettings(settings, store());
        EXPECT_TRUE(historyKeysOnDisk().isEmpty());
        store().reloadFromDisk();
        EXPECT_EQ(comicIds(LocalHistory::load(*api)), QList<qint64>{3});
        EXPECT_EQ(LocalHistory::readIssues(3, *api), idSet(1, 1500));
        EXPECT_EQ(LocalHistory::readIssues(4, *api), (QSet<qint64>{40, 41}));
        EXPECT_EQ(pending(u"reading_guest"_s), (QVariantMap{{u"12"_s, 5}}));
        // The second round must start from nothing, or the values moved in the first would hide a
        // loss.
        QSettings().clear();
        store().removeAll();
    }
}
