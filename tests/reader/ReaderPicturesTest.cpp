// Which pages get a picture, at what width, what is released, fetched ahead
// and retried.
#include "reader/model/ReaderPictures.h"
#include "ReaderFixture.h"
#include "reader/model/ReaderSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <optional>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Adds short issues made of real demo pages, a wait for page loads, and a count of file requests,
// which together show what was fetched and when.
class ReaderPicturesTest : public test::ReaderFixture {
protected:
    // The demo's own pages of an issue, under a made-up issue of `count` pages.
    ChapterPages issueFrom(const demo::DemoIssue& source, int count, qint64 next = 0) const {
        // The ids are those of the source and the addresses are pages the service really has, so
        // requests are answered as usual. `count` must not go beyond the source's own pages, which
        // are numbered from 1.
        ChapterPages c;
        c.id = source.id;
        c.comicId = source.comicId;
        c.next = next;
        for (int n = 1; n <= count; ++n)
            c.pages.append(service->mediaUrl(service->catalog().pagePath(source, n)));
        return c;
    }
    bool settled(const ReaderModel& model) {
        // Looks only at the loading marks. A page waiting for its next try still has the mark, so
        // this doesn't come true between two tries, and a page that failed for good no longer
        // holds it up.
        return waitFor([&] {
            return std::none_of(model.pages().cbegin(), model.pages().cend(),
                                [](const auto& p) { return p->loading; });
        });
    }
    // The demo's 120-page strip.
    const demo::DemoIssue& longStrip() const {
        // Goes through the issues of the same comic as the demo's first strip and takes one with
        // at least 100 pages, so that jumps to index 12, 20 and 30 have room on both sides.
        const demo::DemoIssue& first = issueOf(1, true);
        for (const demo::DemoIssue* issue : service->catalog().issuesOf(first.comicId))
            if (issue->pageCount >= 100)
                return *issue;
        throw std::runtime_error("the demo has no long strip");
    }
    qsizetype fetchesOf(const QString& url) const {
        // Compares the path alone, so anything else in the address makes no difference. Failed
        // requests count as well, which the retry tests rely on.
        const QString path = QUrl(url).path();
        qsizetype n = 0;
        for (const auto& r : service->requests())
            n += r.method == "GET" && r.path == path;
        return n;
    }
};

TEST_F(ReaderPicturesTest, AroundThePageFetchAheadAndPeekNearTheEnd) {
    const demo::DemoIssue& source = issueOf(2);
    const demo::DemoIssue& next = lastIssueOf(source);
    ReaderModel& model = makeModel();
    // Opened at page 1, so index 0 is current and 0 to 3 get pictures. Index 4 is one too far for
    // a picture but near enough for its file to be fetched, and the end is close enough to ask
    // about the next issue.
    model.applyChapter(issueFrom(source, 5, next.id), 1);
    ASSERT_TRUE(settled(model));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(model.pages()[i]->hasImage()) << i;
    const auto last = model.pages()[4];
    EXPECT_FALSE(last->hasImage()) << "c - 1 .. c + 3 only";
    EXPECT_TRUE(last->status().isEmpty());
    // Its file was fetched ahead all the same, and the next issue peeked at once.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(images->cacheFile(last->url())); }));
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"chapter_peek"_s) == 1; }));
    EXPECT_EQ(service->requests(u"chapter_peek"_s)[0].params.value(u"chapter_id"_s),
              QString::number(next.id));
    // A page can be wanted both for its picture and by the fetch-ahead. The two have to share one
    // request, or pages would be downloaded twice.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fetchesOf(model.pages()[i]->url()), 1) << "one fetch per page, prefetch included";
}

