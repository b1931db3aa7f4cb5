// The club screens as widgets over the demo service: what each state shows,
// locked threads, the width switch, the invite on the clipboard, the trash
// button and menu of a post, and the pictures in light and dark (saved to
// LUDORA_SHOT_DIR when set).
#include "../comments/CommentsFixture.h"
#include "../support/Screenshots.h"
#include "clubs/ClubThreadView.h"
#include "clubs/ClubView.h"
#include "comments/CommentWidgets.h"
#include "components/ButtonStyles.h"
#include "components/CommentRow.h"
#include "components/ConfirmSheet.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "profile/privacy/DeleteAccountSheet.h"
#include "profile/privacy/PrivacyPage.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTextDocument>
#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

void save(QWidget& widget, const QString& name) {
    test::saveScreenshot(widget, name);
}

// The fixture's base supplies the demo service, the shell, and the records of sign-in sheets and
// toasts that the tests read. This class adds open(), which hands the caller ownership of a club
// view.
class ClubViewsTest : public CommentsFixture {
protected:
    // Returns a shown view whose first load has ended, so a test can read its widgets at once.
    // Signing in and scripting a reply therefore come before this call. A timeout is recorded with
    // EXPECT, since ASSERT can't be used in a function that returns a value, so the test then runs
    // on.
    std::unique_ptr<ClubView> open(qint64 id = 1, QSize size = {1000, 760}) {
        auto view = std::make_unique<ClubView>(id, shell());
        view->resize(size);
        view->show();
        EXPECT_TRUE(waitFor([&] { return view->model().area() != ClubModel::Area::loading; }));
        drainEvents(); // laid out
        return view;
    }
};

TEST_F(ClubViewsTest, SignedOutAsksToSignIn) {
    auto view = open();
    EXPECT_TRUE(view->stateView()->isVisible());
    EXPECT_EQ(view->stateView()->titleLabel()->text(), u"Sign in to see this club"_s);
    view->stateView()->button()->click();
    EXPECT_EQ(signInSheets, 1);
    // The sign-in state comes from the missing account alone: the club is not asked for first and
    // then refused.
    EXPECT_TRUE(service->requests(u"club"_s).isEmpty());
}

TEST_F(ClubViewsTest, TheClubPageAndItsThreads) {
    signIn();
    auto view = open();
    ASSERT_TRUE(view->page()->isVisible());
    EXPECT_EQ(view->pageTitle()->title(), view->model().name());
    EXPECT_TRUE(view->inviteCard()->isVisible());
    // One button serves both cases. The demo club offers deletion here, while the bare reply in
    // DefaultsOfABareClubAndPlainText gives "Leave club…" on the same button.
    EXPECT_EQ(view->leaveButton()->text(), u"Delete club…"_s);
    EXPECT_EQ(view->membersCard()->noteLabel()->text(),
              ClubModel::readersNote(view->model().members().size()));
    const QList<ClubThreadButton*> buttons = view->threadsCard()->findChildren<ClubThreadButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    ClubThreadButton* locked = nullptr;
    ClubThreadButton* openOne = nullptr;
    // Sorts the buttons by state, keeping the last of each. Both pointers are set only if the demo
    // club has at least one open and one locked thread, which the assertion after the loop
    // requires.
    for (ClubThreadButton* b : buttons)
        (b->thread().open ? openOne : locked) = b;
    ASSERT_TRUE(locked && openOne);
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_EQ(locked->accessibleDescription(),
              u"Read issue "_s + locked->thread().label + u" to open its thread"_s);
    EXPECT_TRUE(openOne->isEnabled());
    openOne->click();
    ASSERT_TRUE(view->threadView());
    EXPECT_FALSE(view->page()->isVisible());
    EXPECT_EQ(view->threadView()->model().chapterId(), openOne->thread().chapterId);
    // Counted before going back, so that the wait at the end is met by a new request caused by the
    // return and not by the one that first filled the page.
    const qsizetype asked = service->requests(u"club"_s).size();
    view->threadView()->backButton()->click();
    EXPECT_TRUE(view->page()->isVisible());
    EXPECT_TRUE(waitFor([&] { return service->requests(u"club"_s).size() > asked; }));
}

