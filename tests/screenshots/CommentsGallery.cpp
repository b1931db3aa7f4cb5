// Paints the comment screens in light and dark over the demo service, signed
// in with its demo account: the reader's pane beside a page, the discussion,
// the two report sheets. With LUDORA_SHOT_DIR set the pictures are saved
// there to be looked at; painting also runs under the sanitizers this way.
#include "../comments/CommentsFixture.h"
#include "../support/Screenshots.h"
#include "comments/CommentList.h"
#include "comments/CommentsView.h"
#include "comments/ReaderCommentsPane.h"
#include "comments/ReportCommentSheet.h"
#include "comments/model/ReaderComments.h"
#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "reader/views/ReaderCommentsDock.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRadioButton>
#include <QScrollArea>
#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

void save(QWidget& widget, const QString& name) {
    test::saveScreenshot(widget, name);
}

class CommentsGallery : public CommentsFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CommentsFixture::SetUp();
        applyAppearance(GetParam() ? u"dark"_s : u"light"_s);
        signIn();
    }
    void TearDown() override {
        // Dark is restored even after the light run, because the appearance is set for more than
        // this one test.
        applyAppearance(u"dark"_s);
        CommentsFixture::TearDown();
    }
    // Fetches a picture and waits for it, so callers can use the result directly. Bytes that
    // cannot be decoded leave the pixmap null. The reply is released through deleteLater(), as Qt
    // asks for network replies.
    QPixmap picture(const QString& address) {
        QNetworkReply* reply = api->network()->get(QNetworkRequest(QUrl(address)));
        waitFor([&] { return reply->isFinished(); });
        QPixmap p;
        p.loadFromData(reply->readAll());
        reply->deleteLater();
        return p;
    }
};

TEST_P(CommentsGallery, ThePaneBesideAPage) {
    const demo::DemoComic& comic = comicWith(40, 3);
    const ChapterPages chapter = chapterOf(comic.issueIds.first());
    ReaderComments comments(*api);
    comments.setChapter(chapter, true);
    // Both conditions count: something must have been loaded and no request may be under way. This
    // matters most for the second wait below, where the same object has loaded an issue before.
    ASSERT_TRUE(waitFor([&] { return comments.loaded() && !comments.loading(); }));

    QWidget window;
    window.resize(1280, 800);
    window.setAutoFillBackground(true);
    // A plain QWidget as a window paints its background from the palette, so the dark colour
    // around the page is set there, in the light run too.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Palette::color(Palette::Role::darkBackground));
    window.setPalette(palette);
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* page = new QLabel(&window);
    page->setAlignment(Qt::AlignCenter);
    // The new variable hides the method of the same name already in its own initializer, so the
    // call needs this->.
    const QPixmap picture = this->picture(chapter.pages.first());
    // A height of 780 in the 800 high window leaves 10 free above and below the page.
    page->setPixmap(picture.scaledToHeight(780, Qt::SmoothTransformation));
    // The stretch of 1 gives the page all the width that the pane does not take.
    row->addWidget(page, 1);
    CommentsShell s = shell();
    auto* pane = readerCommentsPane(comments, &s, &window);
    row->addWidget(pane);
    // The picture is meant to include a comment marked as a spoiler or as ahead; without one it
    // would look fine and show less than intended.
    ASSERT_TRUE(std::any_of(comments.items().cbegin(), comments.items().cend(),
                            [](const CommentItem& c) { return c.spoiler || c.ahead; }));
    save(window, u"reader-pane"_s);

    const Spot spot = spotWithComments();
    // The pane is not built again: it has to follow the same comments object to another issue and
    // then to one panel of a page.
    comments.setChapter(chapterOf(spot.issue), false);
    comments.show(spot.page, spot.panel);
    ASSERT_TRUE(waitFor([&] { return comments.loaded() && !comments.loading(); }));
    save(window, u"reader-pane-panel"_s);
}

TEST_P(CommentsGallery, TheDiscussion) {
    const demo::DemoComic& comic = comicWith(40, 3);
    CommentsView view(comic.id, comic.title, shell());
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().loaded() && !view.model().loading(); }));
    save(view, u"discussion"_s);
    view.list()->uncover(3);
    // The view is 800 high, so bringing y 900 into sight makes the list scroll.
    view.scrollArea()->ensureVisible(0, 900);
    save(view, u"discussion-scrolled"_s);
}

TEST_P(CommentsGallery, TheReportSheets) {
    const demo::DemoComic& comic = comicWith(40, 3);
    // The comment comes from the service's own answer and is parsed the way the app does it, so
    // both sheets show real content. They share the one item and differ in kind.
    const QJsonObject reply =
        run(api->call(Action::comments, {{u"id"_s, QString::number(comic.id)}, {u"page"_s, u"1"_s}}));
    const CommentItem item = CommentItem::fromJson(reply.value(u"items"_s).toArray().first().toObject());
    ReportCommentSheet discussion(CommentReport::Kind::discussion, item, {}, shell());
    // Picks the second reason, so this sheet is painted with a choice made.
    discussion.reasonButtons().at(1)->setChecked(true);
    save(discussion, u"report-discussion"_s);
    ReportCommentSheet reader(CommentReport::Kind::reader, item, {}, shell());
    // Here Send is clicked without the test choosing a reason, and the sheet is painted as it
    // stands right after that.
    reader.sendButton()->click();
    save(reader, u"report-reader"_s);
}

INSTANTIATE_TEST_SUITE_P(Appearances, CommentsGallery, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "dark" : "light";
                         });

} // namespace