TEST_F(ReaderPicturesTest, APictureGoodEnoughIsKept) {
    const demo::DemoIssue& source = issueOf(1);
    // Wider than the 1200 and 1300 used below, so that the column's own width decides how wide
    // pictures are made.
    QSettings().setValue(QString::fromLatin1(ReaderSettings::kColumn), 2400);
    ReaderModel& model = makeModel();
    test::FakeColumn column;
    column.width = 1200;
    model.setColumn(&column, &column);
    model.applyChapter(issueFrom(source, 3), 1);
    ASSERT_TRUE(settled(model));
    const auto page = model.pages()[0];
    ASSERT_EQ(page->madeWidth, 1200);
    page->madeWidth = 1000; // as if made for a narrower window
    // The number of decodes is compared as well, since the width alone would not show a picture
    // that was decoded again and then thrown away.
    const int decodes = model.decoder().decodesStarted();
    model.requestImage(page);
    // Lets queued work start before the wait looks at the loading marks; otherwise nothing would
    // seem to be going on yet.
    test::drainEvents();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(page->madeWidth, 1000) << "1000 >= 0.8 x 1200";
    EXPECT_EQ(model.decoder().decodesStarted(), decodes);

    // Now 0.8 x 1300 = 1040, and the picture of 1000 falls short of it, so a new one is made at
    // the full 1300.
    column.width = 1300;
    model.requestImage(page);
    ASSERT_TRUE(waitFor([&] { return page->madeWidth == 1300; }));
    EXPECT_TRUE(page->hasImage());
}

TEST_F(ReaderPicturesTest, FarPicturesAreReleasedTheirShapeKept) {
    const demo::DemoIssue& strip = longStrip();
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, strip.id));
    ASSERT_TRUE(settled(model));
    const auto first = model.pages()[0];
    ASSERT_TRUE(first->hasImage());
    // The aspect is height over width, 6000 / 800 = 7.5 for a strip page. It is kept to compare
    // after the picture is gone.
    const double aspect = first->aspect();
    EXPECT_NEAR(aspect, 6000.0 / 800.0, 0.01);
    EXPECT_NEAR(model.estimate(), aspect, 0.01);

    // From index 12 the limit of 10 back is index 2, which stays, while index 0 is 12 back and is
    // released.
    model.setCurrent(12);
    ASSERT_TRUE(settled(model));
    EXPECT_TRUE(model.pages()[2]->hasImage()) << "10 back is kept";
    EXPECT_FALSE(first->hasImage());
    EXPECT_TRUE(first->made.isEmpty());
    // Only the picture goes. The measured shape stays, so the page takes up the same height in the
    // column and what is below it doesn't jump.
    EXPECT_TRUE(first->known());
    EXPECT_EQ(first->aspect(), aspect);

    // A page the column still shows keeps its picture however far.
    test::FakeColumn column;
    // `live` names the pages the column still shows. From index 30 both 2 and 3 are far beyond the
    // limit, so this entry is what tells them apart: 2 keeps its picture and 3 loses it.
    column.live = {2};
    model.setColumn(&column, &column);
    model.setCurrent(30);
    ASSERT_TRUE(settled(model));
    EXPECT_TRUE(model.pages()[2]->hasImage());
    EXPECT_FALSE(model.pages()[3]->hasImage());
}

TEST_F(ReaderPicturesTest, AFarPageWhoseFileArrivesLateIsNotDecoded) {
    const demo::DemoIssue& strip = longStrip();
    const QString slowPath = service->catalog().pagePath(strip, 2);
    service->fault(slowPath, demo::Fault::delayed(700));
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, strip.id));
    const auto slow = model.pages()[1];
    // The pages around are asked for after the shown page's frame.
    ASSERT_TRUE(waitFor([&] { return slow->loading; }));
    EXPECT_EQ(slow->status(), ReaderPictures::kLoading);
    // Moves 19 pages on while the file is still coming, so that it arrives for a page nobody needs
    // a picture of.
    model.setCurrent(20);
    ASSERT_TRUE(settled(model));
    EXPECT_FALSE(slow->hasImage());
    // Giving up on the picture is not a failure: no error is shown and the status is cleared, so
    // the page can be asked for again as if new.
    EXPECT_FALSE(slow->failed());
    EXPECT_TRUE(slow->status().isEmpty());
    // The request that was under way is neither repeated nor followed by another.
    EXPECT_EQ(fetchesOf(slow->url()), 1);
}

