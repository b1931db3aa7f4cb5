// Offline copies of the six cached actions.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::HttpReply;

namespace {

// Runs the Api against the demo service and checks which replies are copied to disk, under what
// name, and when a copy is served. The home and similar actions echo their page parameter, so a
// test can tell which request a copy came from. goOffline() makes later requests fail, after which
// a call either returns a marked copy or throws ApiError. Copies are written on another thread, so
// cacheFiles() waits for them before it lists the folder.
class OfflineCacheTest : public DemoFixture {
protected:
    void SetUp() override {
        // An override replaces the base SetUp, so it has to be called by hand.
        DemoFixture::SetUp();
        for (const auto& action : {u"home"_s, u"similar"_s}) {
            service->addAction(action, [](demo::ActionContext& ctx) {
                // The top-level keys after items must not reach the disk. The user key inside
                // nested is there to show that the removal stops at the top level, and offline is
                // sent as false so that a true can only come from the client.
                return HttpReply::json({{u"items"_s, QJsonArray{ctx.param(u"page"_s)}},
                                        {u"csrf"_s, ctx.session.csrf},
                                        {u"user"_s, QJsonValue::Null},
                                        {u"progress"_s, 3},
                                        {u"saved"_s, true},
                                        {u"offline"_s, false},
                                        {u"nested"_s, QJsonObject{{u"user"_s, 1}}}});
            });
        }
    }

    void goOffline() {
        // Every later request is dropped; Qt resends once after a silent close.
        HttpReply drop;
        drop.drop = true;
        // One call can use up two drops, the request and its resend. The first test calls home
        // twice after this, which takes 2 x 2 = 4.
        for (const auto& action : {u"home"_s, u"similar"_s, u"catalog"_s, u"bootstrap"_s})
            for (int i = 0; i < 4; ++i)
                service->script(action, drop);
    }

    QStringList cacheFiles() const {
        api->waitForOfflineCopies(); // written on a thread of their own
        // The filter takes only names that end in .json, so a temporary file with a further suffix
        // is not counted.
        return QDir(api->offlineCacheDirectory()).entryList({u"*.json"_s}, QDir::Files);
    }
};

} // namespace

TEST_F(OfflineCacheTest, ServedMarkedOfflineWhenUnreachable) {
    const Params page1{{u"page"_s, u"1"_s}};
    run(api->call(u"home"_s, page1));
    run(api->call(u"home"_s, Params{{u"page"_s, u"2"_s}}));
    run(api->call(u"similar"_s, page1));
    EXPECT_EQ(cacheFiles().size(), 2); // "similar" is never kept

    // The cacheFiles() call above has already waited for the writer, so the copy is complete when
    // it is opened here.
    QFile file(api->offlineCacheFile(u"home"_s, page1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    for (const auto key : {"csrf"_L1, "user"_L1, "progress"_L1, "saved"_L1, "offline"_L1})
        EXPECT_FALSE(stored.contains(key)) << key.data();
    EXPECT_TRUE(stored.value("nested"_L1).toObject().contains("user"_L1));

    goOffline();
    // The service sent offline as false and the stored copy has no such key, so the mark is added
    // when the copy is served. The item "1" shows that the copy of page 2 was not mistaken for it.
    const QJsonObject offline = run(api->call(u"home"_s, page1));
    EXPECT_TRUE(offline.value("offline"_L1).toBool());
    EXPECT_EQ(offline.value("items"_L1).toArray().first().toString(), u"1"_s);

    // Three ways to have no copy: an action that is never kept, one that was not called while
    // online, and a page that was not fetched. Each has to throw and not fall back on another
    // copy.
    for (const auto& [action, params] :
         {std::pair{u"similar"_s, page1}, {u"catalog"_s, page1}, {u"home"_s, Params{{u"page"_s, u"3"_s}}}}) {
        try {
            run(api->call(action, params));
            ADD_FAILURE() << action.toStdString();
        } catch (const ApiError& e) {
            EXPECT_EQ(e, ApiError(u"Connection unavailable. Check your internet and try again."_s, 0));
        }
    }
}

// The copies are written off the reply's way: each lands all the same, the
// last reply's copy last, and before the Api goes away.
TEST_F(OfflineCacheTest, CopiesLandInOrderAndBeforeTheApiGoes) {
    const Params p{{u"page"_s, u"1"_s}};
    // Taken now, because the Api that knows the path is gone by the time the file is read.
    const QString file = api->offlineCacheFile(u"home"_s, p);
    int served = 0;
    service->addAction(u"home"_s, [&](demo::ActionContext&) {
        return HttpReply::json({{u"items"_s, QJsonArray{++served}}});
    });
    for (int i = 0; i < 5; ++i)
        run(api->call(u"home"_s, p));
    // No wait for the copies comes first, on purpose: the destruction itself has to finish the
    // pending writes.
    api.reset();
    QFile copy(file);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "written before the Api went";
    EXPECT_EQ(QJsonDocument::fromJson(copy.readAll()).object().value("items"_L1).toArray().first().toInt(), 5)
        << "the last reply's copy is the one kept";
}

TEST_F(OfflineCacheTest, ErrorRepliesAreNeitherStoredNorAnsweredFromTheCopy) {
    const Params p{{u"page"_s, u"1"_s}};
    run(api->call(u"home"_s, p));
    // A copy for these parameters exists by now, yet the call must throw: a server that answers
    // with an error is still reachable.
    service->script(u"home"_s, HttpReply::error(500, u"Broken."_s));
    EXPECT_THROW(run(api->call(u"home"_s, p)), ApiError);
    // An error key in the body counts as a failure too, even without an error status.
    service->script(u"home"_s, HttpReply::json({{u"error"_s, u"No."_s}}));
    EXPECT_THROW(run(api->call(u"home"_s, p)), ApiError);
    EXPECT_EQ(cacheFiles().size(), 1);
}

TEST_F(OfflineCacheTest, KeyIgnoresOrderButNotValues) {
    Params a;
    a.insert(u"q"_s, u"x"_s);
    a.insert(u"page"_s, u"1"_s);
    Params b;
    b.insert(u"page"_s, u"1"_s);
    b.insert(u"q"_s, u"x"_s);
    EXPECT_EQ(api->offlineCacheFile(u"catalog"_s, a), api->offlineCacheFile(u"catalog"_s, b));
    // The files are compared pair by pair, so each must differ from every other. The two chapter
    // rows show that an extra refresh parameter also makes a separate copy.
    const QString files[] = {
        api->offlineCacheFile(u"catalog"_s, {{u"page"_s, u"2"_s}, {u"q"_s, u"x"_s}}),
        api->offlineCacheFile(u"catalog"_s, a),
        api->offlineCacheFile(u"chapter"_s, {{u"id"_s, u"5"_s}}),
        api->offlineCacheFile(u"chapter"_s, {{u"id"_s, u"5"_s}, {u"refresh"_s, u"1"_s}}),
        // Would be one key text if values were not encoded inside it.
        api->offlineCacheFile(u"catalog"_s, {{u"q"_s, u"a&page=2"_s}}),
        api->offlineCacheFile(u"catalog"_s, {{u"page"_s, u"2"_s}, {u"q"_s, u"a"_s}}),
    };
    for (size_t i = 0; i < std::size(files); ++i)
        for (size_t j = i + 1; j < std::size(files); ++j)
            EXPECT_NE(files[i], files[j]) << i << " " << j;
    // The name is 64 lowercase hex digits, the length of a SHA-256 digest, so it stays short and
    // valid whatever characters the parameters hold.
    EXPECT_TRUE(QFileInfo(files[0]).fileName().contains(QRegularExpression(u"^[0-9a-f]{64}\\.json$"_s)));
}

TEST_F(OfflineCacheTest, KeepsTheSixtyFourNewest) {
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 64; ++i) {
        const Params p{{u"page"_s, QString::number(i)}};
        api->saveOfflineCopy(u"catalog"_s, p, QJsonObject{{u"i"_s, i}});
        QFile f(api->offlineCacheFile(u"catalog"_s, p));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Writes this close together could share a timestamp, so each copy gets its own, one
        // second apart and a day back. The time can only be set on an open file, and ReadWrite
        // opens it without emptying it.
        f.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime);
    }
    // The 65th copy carries the present time and is the newest. Page 0, dated at base itself, is
    // the oldest and has to go; page 1 is the first that stays.
    api->saveOfflineCopy(u"catalog"_s, {{u"page"_s, u"64"_s}}, QJsonObject{{u"i"_s, 64}});
    EXPECT_EQ(cacheFiles().size(), 64);
    EXPECT_FALSE(QFile::exists(api->offlineCacheFile(u"catalog"_s, {{u"page"_s, u"0"_s}})));
    EXPECT_TRUE(QFile::exists(api->offlineCacheFile(u"catalog"_s, {{u"page"_s, u"1"_s}})));
    EXPECT_TRUE(QFile::exists(api->offlineCacheFile(u"catalog"_s, {{u"page"_s, u"64"_s}})));
}