TEST_F(ClubViewsTest, KeyboardOrderIsReadingOrder) {
    signIn();
    auto view = open();
    QList<QWidget*> chain;
    QWidget* w = view->aboutButton();
    // The focus chain is a ring and does not end in null, so the walk is cut at 200 steps. On a
    // shorter ring widgets are appended again, which does no harm because indexOf gives the first
    // place.
    for (int i = 0; i < 200 && w; ++i, w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w);
    }
    const qsizetype copy = chain.indexOf(view->inviteCard()->findChild<QWidget*>(u"copyInvite"_s));
    const qsizetype thread = chain.indexOf(view->threadsCard()->findChildren<ClubThreadButton*>().first());
    const qsizetype leave = chain.indexOf(view->leaveButton());
    // A widget that isn't in the chain has index -1. With copy known to be 0 or more, copy <
    // thread also proves that the thread button was found, and thread < leave proves the same for
    // the leave button.
    ASSERT_GE(copy, 0);
    EXPECT_LT(copy, thread);
    EXPECT_LT(thread, leave);
}

TEST_F(ClubViewsTest, SideBySideFromJustPastTheSwitch) {
    signIn();
    auto view = open();
    // 1100 and 1101 are the two sides of the switch: at 1100 the cards are still stacked, at 1101
    // they stand side by side. 960 and 1600 lie well away on either side.
    for (int width : {960, 1100, 1101, 1600}) {
        view->resize(width, 760);
        EXPECT_TRUE(
            waitUntil([&] { return view->width() == width && view->isSideBySide() == (width > 1100); },
                      "the new width's arrangement"));
        drainEvents();
        EXPECT_EQ(view->isSideBySide(), width > 1100) << width;
        // Read from the geometry, apart from the view's own flag: cards with equal tops stand
        // beside each other. This needs the layout to have run, hence the drained events before
        // it.
        const bool sideBySide =
            view->membersCard()->geometry().top() == view->threadsCard()->geometry().top();
        EXPECT_EQ(sideBySide, width > 1100) << width;
        // Nothing holds the page wider than the window.
        const int used = sideBySide ? view->membersCard()->width() + view->threadsCard()->width()
                                    : std::max(view->membersCard()->width(), view->threadsCard()->width());
        // Side by side the two widths add up, stacked the wider card counts. A card that refused
        // to shrink after a resize would show here as a sum or width above the window's.
        EXPECT_LE(used, width) << width;
    }
}

TEST_F(ClubViewsTest, DefaultsOfABareClubAndPlainText) {
    signIn();
    // The reply has an empty name, a title with markup, one member with a blank name, and no
    // invite, issues or ownership. Each check below covers what the view puts in place of one of
    // these.
    service->script(u"club"_s,
                    demo::HttpReply::json({{u"name"_s, QString()},
                                           {u"title"_s, u"<b>Bold</b>"_s},
                                           {u"members"_s, QJsonArray{QJsonObject{{u"name"_s, u"   "_s}}}}}));
    auto view = open();
    EXPECT_EQ(view->pageTitle()->title(), u"Reading club"_s);
    // The tags come through unchanged, so the title is handed on as text and not read as markup.
    EXPECT_EQ(view->pageTitle()->note(), u"<b>Bold</b>"_s);
    EXPECT_FALSE(view->aboutButton()->isEnabled());
    EXPECT_FALSE(view->inviteCard()->isVisible());
    EXPECT_EQ(view->leaveButton()->text(), u"Leave club…"_s);
    // A member whose name is only spaces still counts as a reader.
    EXPECT_EQ(view->membersCard()->noteLabel()->text(), u"1 reader"_s);
    bool noIssues = false;
    for (TextLabel* label : view->threadsCard()->findChildren<TextLabel*>())
        noIssues = noIssues || label->text() == u"No issues yet."_s;
    EXPECT_TRUE(noIssues);
}

TEST_F(ClubViewsTest, CopyingTheInvite) {
    signIn();
    auto view = open();
    view->copyInvite();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->model().inviteMessage());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Invite copied"_s);
    EXPECT_FALSE(toasts[0].isError);
}