TEST_F(ReaderPicturesTest, AFailedFileIsRetriedTwiceThenShowsTheFailure) {
    // The page before the current one: nothing fetches it ahead.
    const demo::DemoIssue& source = issueOf(1);
    const QString brokenPath = service->catalog().pagePath(source, 1);
    // Set without a count, so each attempt at this page fails.
    service->fault(brokenPath, demo::Fault::serverError());
    ReaderModel& model = makeModel();
    // Opened at page 2, so the broken page is index 0, just before the current one.
    model.applyChapter(issueFrom(source, 3), 2);
    const auto broken = model.pages()[0];
    ASSERT_TRUE(waitFor([&] { return broken->status() == ReaderPictures::kRetrying; }));
    // Measured and not assumed, because one try of the reader may be several requests. The later
    // checks count in multiples of this round.
    const qsizetype firstRound = fetchesOf(broken->url()); // the picture cache's own attempts
    ASSERT_GE(firstRound, 1);
    // Time is moved by hand: 1499 ms is one short of the first wait, and the single ms after it
    // sets off the second round. The same is done with 3999 and 1 for the second wait.
    clock.advance(1'499);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(fetchesOf(broken->url()), firstRound) << "waits 1.5 s";
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return fetchesOf(broken->url()) == 2 * firstRound; }));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(broken->status(), ReaderPictures::kRetrying);
    clock.advance(3'999);
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(fetchesOf(broken->url()), 2 * firstRound) << "then 4 s";
    EXPECT_FALSE(broken->failed());
    clock.advance(1);
    // The third round is the last. After it the page takes the failed state and its loading mark
    // goes away, so nothing waits on it any more.
    ASSERT_TRUE(waitFor([&] { return broken->failed(); }));
    EXPECT_EQ(broken->status(), ReaderPictures::kFailed);
    EXPECT_EQ(fetchesOf(broken->url()), 3 * firstRound);
    EXPECT_FALSE(broken->loading);
    // The two waits add up to 1500 + 4000 = 5500 ms.
    EXPECT_GE(clock.monotonicMs(), 5'500);
}

TEST_F(ReaderPicturesTest, StopEndsARetryWait) {
    const demo::DemoIssue& source = issueOf(1);
    service->fault(service->catalog().pagePath(source, 1), demo::Fault::serverError());
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, source.id));
    const auto broken = model.pages()[0];
    ASSERT_TRUE(waitFor([&] { return broken->status() == ReaderPictures::kRetrying; }));
    const qsizetype fetched = fetchesOf(broken->url());
    // Stopping has to take the waiting timer off the clock and also end the load that hangs on it,
    // or the page would keep its loading mark.
    model.stop();
    EXPECT_EQ(clock.pending(), 0);
    ASSERT_TRUE(waitFor([&] { return !broken->loading; }));
    ASSERT_TRUE(settleNetwork());
    // The same number as before the stop shows that the wait ended without leading to another try.
    EXPECT_EQ(fetchesOf(broken->url()), fetched) << "no attempt after the stop";
}

TEST_F(ReaderPicturesTest, PrefetchWaitsWhileAShownPageWaitsForItsFile) {
    const demo::DemoIssue& source = issueOf(1);
    const QString slowPath = service->catalog().pagePath(source, 1);
    service->fault(slowPath, demo::Fault::delayed(600));
    ReaderModel& model = makeModel();
    model.applyChapter(issueFrom(source, 8), 1);
    // Whatever went out with the shown page's request has reached the service.
    ASSERT_TRUE(waitFor([&] { return fetchesOf(model.pages()[0]->url()) == 1; }));
    test::drainEvents();
    // Pages 2 to 4 are loaded themselves, 5 is only fetched ahead: all wait.
    const auto ahead = model.pages()[4];
    EXPECT_EQ(fetchesOf(model.pages()[1]->url()), 0) << "held while the shown page waits";
    EXPECT_EQ(fetchesOf(ahead->url()), 0) << "held while the shown page waits";
    // The delay holds back only the first page's file. When its picture is there, the hold ends
    // and the fetch-ahead goes out.
    ASSERT_TRUE(waitFor([&] { return model.pages()[0]->hasImage(); }));
    ASSERT_TRUE(waitFor([&] { return fetchesOf(ahead->url()) == 1; }));
}

