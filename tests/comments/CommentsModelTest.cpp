// The series discussion's model against the demo service: paging, the
// generation counter, failures, the composer and the way back to the comic.
#include "comments/model/CommentsModel.h"
#include "CommentsFixture.h"
#include "service/LocalHistory.h"

#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Every test starts with a model that has been built but has loaded nothing, so each one decides
// itself which replies the first load() meets.
class CommentsModelTest : public CommentsFixture {
protected:
    // `comic` has to be set before make(), which takes the id and title from it.
    void SetUp() override {
        CommentsFixture::SetUp();
        comic = &comicWith(20, 2);
        make();
    }
    // The old model is destroyed before its successor is built, so two never listen at the same
    // time. A shell without `api` counts as not given and the fixture's own is used; a test that
    // wants its own callbacks therefore starts from shell() and changes that.
    void make(CommentsShell s = {}) {
        model.reset();
        model = std::make_unique<CommentsModel>(comic->id, comic->title, s.api ? s : shell());
    }
    bool settled() {
        return waitFor([&] { return !model->loading(); });
    }

    const demo::DemoComic* comic = nullptr;
    std::unique_ptr<CommentsModel> model;
};

TEST_F(CommentsModelTest, PagesOfTheDiscussion) {
    // The area is `loading` from construction on, before any request was made.
    EXPECT_EQ(model->area(), CommentsModel::Area::loading);
    run(model->load(true));
    EXPECT_EQ(sent(Action::comments),
              (QMap<QString, QString>{
                  {u"id"_s, QString::number(comic->id)}, {u"page"_s, u"1"_s}, {u"guest_chapter"_s, u"0"_s}}));
    // The demo data decides how many comments a page holds, so the size is remembered rather than
    // written down.
    const qsizetype first = model->items().size();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(model->hasMore());
    // page() is the page to ask for next, not the last one shown: 2 after page 1, 3 after page 2,
    // and 2 again after a reset.
    EXPECT_EQ(model->page(), 2);
    EXPECT_EQ(model->area(), CommentsModel::Area::comments);
    run(model->load(false));
    EXPECT_EQ(sent(Action::comments).value(u"page"_s), u"2"_s);
    EXPECT_GT(model->items().size(), first);
    EXPECT_EQ(model->page(), 3);

    // A reset asks for page 1 again and replaces the list.
    run(model->load(true));
    EXPECT_EQ(model->items().size(), first);
    EXPECT_EQ(model->page(), 2);
}

TEST_F(CommentsModelTest, TheOpenIssueOfTheLocalHistoryGoesAlong) {
    // Without an entry in the local history guest_chapter is "0", as the test above shows. Here
    // the comic has one, and its chapterId must be sent instead. It is saved before load(), which
    // is when the request is put together.
    LocalHistory::Entry entry;
    entry.id = comic->id;
    entry.title = comic->title;
    entry.chapterId = comic->issueIds.last();
    entry.pageNo = 2;
    LocalHistory::save({entry}, *api);
    run(model->load(true));
    EXPECT_EQ(sent(Action::comments).value(u"guest_chapter"_s), QString::number(comic->issueIds.last()));
}

