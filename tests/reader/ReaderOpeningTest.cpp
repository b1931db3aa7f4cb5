// Opening an issue against the demo service: where its pages come from, the
// texts shown when nothing can be, and replies that arrive too late.
#include "ReaderFixture.h"
#include "reader/model/ReaderLog.h"
#include "reader/model/ReaderPictures.h"
#include "reader/model/ReaderSettings.h"
#include "service/Prefs.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

using ReaderOpening = test::ReaderFixture;

TEST_F(ReaderOpening, OpensFromTheServiceAtTheRequestedPage) {
    const demo::DemoIssue& issue = issueOf(2);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id, 3));
    ASSERT_TRUE(model.chapter());
    EXPECT_EQ(model.chapter()->id, issue.id);
    EXPECT_EQ(model.pages().size(), issue.pageCount);
    // Pages are asked for from 1 and held from 0, so page 3 is index 2.
    EXPECT_EQ(model.current(), 2);
    EXPECT_FALSE(model.error());
    const auto sent = service->requests(u"chapter"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].params.value(u"chapter_id"_s), QString::number(issue.id));
    // An ordinary open must not ask for new page addresses; only refreshPages() sends this
    // parameter.
    EXPECT_FALSE(sent[0].params.contains(u"refresh"_s));
    EXPECT_FALSE(model.pages()[0]->thumb().isEmpty());
}

// One way for an opening to fail, with the text the reader is shown and the words left in the log.
// The two differ on purpose: the service's sentence is shown but not logged.
struct FailureCase {
    const char* name;
    demo::Fault fault;
    QString expected;
    QString logged; // in the reader's warning, after the issue's id
};

// The messages of one category while it lives.
class LogCatcher {
public:
    // The instance is registered before the handler is installed, so the first message already
    // finds it. The category is kept as a pointer, so the string must outlive the catcher, as a
    // literal does.
    explicit LogCatcher(const char* category) : m_category(category) {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCatcher::handle);
    }
    // Puts back the handler that was in place before, so messages logged after the scope go where
    // they went until then.
    ~LogCatcher() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // A copy would restore the handler a second time when it is destroyed, so copying is ruled
    // out.
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;
    QStringList warnings;

private:
    // Static because Qt takes a plain function pointer, which is why the instance is reached
    // through s_current. Messages of other categories or levels are dropped while the catcher
    // lives, not handed to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (s_current && context.category && qstrcmp(context.category, s_current->m_category) == 0 &&
            type == QtWarningMsg)
            s_current->warnings << message;
    }
    // There is a single slot, so only one catcher may live at a time; the end of an inner one
    // would also switch off the outer.
    static inline LogCatcher* s_current = nullptr;
    const char* m_category;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(ReaderOpening, NothingToShowGivesTheErrorInPlaceOfThePages) {
    const demo::DemoIssue& issue = issueOf(1);
    // The connection drops, the service answers with an error of its own, or it answers properly
    // with an empty list of pages. Only in the second case does the text shown come from the
    // service.
    const std::vector<FailureCase> cases{
        {"unreachable", demo::Fault::dropped(), ReaderModel::kUnreachable, u"did not open: unreachable"_s},
        {"service error",
         demo::Fault{demo::HttpReply::error(404, u"This issue doesn’t exist or was removed."_s)},
         u"This issue doesn’t exist or was removed."_s, u"did not open: status 404"_s},
        {"no pages",
         demo::Fault{demo::HttpReply::json(
             {{u"id"_s, issue.id}, {u"comic_id"_s, issue.comicId}, {u"pages"_s, QJsonArray()}})},
         ReaderModel::kNoPages, u"has no pages"_s},
    };
    EXPECT_FALSE(lcReader().isDebugEnabled()) << "the reader's requests are logged only when asked for";
    for (const FailureCase& c : cases) {
        // Removes the fault of the case before, so that it cannot answer this one's request.
        service->clearFaults();
        service->fault(u"chapter"_s, c.fault);
        ReaderModel& model = makeModel();
        QStringList toasts;
        QObject::connect(&model, &ReaderModel::toast, [&](const QString& text, bool) { toasts << text; });
        const LogCatcher log("ludora.reader");
        ASSERT_TRUE(open(model, issue.id)) << c.name;
        // open() returns true here as well: it tells that the opening came to an end, and error()
        // tells how.
        EXPECT_EQ(model.error(), c.expected) << c.name;
        EXPECT_FALSE(model.chapter()) << c.name;
        // With no issue on the screen the error takes the place of the pages, so a toast would say
        // the same thing twice.
        EXPECT_TRUE(toasts.isEmpty()) << c.name;
        // A trace of the failure, by id and kind; the service's words stay out.
        ASSERT_EQ(log.warnings.size(), 1) << c.name << log.warnings.join(u'\n').toStdString();
        EXPECT_TRUE(log.warnings[0].startsWith(u"issue "_s + QString::number(issue.id) + u' ' + c.logged))
            << c.name << log.warnings[0].toStdString();
        // The word occurs only in the service's 404 sentence, so finding it would mean that the
        // sentence was copied into the log.
        EXPECT_FALSE(log.warnings[0].contains(u"removed"_s)) << c.name;
        model.stop();
    }
}