TEST_F(ClubViewsTest, OnlyOwnPostsOfferRemoval) {
    signIn();
    auto club = open();
    // Takes the chapter of the first open thread: once chapter is non-zero the outer condition
    // keeps it, and locked threads contribute 0. With a locked thread, then open ones for chapters
    // 5 and 6, the result is 5.
    qint64 chapter = 0;
    for (const ClubThread& t : club->model().threads())
        chapter = chapter ? chapter : (t.open ? t.chapterId : 0);
    ClubThreadView thread(1, QString(), u"Comic"_s, chapter, u"1"_s, {}, shell());
    thread.resize(1000, 700);
    thread.show();
    ASSERT_TRUE(waitFor([&] { return thread.model().loaded(); }));
    // The club name passed in is empty, so the title falls back to "Reading club". U+2068 and
    // U+2069 isolate the issue label, which keeps a right-to-left label from reordering the text
    // around it.
    EXPECT_EQ(thread.pageTitle()->title(), u"Reading club · Issue \u20681\u2069"_s);
    // Five characters as typed but a single one without the white space around it, so padding
    // can't make a post long enough to send.
    thread.composer()->setPlainText(u"  a \n"_s);
    EXPECT_FALSE(thread.postButton()->isEnabled());
    thread.composer()->setPlainText(u"My own post"_s);
    ASSERT_TRUE(thread.postButton()->isEnabled());
    thread.postButton()->click();
    ASSERT_TRUE(waitFor([&] { return !thread.model().sending(); }));
    EXPECT_TRUE(thread.composer()->toPlainText().isEmpty());
    // The end of sending and the new row are separate steps: the composer is already empty while
    // the list may still lack the row, so the row gets its own wait.
    EXPECT_TRUE(waitUntil([&] { return thread.rows().size() >= 2; }, "the new post's row"));
    drainEvents(); // rows added to a shown list are shown by a queued call
    const QList<ClubPostRow*> rows = thread.rows();
    ASSERT_GE(rows.size(), 2);
    // The post just sent stands at the end of the list, and the first row belongs to somebody
    // else. The checks on both kinds of post rest on this order.
    ClubPostRow* mine = rows.last();
    ClubPostRow* theirs = rows.first();
    // There is no trash button at all on another reader's post, not a hidden one, so code using
    // trashButton() has to test for null.
    EXPECT_EQ(theirs->trashButton(), nullptr);
    QObject holder;
    EXPECT_EQ(theirs->menuActions(&holder).size(), 1);
    ASSERT_NE(mine->trashButton(), nullptr);
    EXPECT_EQ(mine->menuActions(&holder).size(), 3);
    // Tab reaches the trash button between the back button and the composer.
    QList<QWidget*> order;
    // Goes once round the ring, from the back button until it is met again. The ancestor test
    // leaves out the thread view itself, which is a member of the same ring.
    for (QWidget* w = thread.backButton()->nextInFocusChain(); w != thread.backButton();
         w = w->nextInFocusChain()) {
        if (w->isVisibleTo(&thread) && (w->focusPolicy() & Qt::TabFocus) && thread.isAncestorOf(w))
            order.append(w);
    }
    const qsizetype composer = order.indexOf(thread.composer());
    ASSERT_GE(composer, 0);
    EXPECT_EQ(order.indexOf(thread.postButton()), composer + 1);
    // Needed beside the next check: a missing button has index -1, which would also be less than
    // the composer's index.
    EXPECT_GE(order.indexOf(mine->trashButton()), 0);
    EXPECT_LT(order.indexOf(mine->trashButton()), composer);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(mine->trashButton()->graphicsEffect());
    ASSERT_TRUE(fade);
    // The button is made invisible by opacity and not by hide(). A hidden widget drops out of Tab
    // order, while a transparent one can still be reached and then fade in.
    EXPECT_EQ(fade->opacity(), 0);
    // Reached by Tab, it shows while it has the focus.
    thread.activateWindow();
    // A widget gets the keyboard focus only in the active window. Without this wait setFocus()
    // would merely note the wish, and the opacity would stay at 0.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&thread));
    mine->trashButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(fade->opacity(), 1);
    thread.composer()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(fade->opacity(), 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Sent straight to the row, so the result doesn't depend on where the real pointer is. The
    // leave event further down undoes it, so that the next focus check starts from 0 again.
    QCoreApplication::sendEvent(mine, &enter);
    EXPECT_EQ(fade->opacity(), 1);
    // Reached with Tab, the trash shows while it has the focus, named.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(mine, &leave);
    EXPECT_EQ(fade->opacity(), 0);
    thread.activateWindow();
    mine->trashButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(mine->trashButton()->hasFocus());
    EXPECT_EQ(fade->opacity(), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mine->trashButton())->text(QAccessible::Name),
              u"Remove this post"_s);
    thread.composer()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(fade->opacity(), 0);
    // Removing asks in our own sheet; Esc keeps the post, the button removes it.
    const qint64 id = mine->post().item.id;
    // Reads the model anew at each call, so the wait after the removal sees the list change.
    const auto postIds = [&] {
        QList<qint64> ids;
        for (const ClubPost& p : thread.model().items())
            ids.append(p.item.id);
        return ids;
    };
    mine->trashButton()->click();
    ASSERT_TRUE(waitFor([&] { return thread.removeSheet() && thread.removeSheet()->isVisible(); }));
    EXPECT_EQ(thread.removeSheet()->titleLabel()->text(), u"Remove this post?"_s);
    QTest::keyClick(thread.removeSheet(), Qt::Key_Escape);
    EXPECT_FALSE(thread.model().deleting());
    drainEvents();
    EXPECT_TRUE(postIds().contains(id));
    // Checked after the events are drained, so a request queued by Esc would have had its chance
    // to show.
    EXPECT_TRUE(service->requests(u"club_post_delete"_s).isEmpty());
    // The row is looked up again instead of being reached through the earlier pointer, as the list
    // may have changed since.
    thread.rows().last()->trashButton()->click();
    ASSERT_TRUE(waitFor([&] { return thread.removeSheet() && thread.removeSheet()->isVisible(); }));
    thread.removeSheet()->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return !postIds().contains(id); }));
    // One request in total covers both rounds: none from the cancelled sheet, one from the
    // confirmed one.
    EXPECT_EQ(service->requests(u"club_post_delete"_s).size(), 1);
    mine = nullptr;
    // A spoiler post stays uncovered; its markup shows as text.
    bool literal = false;
    // The format matters as much as the text: a label left on automatic detection could hold the
    // same string and still draw it in bold.
    for (const QLabel* label : thread.findChildren<QLabel*>())
        literal = literal || (label->isVisible() && label->textFormat() == Qt::PlainText &&
                              label->text().contains(u"<b>changed everything</b>"_s));
    EXPECT_TRUE(literal);
}

