// The comment widgets: the painted list, the reader's pane, the discussion
// screen and the report sheet, over the demo service.
#include "CommentsFixture.h"
#include "comments/CommentEditor.h"
#include "comments/CommentList.h"
#include "comments/CommentWidgets.h"
#include "comments/CommentsView.h"
#include "comments/ReaderCommentsPane.h"
#include "comments/ReportCommentSheet.h"
#include "comments/model/ReaderComments.h"
#include "components/ButtonStyles.h"
#include "components/KeyboardNavigation.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "reader/views/ReaderCommentsDock.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Bold tags and an image that points at a local file: read as rich text, this would lose its tags
// and try to load the file. It serves as a comment body and as a service error, and is compared
// whole, so dropping or changing one character fails.
const QString kHostile = u"<b>x</b><img src=\"file:///etc/passwd\">"_s;

// Name and id go together, so item(2) is written by "Reader 2". A set `spoiler` or `ahead` is what
// makes the list cover the row; with both left false the body shows at once.
CommentItem item(qint64 id, const QString& body = u"Nice page"_s, bool spoiler = false, bool ahead = false) {
    CommentItem c;
    c.id = id;
    c.name = u"Reader "_s + QString::number(id);
    c.body = body;
    c.spoiler = spoiler;
    c.ahead = ahead;
    c.issueLabel = u"3"_s;
    c.created = u"2024-03-01 10:00:00"_s;
    return c;
}

// No label anywhere below `root` may read its text as markup.
void expectPlainLabels(QWidget* root) {
    // The search is recursive and takes in hidden labels, but not `root` itself. A new QLabel
    // starts as Qt::AutoText, which guesses at markup, so a label whose format was never set fails
    // here.
    for (QLabel* label : root->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

// A sheet that closed is deleted later; the deferred deletion is run here.
bool closed(const QPointer<ReportCommentSheet>& sheet) {
    // Plain event processing may leave a deleteLater() pending, so that event type is sent by
    // name. If the sheet dies in this call, the QPointer turns null, which is why it is tested
    // before isVisible().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !sheet || !sheet->isVisible();
}

// isVisibleTo() asks whether the widget would show if its window did. A hidden parent in between
// still gives false, so hiding a whole row counts for the button inside it.
bool shown(const QWidget* w) {
    return w->isVisibleTo(w->window());
}

TEST(CommentListView, CoversReportsAndCopies) {
    CommentList list(CommentListStyle::discussion());
    // Row 0 is plain, row 1 a spoiler and row 2 ahead of the reader, so the two reasons for a
    // cover are checked side by side.
    list.setItems({item(1), item(2, u"He was the ghost"_s, true), item(3, u"Issue 9 twist"_s, false, true)});
    // No layout manages this list, so the test gives it the height its rows need. Otherwise the
    // rectangles clicked below could lie outside the widget.
    list.resize(600, list.heightForWidth(600));
    list.show();
    EXPECT_FALSE(list.isCovered(0));
    EXPECT_TRUE(list.isCovered(1));
    EXPECT_TRUE(list.isCovered(2));
    EXPECT_TRUE(list.reportRect(0).isEmpty()) << "no report while signed out";

    // Both heights are taken for a width of 600, so the difference can only come from the cover
    // giving way to the text.
    const int before = list.heightForWidth(600);
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.coverRect(1).center());
    EXPECT_FALSE(list.isCovered(1));
    EXPECT_TRUE(list.isCovered(2));
    EXPECT_NE(list.heightForWidth(600), before) << "the text takes the cover's place";

    QList<qint64> reported;
    QObject::connect(&list, &CommentList::reportRequested, &list,
                     [&](const CommentItem& c) { reported.append(c.id); });
    // Uncovering row 1 changed the height the list needs, so it is sized again before the report
    // rectangles are used.
    list.setCanReport(true);
    list.resize(600, list.heightForWidth(600));
    ASSERT_FALSE(list.reportRect(0).isEmpty());
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.reportRect(0).center());
    // setReported() takes comment ids, not rows: id 3 sits in row 2. The click there must add
    // nothing, so `reported` still holds only id 1 from row 0.
    list.setReported({3});
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.reportRect(2).center());
    EXPECT_EQ(reported, QList<qint64>{1}) << "a reported row's button stays off";

    // Shown marks follow the ids through a reload.
    list.setItems({item(2, u"He was the ghost"_s, true), item(4)});
    // Id 2 was uncovered in row 1 and now sits in row 0. A mark kept by row number would leave it
    // covered here.
    EXPECT_FALSE(list.isCovered(0));

    // Keyboard: arrows move, Return uncovers, Ctrl+C copies.
    list.setItems({item(1), item(3, u"Issue 9 twist"_s, false, true)});
    list.setFocus();
    // With two rows, two presses of Down end on row 1, the covered comment with id 3.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 1);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_FALSE(list.isCovered(1));
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    // The copy is the body alone, without the name or the issue.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Issue 9 twist"_s);
}