TEST_F(ReaderOpening, AFailureWhileAnIssueIsShownIsAToastAndTheIssueStays) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    QList<std::pair<QString, bool>> toasts;
    QObject::connect(&model, &ReaderModel::toast, [&](const QString& text, bool error) {
        toasts.append({text, error});
    });

    // Set after the first open has succeeded, so that only the refresh meets it.
    service->fault(u"chapter"_s, demo::Fault::dropped());
    model.refreshPages();
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }));
    // One toast tells that the refresh has begun and is no error; the other reports the failure
    // and is marked as one.
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[0], std::make_pair(u"Refreshing page addresses…"_s, false));
    EXPECT_EQ(toasts[1], std::make_pair(ReaderModel::kUnreachable, true));
    ASSERT_TRUE(model.chapter());
    EXPECT_EQ(model.chapter()->id, issue.id);
    // error() stays empty because it would stand in place of the pages, and these are still there
    // to read.
    EXPECT_FALSE(model.error());
    EXPECT_EQ(service->requests(u"chapter"_s).last().params.value(u"refresh"_s), u"1"_s);
}

TEST_F(ReaderOpening, ADownloadedCopyOpensWithoutTheServiceAndIsTheFallbackOfARefresh) {
    const demo::DemoIssue& issue = issueOf(1);
    // The result tests false when the download went well, which the next line confirms.
    ASSERT_FALSE(test::run(downloads->download(issue.id), 60000));
    ASSERT_TRUE(downloads->isDownloaded(issue.id));
    service->clearRequests();

    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    ASSERT_TRUE(model.chapter());
    EXPECT_TRUE(model.chapter()->downloaded);
    // The opening was served from the copy alone. The requests of the download itself were cleared
    // above and do not count.
    EXPECT_EQ(requestsOf(u"chapter"_s), 0);
    EXPECT_TRUE(model.title().endsWith(u" · Downloaded"_s)) << model.title().toStdString();
    // Its local pages are read (they lie in the downloads folder).
    const auto first = model.pages()[0];
    // Waits for either outcome, so a page that fails is reported by the next check and not by a
    // wait that runs out.
    ASSERT_TRUE(waitFor([&] { return first->hasImage() || first->failed(); }));
    EXPECT_TRUE(first->hasImage());

    // A refresh does go to the service even for a downloaded issue. When that fails the local copy
    // is opened again, so one request is counted and the issue is still marked as downloaded.
    service->fault(u"chapter"_s, demo::Fault::serverError());
    model.refreshPages();
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }));
    EXPECT_EQ(requestsOf(u"chapter"_s), 1);
    ASSERT_TRUE(model.chapter());
    EXPECT_TRUE(model.chapter()->downloaded);
}