TEST_F(CommentsModelTest, PageTwoAddsOnlyNewComments) {
    service->script(Action::comments, listReply({1, 2, 3}, true));
    service->script(Action::comments, listReply({2, 4, 3, 5}, false));
    // Scripted replies are used up in the order they were added, one per request. Page 2 brings 2,
    // 4, 3, 5; since 2 and 3 are already listed, only 4 and 5 are appended, in the order they
    // came.
    run(model->load(true));
    run(model->load(false));
    EXPECT_EQ(idsOf(model->items()), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(model->hasMore());
    // Without more pages, "Older comments" does nothing.
    const qsizetype asked = requestsOf(Action::comments);
    run(model->load(false));
    EXPECT_EQ(requestsOf(Action::comments), asked);
}

TEST_F(CommentsModelTest, EnabledFollowsTheRepliesThatSayIt) {
    // An empty `enabled` is a reply without the field, which is not the same as a field holding
    // JSON null.
    struct Step {
        std::optional<QJsonValue> enabled;
        bool expected;
    };
    // One model runs through all steps, so their order matters. A reply without the field keeps
    // the last value: true at the start, but false after the second step. Null counts as a stated
    // value and turns comments off, while the text "1" and the number 1 both turn them on.
    const Step steps[] = {
        {std::nullopt, true},
        {QJsonValue(false), false},
        {std::nullopt, false},
        {QJsonValue(u"1"_s), true},
        {QJsonValue(QJsonValue::Null), false},
        {QJsonValue(1), true},
    };
    for (const Step& s : steps) {
        service->script(Action::comments, listReply({1}, false, 0, s.enabled));
        run(model->load(true));
        EXPECT_EQ(model->enabled(), s.expected);
        EXPECT_EQ(model->commentsOpen(), s.expected);
    }
    // The service's switch turns the composer off whatever a reply says.
    QJsonObject flags = service->flags();
    flags.insert(u"comments"_s, false);
    service->setFlags(flags);
    // The changed flags are fetched by this forced bootstrap. enabled() still holds what the last
    // reply said, while commentsOpen() also needs the service's switch.
    run(api->bootstrap(true));
    EXPECT_TRUE(model->enabled());
    EXPECT_FALSE(model->commentsOpen());
}

TEST_F(CommentsModelTest, AResetDropsTheOlderLoadStillRunning) {
    service->script(Action::comments, listReply({1, 2}, true));
    run(model->load(true));
    service->script(Action::comments, listReply({3, 4}, true, 400)); // older comments, late
    service->script(Action::comments, listReply({7, 8}, false));
    // The task is started but not awaited, so its request goes out first and takes the slow reply
    // with 3 and 4. The reset below then gets 7 and 8.
    auto older = model->load(false);
    EXPECT_TRUE(model->loading());
    run(model->load(true));
    EXPECT_EQ(idsOf(model->items()), (QList<qint64>{7, 8}));
    // The older request is still on its way here, yet loading() is already false: only the load
    // that counts keeps it true.
    EXPECT_FALSE(model->loading());
    // Now the late reply arrives. If it were taken, 3 and 4 would join the list, hasMore() would
    // turn true and page() would move on to 3.
    run(std::move(older));
    EXPECT_EQ(idsOf(model->items()), (QList<qint64>{7, 8}));
    EXPECT_FALSE(model->hasMore());
    EXPECT_EQ(model->page(), 2);
}

TEST_F(CommentsModelTest, AnotherUserReloadsFromTheFirstPage) {
    run(model->load(true));
    const qsizetype asked = requestsOf(Action::comments);
    signIn();
    // Nobody calls load() here; the model reacts to the sign-in. Both conditions are needed,
    // because loading() alone is also false before the reload has begun.
    ASSERT_TRUE(waitFor([&] { return requestsOf(Action::comments) > asked && !model->loading(); }));
    EXPECT_EQ(sent(Action::comments).value(u"page"_s), u"1"_s);
}

TEST_F(CommentsModelTest, FailedLoads) {
    // The first one: the error block, until a reply clears it.
    service->fault(Action::comments, demo::HttpReply::error(503, u"Down for a moment."_s));
    run(model->load(true));
    EXPECT_EQ(model->area(), CommentsModel::Area::error);
    EXPECT_EQ(model->error(), u"Down for a moment."_s);
    EXPECT_TRUE(toasts.isEmpty());
    // A fault lasts until clearFaults(), unlike a scripted reply, so this second try fails too.
    // The area must not fall back to `loading` in the meantime.
    auto retry = model->load(true);
    EXPECT_EQ(model->area(), CommentsModel::Area::error) << "the block stays while trying again";
    run(std::move(retry));
    service->clearFaults();
    run(model->load(true));
    EXPECT_EQ(model->area(), CommentsModel::Area::comments);
    EXPECT_FALSE(model->error().has_value());

    // A later one: a toast, and everything shown stays as it was.
    const QList<CommentItem> before = model->items();
    const int page = model->page();
    ASSERT_TRUE(model->hasMore());
    service->fault(Action::comments, demo::HttpReply::error(500, u"Try later."_s));
    run(model->load(false));
    EXPECT_EQ(model->items(), before);
    // The page number stays, so asking for older comments again requests the page that failed.
    EXPECT_EQ(model->page(), page);
    EXPECT_TRUE(model->hasMore());
    // One toast in all: the failed first loads above showed their text in the error block and
    // added none.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Try later."_s);
    EXPECT_TRUE(toasts[0].isError);
    EXPECT_FALSE(model->error().has_value());
}

TEST_F(CommentsModelTest, TheDraftIsCutAtTwoThousandCharacters) {
    model->setText(QString(2500, u'a'));
    EXPECT_EQ(model->text().size(), 2000);
    EXPECT_EQ(model->characterCount(), 2000);
    // Counted as people see them: a flag is one character of four units.
    QString flags;
    for (int i = 0; i < 2100; ++i)
        flags += u"🇳🇴"_s;
    // Each flag is two code points of two UTF-16 units. 2100 flags are 8400 units; the cut keeps
    // 2000 flags, which makes 8000 units. Cutting at 2000 units would leave only 500 flags.
    model->setText(flags);
    EXPECT_EQ(model->characterCount(), 2000);
    EXPECT_EQ(model->text().size(), 8000);
    model->setText(u"   \n "_s);
    EXPECT_FALSE(model->canPost()) << "only blanks";
}

TEST_F(CommentsModelTest, PostingAsksForASignInFirst) {
    // "ab" is also too short to post, yet no note appears: the sign-in is checked before the
    // length.
    model->setText(u"ab"_s);
    run(model->post());
    EXPECT_EQ(signInAsked, QStringList{u"Sign in to join the discussion."_s});
    EXPECT_FALSE(model->note().has_value());
    EXPECT_EQ(requestsOf(Action::comment), 0);
}

TEST_F(CommentsModelTest, PostingOutcomes) {
    signIn();
    run(model->load(true));

    // Four characters as typed but two once trimmed, so the minimum of 3 is not met and nothing is
    // sent.
    model->setText(u" ab "_s);
    run(model->post());
    EXPECT_EQ(model->note(), (CommentsNote{u"Write at least 3 characters."_s, false}));
    EXPECT_EQ(requestsOf(Action::comment), 0);

    // Refused: the text stays to be sent again.
    model->setText(u"A perfectly fine remark"_s);
    model->setSpoiler(true);
    service->script(Action::comment, demo::HttpReply::error(429, u"Slow down."_s));
    run(model->post());
    EXPECT_EQ(model->note(), (CommentsNote{u"Comment not posted: Slow down."_s, false}));
    EXPECT_EQ(model->text(), u"A perfectly fine remark"_s);
    EXPECT_TRUE(model->spoiler());
    EXPECT_FALSE(model->posting());

    // Taken: the default message, the composer emptied, page 1 again with it.
    const qsizetype loads = requestsOf(Action::comments);
    // The scripted refusal was used up by the first try, and the draft with its spoiler mark is
    // still in place, so the same comment goes out again without being set anew.
    auto posting = model->post();
    EXPECT_TRUE(model->posting());
    run(std::move(posting));
    EXPECT_EQ(sent(Action::comment), (QMap<QString, QString>{{u"id"_s, QString::number(comic->id)},
                                                             {u"body"_s, u"A perfectly fine remark"_s},
                                                             {u"spoiler"_s, u"1"_s}}));
    EXPECT_EQ(model->note(), (CommentsNote{u"Comment posted."_s, true}));
    EXPECT_TRUE(model->text().isEmpty());
    EXPECT_FALSE(model->spoiler());
    // The reload is part of the post: once the task has ended, the new list is already there to be
    // read below.
    EXPECT_EQ(requestsOf(Action::comments), loads + 1);
    EXPECT_EQ(sent(Action::comments).value(u"page"_s), u"1"_s);
    ASSERT_FALSE(model->items().isEmpty());
    EXPECT_EQ(model->items().first().body, u"A perfectly fine remark"_s);
    EXPECT_TRUE(model->items().first().spoiler);
    EXPECT_FALSE(model->posting());

    // Held for moderation: a success, without a reload.
    model->setText(u"See www.example.org for more"_s);
    // Nothing is scripted here; the demo service itself holds a text with a web address. The held
    // comment would not be in the list yet, so the count of loads stays the same.
    run(model->post());
    ASSERT_TRUE(model->note().has_value());
    EXPECT_TRUE(model->note()->ok);
    EXPECT_TRUE(model->note()->text.contains(u"moderation"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(model->text().isEmpty());
    EXPECT_EQ(requestsOf(Action::comments), loads + 1);
}

TEST_F(CommentsModelTest, OpenComicGoesBackOnlyToThePageItCameFrom) {
    struct Case {
        std::optional<qint64> under;
        bool back;
    };
    // The model compares ids: going back is right only if the page underneath shows this very
    // comic. Another comic there, or no comic page at all, means a new page is pushed.
    const Case cases[] = {{comic->id, true}, {comic->id + 1, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        int backs = 0;
        QList<Comic> pushed;
        CommentsShell s = shell();
        s.comicUnderTop = [&] { return c.under; };
        s.goBack = [&] { ++backs; };
        s.openComic = [&](const Comic& comic) { pushed.append(comic); };
        // The callbacks refer to variables of this pass, so the model built from them must be used
        // within the same pass.
        make(s);
        model->openComic();
        EXPECT_EQ(backs, c.back ? 1 : 0);
        ASSERT_EQ(pushed.size(), c.back ? 0 : 1);
        if (!c.back) {
            EXPECT_EQ(pushed[0].id, comic->id);
            EXPECT_EQ(pushed[0].title, comic->title);
            EXPECT_TRUE(pushed[0].cover.isEmpty());
        }
    }
}

TEST_F(CommentsModelTest, ReportsAreOfferedWhileSignedInAndKeptPerScreen) {
    run(model->load(true));
    const CommentItem item = model->items().first();
    QList<qint64> asked;
    QObject::connect(model.get(), &CommentsModel::reportRequested, model.get(),
                     [&](const CommentItem& c) { asked.append(c.id); });
    // Signed out, the call emits nothing. The same item is tried again after signIn() and then
    // goes through.
    model->startReport(item);
    EXPECT_TRUE(asked.isEmpty()) << "signed out";
    signIn();
    model->startReport(item);
    EXPECT_EQ(asked, QList<qint64>{item.id});
    EXPECT_EQ(model->reporting(), item);
    // markReported() remembers the id and endReport() only clears the current item, so the last
    // startReport() is ignored and the count stays at 1.
    model->markReported(item.id);
    model->endReport();
    EXPECT_FALSE(model->reporting().has_value());
    model->startReport(item);
    EXPECT_EQ(asked.size(), 1) << "reported once";
}

} // namespace
