// The reader's comments model against the demo service: scopes and their
// texts, what each request carries, late replies, paging, posting.
#include "comments/model/ReaderComments.h"
#include "CommentsFixture.h"

#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Drives ReaderComments without a reader: the tests call setChapter(), show() and reset()
// themselves, as the scope would change while reading. The sign-in prompt is handed over
// separately from the service client.
class ReaderCommentsTest : public CommentsFixture {
protected:
    // The first issue is taken because several tests move on to `chapter.next`. The recorded
    // requests are cleared last, so those made while setting up do not count in tests that expect
    // none.
    void SetUp() override {
        CommentsFixture::SetUp();
        comments = std::make_unique<ReaderComments>(*api);
        comments->setNeedsSignIn(shell().needsSignIn);
        const demo::DemoComic& comic = comicWith(20, 2);
        chapter = chapterOf(comic.issueIds.first());
        service->clearRequests();
    }

    bool settled() {
        return waitFor([&] { return !comments->loading(); });
    }
    // A task can only be moved, and its result tells whether the service took the comment.
    bool posted(QCoro::Task<bool> task) { return run(std::move(task)); }

    std::unique_ptr<ReaderComments> comments;
    ChapterPages chapter;
};

TEST_F(ReaderCommentsTest, ScopeTitlesAndPlaceholders) {
    struct Case {
        int page;
        int panel;
        int scopePanel;
        const char* title;
        const char* placeholder;
    };
    // A panel number of 0 or below means the whole page, and panel() then gives 0: both -2 and 0
    // end up as "Page 4". Only a positive number names a panel.
    const Case cases[] = {
        {4, -2, 0, "Page 4", "Say something about this page…"},
        {4, 0, 0, "Page 4", "Say something about this page…"},
        {4, 2, 2, "Page 4, panel 2", "Say something about this panel…"},
        {12, 1, 1, "Page 12, panel 1", "Say something about this panel…"},
    };
    comments->setChapter(chapter, false);
    EXPECT_EQ(comments->title(), u"Discussion"_s);
    EXPECT_EQ(comments->placeholder(), u"Say something about this issue…"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        comments->show(c.page, c.panel);
        EXPECT_EQ(comments->page(), c.page);
        EXPECT_EQ(comments->panel(), c.scopePanel);
        EXPECT_EQ(comments->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(comments->placeholder(), QString::fromUtf8(c.placeholder));
    }
    // reset() goes back to the whole issue but leaves page() at 12 from the last case. Code that
    // needs the scope has to look at wholeIssue() first, as page() alone does not tell.
    comments->reset();
    EXPECT_EQ(comments->title(), u"Discussion"_s);
    EXPECT_EQ(comments->page(), 12) << "the page stays until a page scope replaces it";
    EXPECT_TRUE(comments->wholeIssue());
}

TEST_F(ReaderCommentsTest, EachScopeAsksWithItsOwnParameters) {
    const QString issue = QString::number(chapter.id);
    comments->setChapter(chapter, true);
    ASSERT_TRUE(settled());
    // The whole issue is asked for by the comic's id, with the issue only as guest_chapter. Pages
    // and panels use another action and name the issue itself.
    EXPECT_EQ(sent(Action::comments), (QMap<QString, QString>{{u"id"_s, QString::number(chapter.comicId)},
                                                              {u"page"_s, u"1"_s},
                                                              {u"guest_chapter"_s, issue}}));
    comments->show(4, -2);
    ASSERT_TRUE(settled());
    // A page scope sends panel_no as an empty text, never the -2 that was passed in.
    EXPECT_EQ(sent(Action::panelComments),
              (QMap<QString, QString>{
                  {u"chapter_id"_s, issue}, {u"page_no"_s, u"4"_s}, {u"panel_no"_s, QString()}}));
    comments->show(4, 2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(
        sent(Action::panelComments),
        (QMap<QString, QString>{{u"chapter_id"_s, issue}, {u"page_no"_s, u"4"_s}, {u"panel_no"_s, u"2"_s}}));
    EXPECT_FALSE(comments->hasMore()) << "a page or panel list is never paged";
}

TEST_F(ReaderCommentsTest, LateWholeIssueReplyAfterTheScopeChangedIsDropped) {
    service->script(Action::comments, listReply({1, 2, 3}, true, 400));
    service->script(Action::panelComments, listReply({70, 71}));
    comments->setChapter(chapter, true);
    // The scope changes while the first request still waits for its 400 ms, so the panel's reply
    // overtakes it.
    comments->show(2, 1);
    ASSERT_TRUE(waitFor([&] { return comments->loaded(); }));
    EXPECT_EQ(idsOf(comments->items()), (QList<qint64>{70, 71}));
    ASSERT_TRUE(settleNetwork()); // the whole issue's reply lands now
    EXPECT_EQ(idsOf(comments->items()), (QList<qint64>{70, 71}));
    // The late reply said there was more. Had only its comments been dropped and not its flag,
    // this would be true.
    EXPECT_FALSE(comments->hasMore());
    EXPECT_FALSE(comments->loading());

    // The same for a new issue: the old issue's list never shows on it.
    service->script(Action::comments, listReply({5, 6}, false, 300));
    service->script(Action::comments, listReply({9}));
    // reset() leaves the panel scope and asks for the old issue's comments, which takes the slow
    // reply with 5 and 6. The request of setChapter() then gets the one with 9. Without this call
    // the new issue would be handed the wrong reply.
    comments->reset();
    comments->setChapter(chapterOf(chapter.next), true);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(idsOf(comments->items()), (QList<qint64>{9}));
}

TEST_F(ReaderCommentsTest, PagesAddOnlyNewCommentsAndStopWhereTheServiceSays) {
    service->script(Action::comments, listReply({1, 2, 3}, true));
    service->script(Action::comments, listReply({3, 4, 2, 5}, true));
    service->script(Action::comments, listReply({6})); // no has_more at all
    comments->setChapter(chapter, true);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(comments->hasMore());
    EXPECT_EQ(comments->nextPage(), 2);
    comments->load();
    // load() returns nothing to wait for, so every step waits until loading() is over before it
    // reads the list.
    ASSERT_TRUE(settled());
    EXPECT_EQ(idsOf(comments->items()), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sent(Action::comments).value(u"page"_s), u"2"_s);
    EXPECT_EQ(comments->nextPage(), 3);
    comments->load();
    ASSERT_TRUE(settled());
    EXPECT_EQ(idsOf(comments->items()), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(comments->hasMore());
    // The number moves on only when a reply promises more; a reply without has_more counts as the
    // last. CommentsModel differs here: its page() is 2 even after a single page with nothing
    // behind it.
    EXPECT_EQ(comments->nextPage(), 3) << "left at the page just asked for";
}

TEST_F(ReaderCommentsTest, TheDemoDiscussionPagesThroughWithoutRepeats) {
    comments->setChapter(chapter, true);
    ASSERT_TRUE(settled());
    const qsizetype first = comments->items().size();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(comments->hasMore());
    comments->load();
    ASSERT_TRUE(settled());
    const QList<qint64> ids = idsOf(comments->items());
    EXPECT_GT(ids.size(), first);
    // A set drops repeated ids, so equal sizes mean that no comment was listed twice across the
    // demo's own pages.
    EXPECT_EQ(QSet<qint64>(ids.cbegin(), ids.cend()).size(), ids.size());
}

TEST_F(ReaderCommentsTest, LoadFailuresBecomeTheNoteAndStay) {
    struct Case {
        demo::Fault fault;
        QString note;
    };
    // A lost connection has a sentence of its own. When the service answered with an error, its
    // reason is put after ours.
    const Case cases[] = {
        {demo::Fault::dropped(), u"Comments need an internet connection."_s},
        {demo::Fault{demo::HttpReply::error(500, u"The server is resting."_s)},
         u"Couldn’t load comments. The server is resting."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        // Lasting: Qt sends a request again by itself once when a kept-alive
        // connection closes.
        service->fault(Action::comments, c.fault);
        // In the second pass the same chapter is set again while the scope is still page 3. The
        // model must go back to the whole issue and ask again, since only that action is made to
        // fail.
        comments->setChapter(chapter, true);
        ASSERT_TRUE(settled());
        service->clearFaults();
        // A failed load counts as loaded too; the empty list and the note together tell it from an
        // issue without comments.
        EXPECT_TRUE(comments->loaded());
        EXPECT_EQ(comments->note(), c.note);
        EXPECT_TRUE(comments->items().isEmpty());
        // Loaded, so switching the pane on again does not retry; a new scope
        // starts without the note.
        comments->show(3, 0);
        EXPECT_TRUE(comments->note().isEmpty());
        ASSERT_TRUE(settled());
    }
}

TEST_F(ReaderCommentsTest, ADownloadedCopyAsksNothing) {
    ChapterPages copy = chapter;
    copy.downloaded = true;
    comments->setChapter(copy, true);
    // No waiting here: a downloaded copy is settled within setChapter() itself, and each change of
    // scope puts the same note back.
    EXPECT_TRUE(comments->loaded());
    EXPECT_EQ(comments->note(), ReaderComments::kDownloadedNote);
    comments->show(2, 1);
    EXPECT_EQ(comments->note(), ReaderComments::kDownloadedNote);
    comments->reset();
    EXPECT_EQ(comments->note(), ReaderComments::kDownloadedNote);
    ASSERT_TRUE(settleNetwork());
    // Counted after the network is quiet, so a request still on its way would show up as well.
    EXPECT_EQ(requestsOf(Action::comments) + requestsOf(Action::panelComments), 0);
}

TEST_F(ReaderCommentsTest, APostNamesItsScope) {
    struct Case {
        int page; // 0: the whole issue
        int panel;
        int readerPage;
        const char* pageNo;
        const char* panelNo;
    };
    // The reader's page matters only for the whole issue, where it is sent as page_no: 7 in the
    // first case. Once a page or panel is chosen, its own number wins, so 2 is sent although the
    // reader is at 9.
    const Case cases[] = {
        {0, -1, 7, "7", ""},
        {2, 0, 9, "2", ""},
        {2, 2, 9, "2", "2"},
    };
    signIn();
    comments->setChapter(chapter, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageNo + std::string("/") + c.panelNo);
        if (c.page > 0)
            comments->show(c.page, c.panel);
        else
            comments->reset();
        ASSERT_TRUE(settled());
        // The blanks and the line break around the text are trimmed before sending.
        ASSERT_TRUE(posted(comments->post(u"  A line worth posting \n"_s, true, c.readerPage)));
        EXPECT_EQ(sent(Action::comment),
                  (QMap<QString, QString>{{u"id"_s, QString::number(chapter.comicId)},
                                          {u"body"_s, u"A line worth posting"_s},
                                          {u"spoiler"_s, u"1"_s},
                                          {u"chapter_id"_s, QString::number(chapter.id)},
                                          {u"page_no"_s, QString::fromUtf8(c.pageNo)},
                                          {u"panel_no"_s, QString::fromUtf8(c.panelNo)}}));
        // Wait for the reload that follows the post. The note must survive it, as it is read only
        // afterwards.
        ASSERT_TRUE(settled());
        EXPECT_EQ(comments->note(), u"Comment posted."_s);
        ASSERT_FALSE(comments->items().isEmpty());
        EXPECT_EQ(comments->items().first().body, u"A line worth posting"_s) << "reloaded with it on top";
    }
}

TEST_F(ReaderCommentsTest, PostsThatAreNotSent) {
    comments->setChapter(chapter, false);
    // Too short once trimmed, counted as people see characters.
    for (const QString& text : {u"  ab  "_s, u"\n\t"_s, u"👍🏽👍🏽"_s}) {
        EXPECT_FALSE(posted(comments->post(text, false, 1)));
        EXPECT_EQ(comments->note(), ReaderComments::kTooShort);
    }
    // The length is checked before the sign-in, the other way round from CommentsModel, so none of
    // the short texts brought up the prompt.
    EXPECT_TRUE(signInAsked.isEmpty());
    // Signed out: the app's prompt, the note untouched.
    comments->reset();
    // The reset just before cleared the note about the length; an empty note afterwards therefore
    // shows that the prompt adds none.
    EXPECT_FALSE(posted(comments->post(u"Long enough"_s, false, 1)));
    EXPECT_EQ(signInAsked, QStringList{u"Sign in to join the discussion."_s});
    EXPECT_TRUE(comments->note().isEmpty());
    EXPECT_EQ(requestsOf(Action::comment), 0);
    EXPECT_FALSE(comments->posting());
}

TEST_F(ReaderCommentsTest, RepliesToAPost) {
    signIn();
    comments->setChapter(chapter, true);
    ASSERT_TRUE(settled());

    // Held for moderation: the message, and the list as it was.
    const qsizetype loads = requestsOf(Action::comments);
    // The demo service holds this text because of the address in it. post() still gives true, as
    // the comment was accepted.
    ASSERT_TRUE(posted(comments->post(u"More at https://example.org"_s, false, 1)));
    EXPECT_TRUE(comments->note().contains(u"moderation"_s, Qt::CaseInsensitive));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf(Action::comments), loads);
    // The message alone decides, in capitals or not, and is shown exactly as it came.
    service->script(Action::comment, demo::HttpReply::json({{u"message"_s, u"Awaiting MODERATION"_s}}));
    ASSERT_TRUE(posted(comments->post(u"Another one"_s, false, 1)));
    EXPECT_EQ(comments->note(), u"Awaiting MODERATION"_s);
    EXPECT_EQ(requestsOf(Action::comments), loads);

    // Refused: the service's reason after ours.
    const QString tooLong(2001, u'x');
    EXPECT_FALSE(posted(comments->post(tooLong, false, 1)));
    EXPECT_EQ(comments->note(), u"Comment not posted: Comments can be at most 2000 characters."_s);
    EXPECT_FALSE(comments->posting());
}

TEST_F(ReaderCommentsTest, APostEndingAfterTheIssueChangedLeavesTheNewIssueAlone) {
    signIn();
    comments->setChapter(chapter, true);
    ASSERT_TRUE(settled());
    demo::HttpReply slow = demo::HttpReply::json({{u"ok"_s, true}});
    // Long enough for the next issue to be loaded completely while the post is still waiting.
    slow.delayMs = 600;
    service->script(Action::comment, slow);
    auto task = comments->post(u"Written on the first issue"_s, false, 3);
    EXPECT_TRUE(comments->posting());
    comments->setChapter(chapterOf(chapter.next), true);
    ASSERT_TRUE(settled());
    // Taken after the new issue's own load, so any further request could only come from the post
    // that ends below.
    const qsizetype loads = requestsOf(Action::comments);
    EXPECT_TRUE(run(std::move(task))) << "the service did take it";
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(comments->note().isEmpty());
    EXPECT_EQ(requestsOf(Action::comments), loads) << "no reload of the new issue";
    // The note and the reload are skipped for another issue, but the posting mark must still be
    // cleared, or the composer would stay locked on the new one.
    EXPECT_FALSE(comments->posting());
}

TEST_F(ReaderCommentsTest, AModelGoneWhileWaitingIsLeftAlone) {
    signIn();
    service->script(Action::comments, listReply({1}, true, 200));
    comments->setChapter(chapter, true);
    demo::HttpReply slow = demo::HttpReply::json({{u"ok"_s, true}});
    slow.delayMs = 200;
    service->script(Action::comment, slow);
    auto task = comments->post(u"Still here?"_s, false, 1);
    // This is the unique_ptr's reset(), not the model's: it destroys the model while both a load
    // and a post wait for their replies.
    comments.reset();
    // The post resumes after its model is gone and must notice that before touching any member.
    run(std::move(task));
    ASSERT_TRUE(settleNetwork());
}

TEST_F(ReaderCommentsTest, ReportedMarksOutliveScopesAndIssues) {
    comments->setChapter(chapter, false);
    // Nothing has been loaded, so the id is in no list: the marks are kept by id, apart from the
    // comments shown.
    comments->markReported(42);
    comments->show(2, 1);
    comments->reset();
    comments->setChapter(chapterOf(chapter.next), false);
    EXPECT_TRUE(comments->reported().contains(42));
}

} // namespace