// Each post is the shared comment row: its relative time, its whole text
// wrapped at the row's width, no stray separator without a name.
TEST_F(ClubViewsTest, APostIsTheSharedCommentRow) {
    signIn();
    // 3700 seconds are 1 h 1 min 40 s, which shows as "1 h ago". The margin is 100 seconds above
    // the hour and almost an hour below the next one, so a slow run doesn't change the text.
    const QString hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3700).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += u"the rooftop chase goes on "_s;
    longText += u"did anyone see it coming"_s;
    const QJsonObject issue{{u"label"_s, u"2"_s}};
    const QJsonArray items{
        QJsonObject{{u"id"_s, 11},
                    {u"name"_s, u"Mira"_s},
                    {u"body"_s, longText},
                    {u"issue"_s, issue},
                    {u"created_at"_s, hourAgo},
                    {u"spoiler"_s, true}},
        QJsonObject{
            {u"id"_s, 12}, {u"body"_s, u"No name here"_s}, {u"issue"_s, issue}, {u"created_at"_s, hourAgo}},
    };
    service->script(u"club_posts"_s, demo::HttpReply::json({{u"items"_s, items}}));
    ClubThreadView thread(1, u"Night Owls"_s, u"Comic"_s, 9, u"2"_s, {}, shell());
    thread.resize(1000, 700);
    thread.show();
    ASSERT_TRUE(waitFor([&] { return thread.model().loaded(); }));
    EXPECT_TRUE(waitUntil([&] { return thread.rows().size() == 2; }, "both posts' rows"));
    drainEvents(); // laid out
    const QList<ClubPostRow*> rows = thread.rows();
    ASSERT_EQ(rows.size(), 2);
    const QWidget* page = thread.findChild<QScrollArea*>()->widget();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto* row = rows[i]->findChild<CommentRow*>();
        ASSERT_TRUE(row) << i;
        // Also fixes the order: row i must hold item i of the reply, with its fields parsed the
        // same way.
        EXPECT_EQ(row->item(), CommentItem::fromJson(items[i].toObject()));
        EXPECT_EQ(row->metaLabel()->text(), u"1 h ago · Issue "_s + bidiIsolated(u"2"));
        EXPECT_FALSE(row->isCovered()); // a spoiler never covers a club post
        EXPECT_EQ(row->reportButton(), nullptr);
        const QLabel* body = row->bodyLabel();
        EXPECT_EQ(body->text(), items[i][u"body"_s].toString());
        EXPECT_TRUE(body->isVisible());
        // heightForWidth() is the height the wrapped text needs at the label's present width. A
        // smaller label would cut off the last lines.
        EXPECT_GE(body->height(), body->heightForWidth(body->width())) << i;
        const QRect onPage(body->mapTo(page, QPoint(0, 0)), body->size());
        EXPECT_LE(onPage.right(), page->width()) << i;
        for (const TextLabel* label : rows[i]->findChildren<TextLabel*>())
            EXPECT_FALSE(label->text().startsWith(u" ·"_s)) << label->text().toStdString();
    }
    // The spoken name has no isolating characters, unlike the meta label, and without a member
    // name it starts with the time. With one, a comma joins the two.
    EXPECT_EQ(rows[1]->accessibleName(), u"1 h ago · Issue 2"_s);
    EXPECT_TRUE(rows[0]->accessibleName().endsWith(u", 1 h ago · Issue 2"_s));
    // Without a name the time starts the line (the avatar shows "?").
    const CommentRow* nameless = rows[1]->findChild<CommentRow*>();
    EXPECT_EQ(nameless->metaLabel()->mapTo(nameless, QPoint(0, 0)).x(),
              nameless->bodyLabel()->mapTo(nameless, QPoint(0, 0)).x());
    // The long post runs on several lines within the 900-point column.
    const QLabel* longBody = rows[0]->findChild<CommentRow*>()->bodyLabel();
    // The text has 1584 characters, far more than one line holds. The width checks below show a
    // column capped at 900 in a window of 1000.
    EXPECT_GT(longBody->height(), 3 * longBody->fontMetrics().height());
    EXPECT_GT(rows[0]->width(), 800);
    EXPECT_LE(rows[0]->width(), 900);
}

