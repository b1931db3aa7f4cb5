// The demo's progress_map: every issue of the comic in order, read marks only
// for the account that read them, the current issue from the account's
// position or, for a guest, from what it sent.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "service/JsonReaders.h"

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the progress_map action through the demo service and compares the "issues" array it
// returns with the service's own catalog. The guest case names its current issue in the request,
// while the account case logs in, writes reading records straight into the service and sends no
// issue of its own. Bad comic ids must come back as a thrown ApiError.
class DemoProgressMap : public DemoFixture {
protected:
    QJsonObject map(qint64 comicId, qint64 guestChapter) {
        return run(api->call(u"progress_map"_s, {{u"comic_id"_s, QString::number(comicId)},
                                                 {u"guest_chapter"_s, QString::number(guestChapter)}}));
    }
    // Throws when no comic has enough issues, so a test ends here instead of indexing past the end
    // of issueIds.
    const demo::DemoComic& comicWith(int issues) {
        for (const demo::DemoComic& c : service->catalog().comics()) {
            if (c.issueIds.size() >= issues)
                return c;
        }
        throw std::runtime_error("no such comic");
    }
};

} // namespace

TEST_F(DemoProgressMap, AGuestGetsEveryIssueUnreadWithItsOwnCurrent) {
    const demo::DemoComic& comic = comicWith(3);
    const QList<QJsonObject> issues = jsonDictArray(map(comic.id, comic.issueIds.at(1)), "issues");
    ASSERT_EQ(issues.size(), comic.issueIds.size());
    for (qsizetype i = 0; i < issues.size(); ++i) {
        EXPECT_EQ(jsonInt(issues[i], "chapter_id"), comic.issueIds.at(i));
        // The fallback is the opposite of the expected value, so a missing key fails the check
        // too.
        EXPECT_FALSE(jsonBool(issues[i], "read", true));
        EXPECT_EQ(jsonBool(issues[i], "current", false), i == 1);
        EXPECT_FALSE(jsonString(issues[i], "label", {}).isEmpty());
    }
}

TEST_F(DemoProgressMap, AnAccountSeesWhatItRead) {
    const demo::DemoComic& comic = comicWith(3);
    run(api->login(service->demoEmail(), service->demoPassword()));
    const auto all = service->catalog().issuesOf(comic.id);
    service->reading().record(service->demoUserId(), *all[0], all[0]->pageCount,
                              QDateTime::currentDateTime());
    // The time is 60 seconds after the first record, which makes the second issue the latest one
    // read and therefore the current one.
    service->reading().record(service->demoUserId(), *all[1], 1, QDateTime::currentDateTime().addSecs(60));
    const QList<QJsonObject> issues = jsonDictArray(map(comic.id, 0), "issues");
    ASSERT_GE(issues.size(), 3);
    EXPECT_TRUE(jsonBool(issues[0], "read", false));
    EXPECT_FALSE(jsonBool(issues[1], "read", true)); // opened, not finished
    EXPECT_TRUE(jsonBool(issues[1], "current", false));
    EXPECT_FALSE(jsonBool(issues[2], "read", true));
}

TEST_F(DemoProgressMap, AnUnknownComicIsAnError) {
    EXPECT_THROW(map(999999, 0), ApiError);
    // An id that is not a number must fail like an unknown one.
    EXPECT_THROW(run(api->call(u"progress_map"_s, {{u"comic_id"_s, u"abc"_s}})), ApiError);
}