TEST(CommentListView, HostileTextIsShownAsWritten) {
    CommentList list(CommentListStyle::pane());
    CommentItem evil = item(1, kHostile);
    evil.name = u"<i>admin</i>"_s;
    list.setItems({evil});
    list.resize(340, list.heightForWidth(340));
    // The list was never shown, so grab() is what runs the painting code over the hostile text.
    EXPECT_FALSE(list.grab().isNull());
    EXPECT_TRUE(list.findChildren<QLabel*>().isEmpty()) << "painted, no label to read markup";
    EXPECT_EQ(list.rowDescription(0), kHostile);
    EXPECT_TRUE(list.rowName(0).startsWith(u"<i>admin</i>, "_s));
    // The line's direction marks are not read aloud.
    evil.issueLabel = u"\u202e9"_s;
    list.setItems({evil});
    EXPECT_TRUE(list.rowName(0).endsWith(u" · Issue 9"_s)) << list.rowName(0).toStdString();

    // The list paints its rows and has no child widgets for them, so assistive tools can reach a
    // row only through the interfaces the list makes itself. The body is the row's description,
    // again as written.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::List);
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Description), kHostile);
    EXPECT_EQ(iface->child(0)->role(), QAccessible::ListItem);
}

TEST(CommentListView, DrawsOnlyTheRowsOnScreen) {
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* list = new CommentList(CommentListStyle::discussion());
    layout->addWidget(list);
    QList<CommentItem> many;
    // Every seventh body is 300 letters without a space and every eleventh row is a spoiler, so
    // row heights differ. Row 77 is both. A list that assumed one height for all rows would find
    // the wrong ones on screen.
    for (int i = 1; i <= 2000; ++i)
        many.append(item(i, i % 7 == 0 ? QString(300, u'w') : u"A short one"_s, i % 11 == 0));
    list->setItems(many);
    // The scroll area takes ownership of `content`, and with it of the layout's list, so the raw
    // pointers need no delete.
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(700, 500);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // grab() paints at once, so lastPaintedRows() below tells of this viewport and not of some
    // earlier paint.
    area.viewport()->grab();
    // The height shows that the rows far outgrow the 500 pixel window; without that, painting
    // fewer than 20 would prove nothing. The lower bound on painted rows catches a list that drew
    // none.
    EXPECT_GT(list->height(), 50'000);
    EXPECT_GT(list->lastPaintedRows(), 0);
    EXPECT_LT(list->lastPaintedRows(), 20);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    area.viewport()->grab();
    EXPECT_LT(list->lastPaintedRows(), 20);
    // The point is about halfway down the viewport, turned into the list's coordinates. Scrolled
    // halfway through 2000 rows it should hit somewhere near row 1000; the bounds are wide because
    // row heights differ.
    const int middle = list->rowAt(list->mapFrom(area.viewport(), QPoint(100, 250)));
    EXPECT_GT(middle, 500);
    EXPECT_LT(middle, 1500);
}

// Runs the pane over a ReaderComments model on the demo service. A test gives the model its
// chapter, builds the pane with makePane() and waits on settled() before it looks at rows. SetUp()
// only prepares the chapter and does not hand it to the model, so each test can choose the scope
// it needs.
class PaneTest : public CommentsFixture {
protected:
    void SetUp() override {
        CommentsFixture::SetUp();
        comments = std::make_unique<ReaderComments>(*api);
        paneShell = shell();
        // At least 20 comments in the discussion and two issues, all of them open to new comments,
        // so a closed issue can't hide the composer by chance.
        const demo::DemoComic& comic = comicWith(20, 2);
        chapter = chapterOf(comic.issueIds.first());
    }
    ReaderCommentsPane& makePane() {
        // The new pane is built before reset() deletes the former one, so for a moment both listen
        // to the same model. A reference from an earlier call is dead after this.
        pane.reset(readerCommentsPane(*comments, &paneShell));
        pane->resize(ReaderCommentsPane::kWidth, 800);
        pane->show();
        return *pane;
    }
    bool settled() {
        // Looks only at loading(), so it returns at once when no request is under way, as in a
        // test that set no chapter.
        return waitFor([&] { return !comments->loading(); });
    }

    // Declared before `pane` and so destroyed after it, since the pane works on this model by
    // reference.
    std::unique_ptr<ReaderComments> comments;
    std::unique_ptr<ReaderCommentsPane> pane;
    CommentsShell paneShell;
    ChapterPages chapter;
};

TEST_F(PaneTest, WhatTheComposerAreaOffers) {
    struct Case {
        const char* name;
        bool signedIn;
        bool downloaded;
        // Three states: the issue allows comments, forbids them, or says nothing. The "signed in"
        // case leaves it unset and still expects the editor, so unset must not count as forbidden.
        std::optional<bool> enabled;
        bool flag;
        bool editor;
        bool signInButton;
    };
    // Each of the last three cases takes the composer away for a different reason. In the last one
    // the reader is signed out, yet no sign-in button is expected: signing in would not help while
    // the service has comments off.
    const Case cases[] = {
        {"signed in", true, false, std::nullopt, true, true, false},
        {"signed out", false, false, true, true, false, true},
        {"downloaded", true, true, std::nullopt, true, false, false},
        {"turned off for the issue", true, false, false, true, false, false},
        {"turned off by the service", false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one Api, so the session left by the case before decides whether a login
        // or logout is needed at all.
        if (c.signedIn && !api->user())
            signIn();
        else if (!c.signedIn && api->user())
            run(api->logout());
        // One key is changed in a copy of the flags, so the others keep their values. The
        // bootstrap that follows lets the Api pick up the change before the pane is built.
        QJsonObject flags = service->flags();
        flags.insert(u"comments"_s, c.flag);
        service->setFlags(flags);
        run(api->bootstrap(true));
        // A copy, so that what one case sets on the issue does not reach the next.
        ChapterPages issue = chapter;
        issue.downloaded = c.downloaded;
        issue.commentsEnabled = c.enabled;
        comments->setChapter(issue, true);
        ReaderCommentsPane& p = makePane();
        ASSERT_TRUE(settled());
        EXPECT_EQ(shown(p.editor()), c.editor);
        EXPECT_EQ(shown(p.postButton()), c.editor);
        EXPECT_EQ(shown(p.signInButton()), c.signInButton);
        // Reporting depends on the session alone here: a signed-in reader may report even where
        // the composer is gone.
        EXPECT_EQ(p.list()->canReport(), c.signedIn);
        if (c.downloaded) {
            EXPECT_FALSE(p.showsEmptyText());
            EXPECT_TRUE(shown(p.noteLabel()));
            EXPECT_EQ(p.noteLabel()->text(), ReaderComments::kDownloadedNote);
        } else {
            // Turning comments off stops new ones only; those already written must stay readable.
            EXPECT_FALSE(p.list()->items().isEmpty());
        }
        expectPlainLabels(&p);
        if (c.signInButton) {
            QTest::mouseClick(p.signInButton(), Qt::LeftButton);
            // The counter is never reset between cases, and 1 is right only because a single case
            // in the table has the button.
            EXPECT_EQ(signInSheets, 1);
        }
    }
}

TEST_F(PaneTest, PostingFromThePane) {
    signIn();
    comments->setChapter(chapter, true);
    ReaderCommentsPane& p = makePane();
    p.setCurrentPage(3);
    ASSERT_TRUE(settled());
    int posted = 0;
    QObject::connect(&p, &ReaderCommentsPane::posted, &p, [&] { ++posted; });
    // Six characters, but two once the blanks around them are dropped, which is too short to post.
    p.editor()->setText(u"  ab  "_s);
    EXPECT_FALSE(p.postButton()->isEnabled());
    p.editor()->setText(QString(3000, u'z'));
    EXPECT_TRUE(p.postButton()->isEnabled()) << "no upper limit while typing";
    p.editor()->setText(u"Lovely colours on this one"_s);
    p.spoilerBox()->setChecked(true);
    QTest::mouseClick(p.postButton(), Qt::LeftButton);
    // The reply can only be handled once events run, so these checks straight after the click see
    // the request under way. The disabled button keeps a second click from posting twice.
    EXPECT_EQ(p.postButton()->text(), u"Posting…"_s);
    EXPECT_FALSE(p.postButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return posted == 1; }));
    // The page number comes from setCurrentPage(3) above, and the spoiler box travels as "1".
    EXPECT_EQ(sent(Action::comment).value(u"page_no"_s), u"3"_s);
    EXPECT_EQ(sent(Action::comment).value(u"spoiler"_s), u"1"_s);
    EXPECT_TRUE(p.editor()->text().isEmpty());
    EXPECT_FALSE(p.spoilerBox()->isChecked());
    EXPECT_EQ(p.noteLabel()->text(), u"Comment posted."_s);
    // posted() may come while the list is still loading, so the list is waited for separately. The
    // new comment must then be the first row.
    ASSERT_TRUE(settled());
    EXPECT_EQ(p.list()->items().first().body, u"Lovely colours on this one"_s);
}