TEST_F(OfflineCacheTest, UnreadableCopiesAreNotServed) {
    const Params p{{u"page"_s, u"1"_s}};
    // The first content is valid JSON but not an object, the second is no JSON at all. Both count
    // as having no copy.
    for (const QByteArray& content : {QByteArray("[1,2,3]"), QByteArray("{not json")}) {
        QFile f(api->offlineCacheFile(u"home"_s, p));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closed before the read, so that the bytes have left QFile's buffer.
        f.close();
        EXPECT_FALSE(api->readOfflineCopy(u"home"_s, p)) << content.constData();
    }
}

// A kill between writing a copy and renaming it into place leaves the
// temporary file; the next pruning takes it once it is old enough that no
// write can still be busy with it.
TEST_F(OfflineCacheTest, LeftoverTemporaryFilesArePruned) {
    const QString dir = api->offlineCacheDirectory();
    const QString copy = QFileInfo(api->offlineCacheFile(u"home"_s, {{u"page"_s, u"1"_s}})).fileName();
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    struct Case {
        QString name;
        QDateTime modified;
        bool kept;
    };
    // A leftover is recognised by its name and its age together: a copy's name plus a dot and six
    // characters, and a time well in the past. The last row has a further suffix, so it no longer
    // fits and stays despite its age.
    const Case cases[] = {
        {copy + u".Ab12Cd"_s, hourAgo, false},
        {copy + u".Xy34Zw"_s, QDateTime::currentDateTime(), true}, // may be a write under way
        {u"notes.txt"_s, hourAgo, true},                           // not ours
        {copy + u".Ab12Cd.txt"_s, hourAgo, true},
    };
    for (const Case& c : cases) {
        QFile f(dir + u'/' + c.name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"half":)");
        // Flushed first, because a later write of buffered bytes would set the modification time
        // back to now.
        f.flush();
        ASSERT_TRUE(f.setFileTime(c.modified, QFileDevice::FileModificationTime));
    }
    // Saving any copy starts the pruning, even one of another action.
    api->saveOfflineCopy(u"catalog"_s, {{u"page"_s, u"2"_s}}, QJsonObject{{u"i"_s, 2}});
    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(dir + u'/' + c.name), c.kept) << c.name.toStdString();
    // Only the copy just saved ends in .json; the planted files that remain do not.
    EXPECT_EQ(cacheFiles().size(), 1);
}