// Runs the gallery once per appearance, true meaning dark. TearDown() goes back to dark after
// either run, so the light one doesn't carry over into tests that follow.
class ClubsGallery : public ClubViewsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ClubViewsTest::SetUp();
        applyAppearance(GetParam() ? u"dark"_s : u"light"_s);
        signIn();
    }
    void TearDown() override {
        applyAppearance(u"dark"_s);
        ClubViewsTest::TearDown();
    }
};

TEST_P(ClubsGallery, Screens) {
    auto club = open(1, {1280, 800});
    save(*club, u"club"_s);
    club->resize(960, 800);
    save(*club, u"club-narrow"_s);
    // Opens the first open thread from the club view itself, so the picture shows the thread
    // inside its club window.
    for (ClubThreadButton* b : club->threadsCard()->findChildren<ClubThreadButton*>()) {
        if (b->thread().open) {
            b->click();
            break;
        }
    }
    ASSERT_TRUE(club->threadView());
    club->resize(1280, 800);
    waitFor([&] { return club->threadView()->model().loaded(); });
    save(*club, u"thread"_s);

    PrivacyShell privacy;
    privacy.api = api.get();
    PrivacyPage page(privacy);
    page.resize(900, 600);
    save(page, u"privacy"_s);
    DeleteAccountSheet sheet(privacy);
    sheet.confirmField()->setText(u"DELETE"_s);
    sheet.passwordField()->setText(u"wrong password"_s);
    // Sent with a wrong password and then waited for, so the picture is taken after the reply and
    // not in the busy state.
    sheet.deleteButton()->click();
    waitFor([&] { return !sheet.model().busy(); });
    save(sheet, u"delete-account"_s);
}

INSTANTIATE_TEST_SUITE_P(Appearances, ClubsGallery, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

} // namespace

namespace {

// What a tool tip shows: rich text the way Qt reads it, else the text as is.
QString shownToolTip(const QString& tip) {
    // Makes a wrong escape visible. An unescaped "<b>1</b>" would come back as "1", and "1 &amp;
    // 2" without any tag would stay as it is; neither matches the label.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

} // namespace

TEST(ClubThreadButtonText, ALabelShowsAsWrittenAndReadsPlain) {
    // "&" alone is where escaping without markup shows "&amp;".
    for (const QString& label : {u"1 & 2"_s, u"<b>1</b>"_s}) {
        SCOPED_TRACE(label.toStdString());
        ClubThreadButton open(ClubThread{label, 3, true, 7});
        EXPECT_EQ(shownToolTip(open.toolTip()), u"Open the thread for issue "_s + bidiIsolated(label));
        // The description is read aloud and not drawn, so it carries the bare label: no escaping
        // and no isolating characters.
        EXPECT_EQ(open.accessibleDescription(), u"Open the thread for issue "_s + label);
        ClubThreadButton locked(ClubThread{label, 0, false, 8});
        EXPECT_EQ(shownToolTip(locked.toolTip()),
                  u"Read issue "_s + bidiIsolated(label) + u" to open its thread"_s);
    }
}