TEST_F(PaneTest, MoreOfTheIssueAndBackFromAPanel) {
    comments->setChapter(chapter, true);
    ReaderCommentsPane& p = makePane();
    ASSERT_TRUE(settled());
    // The button's parent is the row that hides and shows as a whole, so that row is what gets
    // checked, here and for the spinner.
    ASSERT_TRUE(shown(p.showMoreButton()->parentWidget()));
    EXPECT_FALSE(shown(p.wholeDiscussionButton()));
    const int rows = p.list()->count();
    // One id with has_more false gives exactly one more row, rows + 1 below. The 300 ms delay
    // holds the loading state long enough to be looked at.
    demo::HttpReply slow = listReply({900001}, false, 300);
    service->script(Action::comments, slow);
    QTest::mouseClick(p.showMoreButton(), Qt::LeftButton);
    EXPECT_EQ(p.list()->count(), rows) << "the rows stay while the next page loads";
    EXPECT_TRUE(shown(p.spinner()->parentWidget()));
    EXPECT_FALSE(shown(p.showMoreButton()->parentWidget()));
    ASSERT_TRUE(settled());
    EXPECT_EQ(p.list()->count(), rows + 1);
    EXPECT_FALSE(shown(p.spinner()->parentWidget()));

    // Page 2, panel 1: the pane leaves the whole issue for one panel, and only then offers a way
    // back to the whole discussion.
    comments->show(2, 1);
    EXPECT_EQ(p.titleLabel()->text(), u"Page 2, panel 1"_s);
    EXPECT_EQ(p.subtitleLabel()->text(), u"Comments about this part of the issue."_s);
    EXPECT_TRUE(shown(p.wholeDiscussionButton()));
    ASSERT_TRUE(settled());
    QTest::mouseClick(p.wholeDiscussionButton(), Qt::LeftButton);
    EXPECT_TRUE(comments->wholeIssue());
    EXPECT_EQ(p.titleLabel()->text(), u"Discussion"_s);
    ASSERT_TRUE(settled());
    // sent() reads the latest request. Going back must load the list anew from page 1, not carry
    // on after the page fetched by the "show more" click.
    EXPECT_EQ(sent(Action::comments).value(u"page"_s), u"1"_s);

    int closes = 0;
    QObject::connect(&p, &ReaderCommentsPane::closeRequested, &p, [&] { ++closes; });
    QTest::mouseClick(p.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST_F(PaneTest, TheCloseButtonWearsTheReadersChrome) {
    ReaderCommentsPane& p = makePane();
    // The pane itself knows its close button only as a general button; the cast shows that
    // readerCommentsPane() put the reader's own kind there.
    auto* close = qobject_cast<ReaderChromeButton*>(p.closeButton());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->style().size, 26);
    EXPECT_FALSE(close->isOn());
    EXPECT_EQ(close->symbol(), u"xmark"_s);
    // The button shows a symbol and no words, so the same text has to reach the help, the tooltip
    // and the screen reader.
    EXPECT_EQ(close->help(), u"Hide comments (C)"_s);
    EXPECT_EQ(close->toolTip(), u"Hide comments (C)"_s);
    EXPECT_EQ(close->accessibleName(), u"Hide comments (C)"_s);
    EXPECT_EQ(close->height(), 26);
    // Qt::TabFocus leaves out focus by click, so closing with the mouse does not pull the keyboard
    // focus to this button.
    EXPECT_EQ(close->focusPolicy(), Qt::TabFocus) << "reached with Tab";
}

TEST_F(PaneTest, TakesAnyCloseButtonIntoItsHeader) {
    // The pane knows nothing of the reader: whatever button its owner gives
    // it sits in the header, in the tab order, and closes the pane.
    auto* close = new QToolButton;
    close->setText(u"Close"_s);
    // The pane becomes the button's parent and so deletes it; `close` needs no owner of its own.
    ReaderCommentsPane bare(*comments, close, &paneShell);
    bare.resize(ReaderCommentsPane::kWidth, 800);
    bare.show();
    ASSERT_TRUE(settled());
    EXPECT_EQ(bare.closeButton(), close);
    EXPECT_EQ(close->parentWidget(), &bare);
    EXPECT_TRUE(close->isVisible());
    // The button's geometry is already in the pane's coordinates, while the list may sit deeper,
    // so its top edge is mapped to the pane before the two are compared.
    EXPECT_LT(close->geometry().bottom(), bare.list()->mapTo(&bare, QPoint(0, 0)).y()) << "above the list";
    EXPECT_EQ(bare.wholeDiscussionButton()->nextInFocusChain(), close);
    int closes = 0;
    QObject::connect(&bare, &ReaderCommentsPane::closeRequested, &bare, [&] { ++closes; });
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST_F(PaneTest, AnEmptyScopeSaysSo) {
    // The empty reply must be in place before show() asks for the comments of page 2, or the demo
    // service would answer with its own.
    service->script(Action::panelComments, listReply({}));
    comments->setChapter(chapter, false);
    comments->show(2, 0);
    ReaderCommentsPane& p = makePane();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(p.showsEmptyText());
    EXPECT_EQ(p.emptyLabel()->text(), u"No comments here yet. Be the first."_s);
}

// Runs the full discussion screen, which brings its own model. The comic is chosen in SetUp(), but
// the view is built by the test, so faults, scripted replies and a login can be set up before the
// first load.
class DiscussionTest : public CommentsFixture {
protected:
    void SetUp() override {
        CommentsFixture::SetUp();
        comic = &comicWith(20, 2);
    }
    CommentsView& makeView() {
        view = std::make_unique<CommentsView>(comic->id, comic->title, shell());
        view->resize(1100, 800);
        view->show();
        return *view;
    }
    bool settled() {
        // Asks for loaded() too, since loading() alone is also false before the first request
        // starts. A failed first load counts as loaded, which the test for the error screen relies
        // on.
        return waitFor([&] { return view->model().loaded() && !view->model().loading(); });
    }

    const demo::DemoComic* comic = nullptr;
    std::unique_ptr<CommentsView> view;
};

TEST_F(DiscussionTest, LoadsOnceWhenFirstShownAndOffersWhatTheStateAllows) {
    CommentsView& v = makeView();
    EXPECT_EQ(v.stateView()->content().title, u"Loading discussion"_s);
    ASSERT_TRUE(settled());
    v.hide();
    v.show();
    // A second request caused by hiding and showing might still be on its way, so the network is
    // left to finish before requests are counted.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf(Action::comments), 1);
    EXPECT_TRUE(shown(v.listBox()));
    EXPECT_FALSE(shown(v.stateView()));
    EXPECT_TRUE(shown(v.olderButton()->parentWidget()));
    EXPECT_TRUE(shown(v.signedOutRow()));
    EXPECT_FALSE(shown(v.signedInComposer()));
    EXPECT_FALSE(v.list()->canReport());
    QTest::mouseClick(v.signInButton(), Qt::LeftButton);
    EXPECT_EQ(signInSheets, 1);

    signIn(); // another user: a reload
    ASSERT_TRUE(waitFor([&] { return requestsOf(Action::comments) == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shown(v.signedInComposer()));
    EXPECT_TRUE(v.list()->canReport());
    // Five characters as a reader sees them: three letters, a space and one family emoji. That
    // emoji alone is 8 UTF-16 units, so a counter built on QString::size() would show far more
    // than 5.
    v.editor()->setText(u"née 👩‍👩‍👧"_s);
    EXPECT_EQ(v.counterLabel()->text(), u"5 / 2000"_s);
    // Unlike the pane's editor, which accepts 3000, this one cuts the text at 2000.
    v.editor()->setText(QString(2500, u'q'));
    EXPECT_EQ(v.editor()->text().size(), 2000);
    EXPECT_EQ(v.counterLabel()->text(), u"2000 / 2000"_s);
    v.editor()->setText(u"   "_s);
    EXPECT_FALSE(v.postButton()->isEnabled());

    // Turned off by a reply: the list stays, the composer goes.
    service->script(Action::comments, listReply({1, 2}, false, 0, QJsonValue(false)));
    QTest::mouseClick(v.refreshButton(), Qt::LeftButton);
    EXPECT_FALSE(v.refreshButton()->isEnabled()) << "while it loads";
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shown(v.turnedOffRow()));
    EXPECT_FALSE(shown(v.signedInComposer()));
    // The two rows are ids 1 and 2 of the scripted reply. Its has_more is false, which is why the
    // row with the older button goes.
    EXPECT_EQ(v.list()->count(), 2);
    EXPECT_FALSE(shown(v.olderButton()->parentWidget()));
    expectPlainLabels(&v);
}

TEST_F(DiscussionTest, OlderCommentsKeepsTheFocusWhereTheUserWasWhileItLoads) {
    installKeyboardNavigation(); // as the main window does
    CommentsView& v = makeView();
    ASSERT_TRUE(settled());
    QApplication::setActiveWindow(&v);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    ASSERT_TRUE(shown(v.olderButton()));
    v.olderButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(v.olderButton(), Qt::Key_Return);
    ASSERT_TRUE(v.model().loading()) << "Return pressed the button";
    // Qt moves the focus on when a focused widget hides, and the next stop could be the list,
    // which would jump the user to the first comment. The view has to keep the focus within the
    // list box instead.
    EXPECT_FALSE(shown(v.olderButton())) << "it hides while it loads";
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, v.list()) << "not on the first comment";
    EXPECT_TRUE(focus && (focus == v.listBox() || v.listBox()->isAncestorOf(focus)))
        << (focus ? focus->metaObject()->className() : "nothing");
    ASSERT_TRUE(settled());
    // Whether the button returns depends on the reply having yet more comments, so both outcomes
    // are allowed for: focus back on the button, or still where it was during the load.
    if (shown(v.olderButton())) {
        EXPECT_EQ(QApplication::focusWidget(), v.olderButton()) << "back on it once it shows again";
    } else {
        EXPECT_EQ(QApplication::focusWidget(), focus) << "where the user was";
    }
}

TEST_F(DiscussionTest, NotesInTheirColours) {
    signIn();
    CommentsView& v = makeView();
    ASSERT_TRUE(settled());
    // The button stays enabled for two letters here, so the click is answered with a note that
    // says what is wrong, while the pane would have disabled its button.
    v.editor()->setText(u"ab"_s);
    QTest::mouseClick(v.postButton(), Qt::LeftButton);
    EXPECT_EQ(v.noteLabel()->text(), u"Write at least 3 characters."_s);
    EXPECT_EQ(v.noteLabel()->colorRole(), Palette::Role::danger);
    // The link is what makes the demo service hold the comment for moderation.
    v.editor()->setText(u"A fine thought, with a link: www.example.org"_s);
    // Key shortcuts only work in the active window, so this has to come before Ctrl+Return is
    // sent.
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    v.editor()->field()->setFocus();
    QTest::keyClick(v.editor()->field(), Qt::Key_Return, Qt::ControlModifier);
    // The button's shortcut clicks it a moment later.
    ASSERT_TRUE(waitFor([&] { return v.noteLabel()->text().contains(u"moderation"_s); }));
    // A count of 1 covers both attempts: "ab" never left the screen, and the shortcut posted once.
    EXPECT_EQ(requestsOf(Action::comment), 1);
    // Being held for moderation still counts as posted: success colour, and the editor is emptied.
    EXPECT_EQ(v.noteLabel()->colorRole(), Palette::Role::success);
    EXPECT_TRUE(v.editor()->text().isEmpty());
}

TEST_F(DiscussionTest, AFailedFirstLoadOffersTryAgain) {
    service->fault(Action::comments, demo::HttpReply::error(500, kHostile));
    CommentsView& v = makeView();
    ASSERT_TRUE(settled());
    EXPECT_EQ(v.stateView()->content().title, u"Couldn’t load comments"_s);
    // The service's message is shown to the user word for word, tags included.
    EXPECT_EQ(v.stateView()->content().text, kHostile);
    EXPECT_TRUE(v.stateView()->showsButton());
    // The fault would hit the retry as well, so it is lifted before the button is pressed.
    service->clearFaults();
    QTest::mouseClick(v.stateView()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown(v.listBox()); }));
    expectPlainLabels(&v);
}