TEST_F(ReaderOpening, LocalPagesOfAnIssueReadOnlineAreRefused) {
    // A reply naming files on this computer, one of them a real downloaded
    // page: an issue read online never reads any of them.
    const demo::DemoIssue& downloaded = issueOf(1);
    ASSERT_FALSE(test::run(downloads->download(downloaded.id), 60000));
    const QString localPage = downloads->chapter(downloaded.id)->pages.value(0);
    // The stored address may be a file URL or a plain path, and both are handled. The file has to
    // exist, since a missing one would fail to load anyway and the test would prove nothing.
    ASSERT_TRUE(QFile::exists(QUrl(localPage).isLocalFile() ? QUrl(localPage).toLocalFile() : localPage));

    // Must be another issue than the downloaded one, whose pages may rightly be read from this
    // computer.
    const demo::DemoIssue& issue = lastIssueOf(issueOf(2));
    ASSERT_NE(issue.id, downloaded.id);
    // Three ways to name a local file: a page in the downloads folder, a plain absolute path and a
    // file URL.
    service->script(u"chapter"_s, demo::HttpReply::json({{u"id"_s, issue.id},
                                                         {u"comic_id"_s, issue.comicId},
                                                         {u"pages"_s, QJsonArray{localPage, u"/etc/passwd"_s,
                                                                                 u"file:///etc/hosts"_s}}}));
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    ASSERT_EQ(model.pages().size(), 3);
    for (const auto& page : model.pages()) {
        // The pages around are asked for after the shown one: wait for the answer.
        ASSERT_TRUE(waitFor([&] { return !page->loading && (page->failed() || page->hasImage()); }))
            << page->index();
        // The downloaded page is a readable picture, so for that one a failure can only come from
        // the refusal.
        EXPECT_FALSE(page->hasImage()) << page->url().toStdString();
        EXPECT_TRUE(page->failed()) << page->url().toStdString();
        EXPECT_EQ(page->status(), ReaderPictures::kFailed);
    }
}

TEST_F(ReaderOpening, AReplyForAnOlderOpenChangesNothing) {
    const demo::DemoIssue& issue = issueOf(1);
    // Builds a reply whose number of pages tells which one was applied: 2 for the slow first
    // reply, 3 for the quick second one.
    const auto reply = [&](int pages, int delayMs) {
        QJsonArray addresses;
        for (int i = 1; i <= pages; ++i)
            addresses.append(service->mediaUrl(service->catalog().pagePath(issue, i)));
        demo::HttpReply r = demo::HttpReply::json(
            {{u"id"_s, issue.id}, {u"comic_id"_s, issue.comicId}, {u"pages"_s, addresses}});
        r.delayMs = delayMs;
        return r;
    };
    service->script(u"chapter"_s, reply(2, 600));
    ReaderModel& model = makeModel();
    model.start(ReaderRequest{1, issue.id, 1, -1});
    // The first request has to be at the service before the next reply is scripted, otherwise it
    // could be given the quick one.
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"chapter"_s) == 1; }));
    service->script(u"chapter"_s, reply(3, 0));
    model.load(); // a second open of the same request
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }));
    ASSERT_TRUE(model.chapter());
    EXPECT_EQ(model.pages().size(), 3);
    ASSERT_TRUE(settleRequests()); // the first, slower reply arrives now
    // Still three pages: the late reply with two was dropped although it is for the same issue, so
    // the id alone does not decide.
    EXPECT_EQ(model.pages().size(), 3);

    // A stop drops a reply on its way too.
    service->script(u"chapter"_s, reply(2, 300));
    ReaderModel& stopped = makeModel();
    stopped.start(ReaderRequest{2, issue.id, 1, -1});
    // Stopped straight after the start, with the reply still 300 ms away.
    stopped.stop();
    ASSERT_TRUE(settleRequests());
    EXPECT_FALSE(stopped.chapter());
    // stop() does not reset the loading state; it only sees to it that the reply is no longer
    // applied.
    EXPECT_TRUE(stopped.loading());
}

