// The comment screens laid out at the sizes they are used at, over the demo
// service and signed in: nothing cut off, nothing on top of something else,
// no line of text wider than its label.
#include "../support/LayoutFacts.h"
#include "CommentsFixture.h"
#include "comments/CommentList.h"
#include "comments/CommentsView.h"
#include "comments/ReaderCommentsPane.h"
#include "comments/ReportCommentSheet.h"
#include "comments/model/ReaderComments.h"
#include "reader/views/ReaderCommentsDock.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Signs in before each test, so the screens are measured with the composer and the report flags in
// place, which need more room than the signed-out view. Each test waits for its data, drains the
// event queue and then has laidOutWell() check the whole widget tree.
class CommentsLayout : public CommentsFixture {
protected:
    void SetUp() override {
        CommentsFixture::SetUp();
        signIn();
    }
};

TEST_F(CommentsLayout, ThePaneBesideAPage) {
    const demo::DemoComic& comic = comicWith(40, 3);
    ReaderComments comments(*api);
    comments.setChapter(chapterOf(comic.issueIds.first()), true);
    ASSERT_TRUE(waitFor([&] { return comments.loaded() && !comments.loading(); }));
    // Without a covered comment in the list, the layout of the covers would go unchecked and the
    // test would still pass.
    ASSERT_TRUE(std::any_of(comments.items().cbegin(), comments.items().cend(),
                            [](const CommentItem& c) { return c.spoiler || c.ahead; }));

    QWidget window;
    window.resize(1280, 800);
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The empty label stands in for the page. Its stretch of 1 takes all the spare width, so the
    // pane must hold on to exactly kWidth.
    row->addWidget(new QLabel(&window), 1);
    CommentsShell s = shell();
    auto* pane = readerCommentsPane(comments, &s, &window);
    row->addWidget(pane);
    window.show();
    // Layout work is posted as events; measuring before they run would see old geometry.
    drainEvents();
    EXPECT_EQ(pane->width(), ReaderCommentsPane::kWidth);
    EXPECT_TRUE(laidOutWell(window));

    // The comments of one panel.
    const Spot spot = spotWithComments();
    comments.setChapter(chapterOf(spot.issue), false);
    comments.show(spot.page, spot.panel);
    ASSERT_TRUE(waitFor([&] { return comments.loaded() && !comments.loading(); }));
    drainEvents();
    EXPECT_TRUE(laidOutWell(window));
}

TEST_F(CommentsLayout, TheDiscussionWideAndNarrow) {
    const demo::DemoComic& comic = comicWith(40, 3);
    CommentsView view(comic.id, comic.title, shell());
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().loaded() && !view.model().loading(); }));
    // Row 3 is uncovered so that, if it had a cover, its text is measured too.
    view.list()->uncover(3);
    // One view is narrowed step by step, so rows must wrap again and grow each time, not just fit
    // on first showing.
    for (const int width : {1280, 960, 720}) {
        SCOPED_TRACE(width);
        view.resize(width, 800);
        drainEvents();
        EXPECT_TRUE(laidOutWell(view));
    }
}

TEST_F(CommentsLayout, TheReportSheets) {
    const demo::DemoComic& comic = comicWith(40, 3);
    const QJsonObject reply =
        run(api->call(Action::comments, {{u"id"_s, QString::number(comic.id)}, {u"page"_s, u"1"_s}}));
    const CommentItem item = CommentItem::fromJson(reply.value(u"items"_s).toArray().first().toObject());
    // The two kinds differ in their second line and in the "choose" option, so each is measured.
    for (const auto kind : {CommentReport::Kind::discussion, CommentReport::Kind::reader}) {
        ReportCommentSheet sheet(kind, item, {}, shell());
        sheet.reasonButtons().at(1)->setChecked(true);
        sheet.show();
        drainEvents();
        EXPECT_TRUE(laidOutWell(sheet));
    }
}

} // namespace