TEST_F(DiscussionTest, ReportingMarksTheRowAndClosingEarlyStillReports) {
    signIn();
    CommentsView& v = makeView();
    ASSERT_TRUE(settled());
    // A copy, since the model's list may change while the report is sent.
    const CommentItem first = v.model().items().first();
    v.list()->reportRow(0);
    ASSERT_TRUE(waitFor([&] { return v.reportSheet() != nullptr; }));
    ReportCommentSheet* sheet = v.reportSheet();
    EXPECT_EQ(sheet->secondLine()->text(), u"By "_s + bidiIsolated(first.name) + u" · "_s + first.timeAgo());
    EXPECT_EQ(sheet->reasonButtons().size(), 4);
    // Only the reader's kind of sheet has the extra "choose" option; in this kind it is null.
    EXPECT_EQ(sheet->chooseButton(), nullptr);
    // Index 2 is the reason that must arrive as "Spam or advertising" in the request below.
    sheet->reasonButtons().at(2)->click();
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return closed(v.reportSheet()); }));
    EXPECT_TRUE(v.model().reported().contains(first.id));
    EXPECT_TRUE(v.list()->isReported(0));
    EXPECT_FALSE(v.model().reporting().has_value());
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.last().text, u"Thanks — a moderator will review it."_s);
    EXPECT_EQ(sent(Action::report).value(u"reason"_s), u"Spam or advertising"_s);

    // Closed while its request runs: nothing of the sheet is touched, the
    // report still lands and marks the row.
    const CommentItem second = v.model().items().at(1);
    v.list()->reportRow(1);
    ASSERT_TRUE(waitFor([&] { return v.reportSheet() != nullptr; }));
    demo::HttpReply slow = demo::HttpReply::json({{u"ok"_s, true}});
    // The delay keeps the request running when reject() closes the sheet. The model must drop
    // `reporting` with the sheet, and add the id to reported() only when the reply comes.
    slow.delayMs = 300;
    service->script(Action::report, slow);
    v.reportSheet()->reasonButtons().at(0)->click();
    QTest::mouseClick(v.reportSheet()->sendButton(), Qt::LeftButton);
    v.reportSheet()->reject();
    ASSERT_TRUE(waitFor([&] { return closed(v.reportSheet()); }));
    EXPECT_FALSE(v.model().reporting().has_value());
    ASSERT_TRUE(waitFor([&] { return v.model().reported().contains(second.id); }));
}