TEST_F(ReaderOpening, TextsAtOnceAndExtrasAMomentLaterWhenTheServiceOffersThem) {
    service->setFlags(QJsonObject{{u"page_text"_s, true}, {u"community"_s, true}});
    // Fetches the flags anew, since the model goes by what the client last received and not by
    // what the service is set to now.
    test::run(api->bootstrap(true));
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    ASSERT_TRUE(settleRequests());
    // The texts have already come and the requests have settled, so the extras are held back by
    // the clock alone. Advancing it by exactly 1.5 s releases them.
    EXPECT_EQ(requestsOf(u"reader_extras"_s), 0) << "waits 1.5 s on the reader's clock";
    clock.advance(1'500);
    ASSERT_TRUE(waitFor([&] { return model.extras().has_value(); }));
    EXPECT_EQ(service->requests(u"page_text"_s)[0].params.value(u"chapter_id"_s), QString::number(issue.id));

    // Without the flags neither is asked for.
    service->setFlags({});
    test::run(api->bootstrap(true));
    service->clearRequests();
    ReaderModel& plain = makeModel();
    ASSERT_TRUE(open(plain, issue.id));
    // Past the 1.5 s after which the extras would be sent, so their absence is not just a matter
    // of waiting.
    clock.advance(2'000);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(requestsOf(u"page_text"_s), 0);
    EXPECT_EQ(requestsOf(u"reader_extras"_s), 0);
}

TEST_F(ReaderOpening, TheTextsAreAskedForOnceTheFirstPagesFileHasCome) {
    service->setFlags(QJsonObject{{u"page_text"_s, true}});
    test::run(api->bootstrap(true));
    const demo::DemoIssue& issue = issueOf(1);
    const QString first = service->catalog().pagePath(issue, 1);
    // The first page's file is held until the test lets it go.
    std::optional<demo::DemoService::Responder> held;
    // Takes over the route of the first page. Keeping the responder leaves that request open for
    // as long as the test likes, while another path handled here gets a 404 at once.
    service->addAsyncGet(first,
                         [&](const QString& path, const QUrlQuery&, demo::DemoService::Responder respond) {
                             if (path == first)
                                 held = std::move(respond);
                             else
                                 respond(demo::HttpReply::error(404, u"not here"_s));
                         });
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    ASSERT_TRUE(waitFor([&] { return held.has_value(); }));
    // The page's request is open and everything else has had its chance to be sent, so a request
    // for the texts made too early would show in the count.
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(requestsOf(u"page_text"_s), 0) << "the page's file has the line to itself";

    QImage picture(60, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    demo::HttpReply reply;
    // The buffer writes straight into reply.body, so saving the picture fills the reply. It has to
    // be a real PNG because the page is expected to end up with an image.
    QBuffer buffer(&reply.body);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    reply.contentType = "image/png";
    (*held)(reply);
    // Answering the held request is the only thing that has changed, so it is what sets off the
    // request for the texts.
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    EXPECT_EQ(requestsOf(u"page_text"_s), 1);
    EXPECT_TRUE(waitFor([&] { return model.pages()[0]->hasImage(); }));
}

TEST_F(ReaderOpening, PagedTheShownPageIsAskedForBeforeThePagesAreTold) {
    const demo::DemoIssue& issue = issueOf(1);
    // The presentation and the spread setting are stored before the models are made, so that the
    // issue opens paged from the start.
    Prefs::setComicPaged(true, issue.comicId);
    ReaderSettings::store(ReaderSettings::kSpreads, true);
    // One page a screen, and two a screen, where page 2 opens on the spread
    // of pages 2 and 3 and rests on page 3.
    const struct {
        const char* name;
        // A default QSizeF counts as empty, so the first case sets no stage size and shows single
        // pages. The wide stage of the second has room for two.
        QSizeF stage;
        // Page 2 is index 1. Alone on the screen it is the current page; in the spread {1, 2} the
        // reader rests on the last page, index 2.
        int current;
    } cases[] = {{"single pages", {}, 1}, {"spreads", {1400, 900}, 2}};
    for (const auto& c : cases) {
        ReaderModel& model = makeModel();
        if (!c.stage.isEmpty())
            model.setStageSize(c.stage.width(), c.stage.height());
        // Filled by the first changed signal that finds pages and left alone after that, because
        // later signals would come when the file may already be in.
        std::optional<bool> loadingWhenTold;
        QObject::connect(&model, &ReaderModel::changed, [&] {
            if (!loadingWhenTold && !model.pages().isEmpty())
                loadingWhenTold = model.pages()[model.current()]->loading;
        });
        ASSERT_TRUE(open(model, issue.id, 2)) << c.name;
        EXPECT_EQ(model.current(), c.current) << c.name;
        ASSERT_TRUE(loadingWhenTold.has_value()) << c.name;
        EXPECT_TRUE(*loadingWhenTold)
            << c.name << ": the views made for the pages come after the file is on its way";
        EXPECT_FALSE(model.loading()) << c.name;
        model.stop();
    }
}

TEST_F(ReaderOpening, AnIssueAskedForAheadIsOpenedFromThatReply) {
    // The two issues must differ for the second case: a reply fetched ahead is of use only to the
    // issue it was asked for, so opening another costs a second request.
    const demo::DemoIssue& issue = issueOf(2);
    const demo::DemoIssue& other = lastIssueOf(issue);
    struct Case {
        const char* name;
        qint64 ahead;
        qint64 opened;
        qsizetype requests;
    };
    for (const Case& c :
         {Case{"the same issue", issue.id, issue.id, 1}, Case{"another issue", other.id, issue.id, 2}}) {
        service->clearRequests();
        ReaderModel& model = makeModel();
        model.askAhead(c.ahead);
        // The early request has to be under way before the issue is opened, so that the opening
        // finds something to take over.
        ASSERT_TRUE(waitFor([&] { return requestsOf(u"chapter"_s) == 1; })) << c.name;
        ASSERT_TRUE(open(model, c.opened, 2)) << c.name;
        ASSERT_TRUE(model.chapter()) << c.name;
        EXPECT_EQ(model.chapter()->id, c.opened) << c.name;
        // The page asked for on opening counts, though the request sent ahead knew nothing of it:
        // page 2 is index 1.
        EXPECT_EQ(model.current(), 1) << c.name;
        // Gives a needless second request time to arrive before the requests are counted.
        ASSERT_TRUE(settleRequests());
        EXPECT_EQ(requestsOf(u"chapter"_s), c.requests) << c.name;
        model.stop();
    }
}

TEST_F(ReaderOpening, MarkReadSendsOnceAndOnlyWhenSignedInWithTheFlag) {
    const demo::DemoIssue& issue = issueOf(1);
    struct Case {
        bool signedIn;
        bool flag;
        int expected;
    };
    // The order matters: the signed-out case comes first, because nothing here signs out again and
    // the sign-in of the second case lasts into the third.
    for (const Case c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        service->clearRequests();
        service->setFlags(QJsonObject{{u"features"_s, c.flag}});
        if (c.signedIn && !api->user())
            signIn();
        test::run(api->bootstrap(true)); // the new flags
        ASSERT_EQ(bool(api->user()), c.signedIn);
        ReaderModel& model = makeModel();
        ASSERT_TRUE(open(model, issue.id));
        // Called twice in a row, so the single request expected in the last case shows that the
        // second call sends nothing.
        model.markRead();
        model.markRead();
        ASSERT_TRUE(settleRequests());
        const auto sent = service->requests(u"mark_read"_s);
        EXPECT_EQ(sent.size(), c.expected) << c.signedIn << c.flag;
        // Checks the service's own record as well as the request, so a request that was sent but
        // had no effect would be noticed.
        EXPECT_EQ(service->reading().isRead(service->demoUserId(), issue), c.expected == 1);
        if (!sent.isEmpty()) {
            EXPECT_EQ(sent[0].params.value(u"chapter_id"_s), QString::number(issue.id));
            EXPECT_EQ(sent[0].params.value(u"read"_s), u"1"_s);
            EXPECT_EQ(sent[0].params.value(u"upto"_s), u"0"_s);
        }
        // Set in all three cases, also when nothing was sent: it tells that the model has dealt
        // with the marking, not that the service knows of it.
        EXPECT_TRUE(model.marked());
        model.stop();
    }
}

TEST_F(ReaderOpening, NearTheEndTheNextIssueIsPeekedOnce) {
    const demo::DemoIssue& first = issueOf(2);
    ReaderModel& model = makeModel();
    // Opened on its last page, so the peek is due at once without any turning.
    ASSERT_TRUE(open(model, first.id, first.pageCount));
    ASSERT_TRUE(waitFor([&] { return !model.peekCover().isEmpty(); }));
    const auto sent = service->requests(u"chapter_peek"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].params.value(u"chapter_id"_s), QString::number(model.chapter()->next));
    EXPECT_EQ(sent[0].params.value(u"count"_s), u"3"_s);
    const demo::DemoIssue& next = *service->catalog().issue(model.chapter()->next);
    // The cover shown for the next issue is simply the first of its peeked pages.
    EXPECT_EQ(model.peekCover(), service->mediaUrl(service->catalog().pagePath(next, 1)));
    // The peeked pages are in the picture cache before that issue opens.
    for (int n = 1; n <= 3; ++n) {
        // The peek asked for three pages, and each of them should become a file in the cache, not
        // just the one used as the cover.
        const QString address = service->mediaUrl(service->catalog().pagePath(next, n));
        EXPECT_TRUE(waitFor([&] { return QFile::exists(images->cacheFile(address)); })) << n;
    }
    // Moving about near the end asks no more.
    model.setCurrent(first.pageCount - 2);
    // Ends on the page where the reader began, so the place near the end is both left and reached
    // again.
    model.setCurrent(first.pageCount - 1);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(requestsOf(u"chapter_peek"_s), 1);

    // An empty reply leaves the cover empty, and is not asked again.
    service->script(u"chapter_peek"_s, demo::HttpReply::json({{u"pages"_s, QJsonArray()}}));
    // A second model peeks for itself. The requests were not cleared, so the count goes from 1 to
    // 2 and must stay there.
    ReaderModel& other = makeModel();
    ASSERT_TRUE(open(other, first.id, first.pageCount));
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"chapter_peek"_s) == 2; }));
    ASSERT_TRUE(settleRequests());
    // An empty cover could be mistaken for "not asked yet"; moving again near the end shows that
    // it does not lead to a new request.
    other.setCurrent(first.pageCount - 2);
    ASSERT_TRUE(settlePictures());
    ASSERT_TRUE(settleRequests());
    EXPECT_TRUE(other.peekCover().isEmpty());
    EXPECT_EQ(requestsOf(u"chapter_peek"_s), 2);
}

TEST_F(ReaderOpening, ADownloadedIssueIsNeitherPrefetchedNorPeeked) {
    const demo::DemoIssue& first = issueOf(2);
    ASSERT_FALSE(test::run(downloads->download(first.id), 60000));
    // The download fetched this issue's pages itself, and those requests must not count against
    // the opening.
    service->clearRequests();
    ReaderModel& model = makeModel();
    // Opens on the last page, where an issue read online would peek at the next one.
    ASSERT_TRUE(open(model, first.id, first.pageCount));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf(u"chapter_peek"_s), 0);
    // Page files are fetched with GET, so finding none at all shows that neither this issue's
    // pages nor those of the next were asked for.
    for (const auto& r : service->requests())
        EXPECT_NE(r.method, "GET") << r.path.toStdString();
}

} // namespace