TEST_F(ReaderPicturesTest, ThePagesAroundWaitUntilTheShownPageHasItsPicture) {
    const demo::DemoIssue& source = issueOf(1);
    ReaderModel& model = makeModel();
    model.applyChapter(issueFrom(source, 8), 1);
    const auto shown = model.pages()[0];
    // What the service had been asked for when the shown page's picture came.
    std::optional<qsizetype> aroundAsked;
    // Counts inside the signal, at the moment the picture appears. Counting after the wait would
    // be too late, since the pages around may be asked for straight after. The signal can come
    // more than once, so only the first time with a picture is recorded.
    QObject::connect(shown.get(), &ReaderPage::changed, shown.get(), [&] {
        if (shown->hasImage() && !aroundAsked) {
            aroundAsked = 0;
            for (int i = 1; i < 8; ++i)
                *aroundAsked += fetchesOf(model.pages()[i]->url());
        }
    });
    ASSERT_TRUE(waitFor([&] { return aroundAsked.has_value(); }));
    EXPECT_EQ(*aroundAsked, 0) << "neither the pages around nor the fetch-ahead before the shown picture";
    ASSERT_TRUE(settled(model));
    // The hold must also end: indexes 1 to 3 get their pictures, and index 4 gets its file only.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(model.pages()[i]->hasImage()) << i;
    ASSERT_TRUE(waitFor([&] { return fetchesOf(model.pages()[4]->url()) == 1; })) << "then fetched ahead";
}

TEST_F(ReaderPicturesTest, ALookChangeKeepsNearPicturesUntilReplaced) {
    const demo::DemoIssue& source = issueOf(1);
    ReaderModel& model = makeModel();
    model.applyChapter(issueFrom(source, 12), 1);
    ASSERT_TRUE(settled(model));
    // From index 5 the first page is 5 back and keeps its picture, as the limit is 10. That makes
    // the later loss of it an effect of the new look and not of the distance alone.
    model.setCurrent(5);
    ASSERT_TRUE(settled(model));
    ASSERT_TRUE(model.pages()[0]->hasImage());
    // A QImage of its own, so it still holds the old pixels after the page has been given a new
    // picture.
    const QImage shown = model.pages()[5]->image();

    QSettings().setValue(QString::fromLatin1(ReaderSettings::kFilter), 3);
    model.rerenderPages();
    EXPECT_EQ(model.look(), 3);
    EXPECT_FALSE(model.pages()[0]->hasImage()) << "5 away";
    EXPECT_FALSE(model.pages()[1]->hasImage()) << "4 away";
    // Index 2 is 3 away and counts as near: it may show the old picture or be loading the new one,
    // but must not be left with neither.
    EXPECT_TRUE(model.pages()[2]->hasImage() || model.pages()[2]->loading);
    ASSERT_TRUE(settled(model));
    const auto current = model.pages()[5];
    // The record of how the picture was made starts with the look, 3, so a picture with the old
    // look can be told from a new one.
    EXPECT_EQ(current->made, u"3|false"_s);
    // The places are worked out from each picture's own size, so that the two pixels compared lie
    // at the same spot even if the sizes differ.
    EXPECT_NE(current->image().pixel(current->image().width() / 2, current->image().height() / 3),
              shown.pixel(shown.width() / 2, shown.height() / 3));
}

} // namespace