// Each row's report flag is a button in the accessible tree, not only an
// entry of the row's menu; once sent it reads "Reported" and is unavailable.
TEST_F(DiscussionTest, EachRowsReportFlagIsInTheAccessibleTree) {
    signIn();
    CommentsView& v = makeView();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(v.list()->canReport());
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(v.list())->child(0);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->childCount(), 1);
    QAccessibleInterface* flag = row->child(0);
    EXPECT_EQ(flag->parent(), row);
    EXPECT_EQ(row->indexOfChild(flag), 0);
    EXPECT_EQ(flag->role(), QAccessible::Button);
    EXPECT_EQ(flag->text(QAccessible::Name), u"Report comment"_s);
    EXPECT_FALSE(flag->state().disabled);
    ASSERT_TRUE(flag->actionInterface());
    // Pressing through the accessibility action has to open the same sheet as a click on the flag.
    flag->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitFor([&] { return v.reportSheet() != nullptr; }));
    v.reportSheet()->reasonButtons().at(0)->click();
    QTest::mouseClick(v.reportSheet()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return v.list()->isReported(0); }));
    // `flag` is the interface fetched before the report. It must stay valid and tell the new
    // state, as a screen reader may hold on to it.
    EXPECT_EQ(flag->text(QAccessible::Name), u"Reported"_s);
    EXPECT_TRUE(flag->state().disabled);
    EXPECT_TRUE(flag->actionInterface()->actionNames().isEmpty());

    // Signed out nothing can be reported: no flag.
    v.list()->setCanReport(false);
    EXPECT_EQ(row->childCount(), 0);
}

TEST_F(DiscussionTest, TheReadersSheetQuotesTheCommentAsWritten) {
    CommentItem evil = item(7, kHostile);
    ReportCommentSheet sheet(CommentReport::Kind::reader, evil, {}, shell());
    // The reader's sheet quotes the body on its second line, where the discussion's sheet names
    // the author and the time.
    EXPECT_EQ(sheet.secondLine()->text(), u"“"_s + kHostile + u"”"_s);
    ASSERT_TRUE(sheet.chooseButton());
    // The "choose" option starts out checked and is not among the four reasons, so sending now
    // means no reason was given, and the sheet must say so.
    EXPECT_TRUE(sheet.chooseButton()->isChecked());
    EXPECT_EQ(sheet.reasonButtons().size(), 4);
    sheet.sendButton()->click();
    EXPECT_EQ(sheet.errorLabel()->text(), u"Choose a reason or describe the problem."_s);
    expectPlainLabels(&sheet);
}

} // namespace
