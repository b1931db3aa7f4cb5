// Reporting a comment: the text sent for each reason and detail, the
// checks, and what a send does, also when its sheet has closed meanwhile.
#include "comments/model/CommentReport.h"
#include "CommentsFixture.h"
#include "service/TextFunctions.h"

#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

QString repeated(const QString& unit, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(CommentReportText, ReasonAndDetails) {
    struct Case {
        QString reason;
        QString details;
        // No value means that the report is refused and nothing is to be sent.
        std::optional<QString> sent;
    };
    const QString longDetails = repeated(u"d"_s, 600);
    // Three emoji of two units each and two joiners make the eight units.
    const QString emoji = repeated(u"👩‍👩‍👧"_s, 600); // one character of eight units each
    // White space around the details is dropped, and a reason is joined to them with ": ". Without
    // a reason the details need three characters as a reader sees them: "é😀ü" is four units but
    // three characters and passes, "😀😀" is also four units but two characters and is refused. The
    // limit of 500 includes the reason: "Something else: " takes 16, so 484 of the 600 letters
    // remain.
    const Case cases[] = {
        {u"Spam or advertising"_s, u"  buy cheap pills \n"_s, u"Spam or advertising: buy cheap pills"_s},
        {u"Unmarked spoiler"_s, QString(), u"Unmarked spoiler"_s},
        {u"Unmarked spoiler"_s, u"   "_s, u"Unmarked spoiler"_s},
        {QString(), u"ab"_s, std::nullopt},
        {QString(), u"  ab\t"_s, std::nullopt},
        {QString(), u"abcd"_s, u"abcd"_s},
        {QString(), u"é😀ü"_s, u"é😀ü"_s}, // three characters, as shown
        {QString(), u"😀😀"_s, std::nullopt},
        {u"Something else"_s, longDetails, QString(u"Something else: "_s + longDetails).left(500)},
        {QString(), emoji, leftCharacters(emoji, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.reason + u" | "_s + c.details.left(20)).toStdString());
        const std::optional<QString> sent = CommentReport::reportText(c.reason, c.details);
        EXPECT_EQ(sent, c.sent);
        if (sent) {
            EXPECT_LE(characterCount(*sent), 500);
        }
    }
    // The cut never splits a character.
    const QString cut = *CommentReport::reportText(QString(), emoji);
    EXPECT_EQ(characterCount(cut), 500);
    // 500 whole characters are 4000 units, so a limit counted in units would fail here.
    EXPECT_EQ(cut.size(), 500 * 8);
}

// The discussion's sheet cuts to 400 characters as the details are set, the reader's keeps all
// 450. A flag is one character of four units, so 401 flags become 400, not 100.
TEST(CommentReportText, DetailsWhileTyping) {
    CommentReport discussion(CommentReport::Kind::discussion, {}, {});
    CommentReport reader(CommentReport::Kind::reader, {}, {});
    const QString pasted = repeated(u"x"_s, 450);
    discussion.setDetails(pasted);
    reader.setDetails(pasted);
    EXPECT_EQ(discussion.details(), pasted.left(400));
    EXPECT_EQ(reader.details(), pasted) << "the reader's sheet cuts only what it sends";
    discussion.setDetails(repeated(u"🇳🇴"_s, 401));
    EXPECT_EQ(characterCount(discussion.details()), 400);
}

class CommentReportSend : public CommentsFixture {
protected:
    // Loads a comment through the API before the test signs in. The id must be positive because
    // the reports are sent for it and the demo service counts them by it.
    void SetUp() override {
        CommentsFixture::SetUp();
        const demo::DemoComic& comic = comicWith(5);
        const QJsonObject reply =
            run(api->call(Action::comments, {{u"id"_s, QString::number(comic.id)}, {u"page"_s, u"1"_s}}));
        comment = CommentItem::fromJson(reply.value(u"items"_s).toArray().first().toObject());
        ASSERT_GT(comment.id, 0);
    }

    // The callback captures the test and not the report, so it can still run after the report is
    // destroyed. The signal's connection has the report as sender and context, so it ends with the
    // report.
    std::unique_ptr<CommentReport> make(CommentReport::Kind kind) {
        auto report = std::make_unique<CommentReport>(
            kind, comment, [this] { ++done; }, shell());
        QObject::connect(report.get(), &CommentReport::finished, report.get(), [this] { ++finished; });
        return report;
    }
    // Reads the report while it waits, so it can't be used once the report has been reset.
    bool idle(const CommentReport& report) {
        return waitFor([&] { return !report.busy(); });
    }

    CommentItem comment;
    // done counts the callback and finished the signal. They rise together while the report lives;
    // when it is destroyed during a send, done becomes 1 and finished stays 0.
    int done = 0;
    int finished = 0;
};

TEST_F(CommentReportSend, NothingToSay) {
    auto report = make(CommentReport::Kind::discussion);
    report->setDetails(u"no"_s);
    report->send();
    EXPECT_EQ(report->error(), u"Choose a reason or describe the problem."_s);
    EXPECT_FALSE(report->busy());
    // Gives a request that was wrongly sent the time to arrive, so the count of 0 means something.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf(Action::report), 0);
}

TEST_F(CommentReportSend, SignedOutTheServiceSaysNo) {
    auto report = make(CommentReport::Kind::reader);
    report->setReason(u"Harassment or hate"_s);
    report->send();
    ASSERT_TRUE(idle(*report));
    // The service's own words follow a fixed prefix. A refusal leaves both counters and the toasts
    // alone, so the sheet has no cause to close.
    EXPECT_EQ(report->error(), u"Report not sent: Sign in to report comments."_s);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(report->reason(), u"Harassment or hate"_s) << "kept for another try";
}

TEST_F(CommentReportSend, AcceptedOncePerAccount) {
    signIn();
    auto report = make(CommentReport::Kind::discussion);
    report->setReason(u"Spam or advertising"_s);
    report->setDetails(u"  links everywhere "_s);
    report->send();
    EXPECT_TRUE(report->busy());
    report->send(); // pressed again while it runs
    ASSERT_TRUE(idle(*report));
    // The second send() fell into the busy time and was ignored, not queued.
    EXPECT_EQ(requestsOf(Action::report), 1);
    EXPECT_EQ(sent(Action::report),
              (QMap<QString, QString>{{u"comment_id"_s, QString::number(comment.id)},
                                      {u"reason"_s, u"Spam or advertising: links everywhere"_s}}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Thanks — a moderator will review it."_s);
    EXPECT_FALSE(toasts[0].isError);

    // Again from the reader: counted once by the service; the reader's sheet
    // thanks in its own words whatever the reply says.
    auto again = make(CommentReport::Kind::reader);
    again->setReason(u"Unmarked spoiler"_s);
    again->send();
    ASSERT_TRUE(idle(*again));
    // A repeated report is accepted as a success: the callback runs again although the service's
    // count stays at 1.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(toasts.last().text, u"Thanks — a moderator will review it."_s);
    EXPECT_EQ(service->comments().reportCount(comment.id), 1);
    // The discussion's sheet shows the service's words.
    auto third = make(CommentReport::Kind::discussion);
    third->setReason(u"Unmarked spoiler"_s);
    third->send();
    ASSERT_TRUE(idle(*third));
    EXPECT_EQ(toasts.last().text, u"You already reported this comment."_s);
}

TEST_F(CommentReportSend, TheErrorLineWhileSending) {
    signIn();
    for (const auto kind : {CommentReport::Kind::discussion, CommentReport::Kind::reader}) {
        auto report = make(kind);
        // With neither reason nor details this fails at once and leaves the old error line that
        // the rest of the loop is about.
        report->send();
        ASSERT_FALSE(report->error().isEmpty());
        report->setReason(u"Something else"_s);
        demo::HttpReply slow = demo::HttpReply::error(500, u"Busy."_s);
        // The delay keeps the reply away until the error line has been looked at, right after
        // send() returns.
        slow.delayMs = 100;
        service->script(Action::report, slow);
        report->send();
        // The discussion's sheet clears the old line at once, the reader's
        // keeps it until the reply replaces it.
        EXPECT_EQ(report->error().isEmpty(), kind == CommentReport::Kind::discussion);
        ASSERT_TRUE(idle(*report));
        EXPECT_EQ(report->error(), u"Report not sent: Busy."_s);
    }
}

TEST_F(CommentReportSend, ASheetClosedWhileSendingIsNotTouchedButTheReportStands) {
    signIn();
    auto report = make(CommentReport::Kind::discussion);
    report->setReason(u"Harassment or hate"_s);
    demo::HttpReply slow = demo::HttpReply::json({{u"ok"_s, true}});
    // Long enough for the report to be destroyed before its reply arrives.
    slow.delayMs = 200;
    service->script(Action::report, slow);
    report->send();
    report.reset(); // the sheet closed
    // Waits on the counter in the test, as there is no report left whose busy() could be asked.
    ASSERT_TRUE(waitFor([&] { return done == 1; }));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Thanks — a moderator will review it."_s);
    EXPECT_EQ(finished, 0);

    // A failure after closing says nothing to anybody.
    auto failing = make(CommentReport::Kind::reader);
    failing->setReason(u"Harassment or hate"_s);
    demo::HttpReply refused = demo::HttpReply::error(500, u"No."_s);
    refused.delayMs = 200;
    service->script(Action::report, refused);
    failing->send();
    failing.reset();
    // A failure after closing leaves no sign to wait for, so the network is left to settle first.
    // The counts then still show the one success from above.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(toasts.size(), 1);
}

} // namespace
