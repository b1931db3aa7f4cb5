/*
 * Drives the whole detail page against the demo service: layout, loading, menus, downloads, clubs,
 * goals, characters and comments. The fixture opens a view with a fake shell that records what the
 * page asks of the application. A test acts on the page, lets the event loop run until the model
 * has settled, then checks the widgets, the recorded calls or the requests the service received.
 * Steps that depend on the network are waited for by condition with a time limit, and
 * processEvents often follows so that the widgets catch up with the model before they are read.
 */
#include "../support/DiskFaults.h"
#include "DetailFixture.h"

#include "components/CommentRow.h"
#include "components/CoverImage.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "components/TextPromptSheet.h"
#include "demo/DemoCatalogCases.h"
#include "detail/DetailActionBar.h"
#include "detail/DetailHero.h"
#include "detail/DetailIssueList.h"
#include "detail/DetailIssuePanel.h"
#include "detail/DetailReadingMap.h"
#include "detail/DetailShell.h"
#include "detail/DetailSideColumn.h"
#include "detail/DetailView.h"
#include "detail/DetailWidgets.h"
#include "service/JsonReaders.h"
#include "service/Prefs.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// What the page asked of the application.
class FakeShell final : public DetailShell {
public:
    explicit FakeShell(Api& api) : m_api(api) {}

    // True means that the prompt was shown and the caller has to stop. The user is read from the
    // Api at each call, so a test that signs in halfway gets the new answer without a new shell.
    bool needsSignIn(const QString& message) override {
        if (m_api.user())
            return false;
        signInPrompts.append(message);
        return true;
    }
    // Both kinds of toast go into one list, so its size and last entry cover them together. A
    // plain toast has an empty button title and no action.
    void showToast(const QString& text, bool isError) override { toasts.append({text, {}, isError, {}}); }
    void showActionToast(const QString& text, const QString& title, std::function<void()> action,
                         bool isError) override {
        toasts.append({text, title, isError, std::move(action)});
    }
    void openComic(const Comic& comic) override { comics.append(comic.id); }
    // Recorded as chapter, page, bubble. The tests expect -1 in the third place where reading
    // opens at a page and not at a bubble.
    void openReader(qint64 chapter, qint64 page, qint64 bubble) override {
        readers.append({chapter, page, bubble});
    }
    void openCategory(const QString& name) override { categories.append(name); }
    void openComments(qint64 comicId, const QString& title) override { discussions.append({comicId, title}); }
    void openClub(qint64 clubId) override { clubs.append(clubId); }
    void openLibrary(const QString& section) override { library.append(section); }
    void rescheduleChecks() override { ++reschedules; }
    bool canReportComments() const override { return true; }
    // Calls done before returning, as if the report had gone through at once. A test can therefore
    // check the page's reported marks right after the call, with no wait.
    void reportComment(const CommentItem& comment, QWidget*, const std::function<void()>& done) override {
        reports.append(comment.id);
        done();
    }

    QList<ToastRecord> toasts;
    QStringList signInPrompts;
    QList<qint64> comics;
    QList<std::array<qint64, 3>> readers;
    QStringList categories;
    QList<std::pair<qint64, QString>> discussions;
    QList<qint64> clubs;
    QStringList library;
    QList<qint64> reports;
    int reschedules = 0;

private:
    Api& m_api;
};

class DetailViewTest : public DetailFixture {
protected:
    // The base fixture has to run first, since the shell takes a reference to the api it provides.
    void SetUp() override {
        DetailFixture::SetUp();
        shell = std::make_unique<FakeShell>(*api);
    }
    // The view goes first because it was given plain pointers to the shell, the downloads and the
    // picture cache. The result of the wait is dropped on purpose: after five seconds the
    // tear-down goes on even if a transfer is still running.
    void TearDown() override {
        view.reset();
        // Covers still on their way finish before the picture cache goes.
        (void)QTest::qWaitFor(
            [&] { return images->runningTransfers() == 0 && images->waitingTransfers() == 0; }, 5000);
        DetailFixture::TearDown();
    }

    // Showing the view is what starts its first load. The assignment builds the new view before it
    // destroys the old one, so a test that wants the old page gone first calls view.reset()
    // itself. The returned reference ends with the next open or reset.
    DetailView& open(const Comic& comic, int width = 1280) {
        view = std::make_unique<DetailView>(comic, shell.get(),
                                            DetailView::Services{api.get(), downloads.get(), images.get()});
        view->show();
        setPageWidth(width);
        return *view;
    }
    DetailView& open(qint64 comicId, int width = 1280) { return open(Comic(comicId, {}, {}), width); }

    // Sizes the view so that its page (the viewport) is `width` wide.
    void setPageWidth(int width) {
        view->resize(width, 800);
        QApplication::processEvents();
        // A scroll bar takes its width from the viewport, so the outer width is corrected by the
        // difference: a page of 1265 where 1280 is wanted makes the view 15 wider. A new width can
        // change the layout again, hence up to three rounds.
        for (int i = 0; i < 3 && view->pageWidth() != width; ++i) {
            view->resize(view->width() + (width - view->pageWidth()), 800);
            QApplication::processEvents();
        }
        // A fatal assertion leaves this helper, not the test that called it. The test goes on,
        // with the failure recorded.
        ASSERT_EQ(view->pageWidth(), width);
    }

    // The detail, the issue list and the comments finish at their own times, so each is checked.
    // Cast and similar art are not part of this; tests that need them wait for them separately.
    bool loaded(int ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                return view->model().detail() && !view->model().loading() && view->model().commentsLoaded() &&
                       !view->model().issuesLoading();
            },
            ms);
    }

    // Turns a menu into strings, so that one comparison covers its order, its separators and which
    // entries are disabled.
    QStringList titles(const QList<DetailMenuItem>& items) {
        QStringList out;
        for (const DetailMenuItem& item : items)
            out.append(item.isSeparator() ? u"-"_s : item.title + (item.enabled ? QString() : u" (off)"_s));
        return out;
    }

    // The result refers into the given list. With a menu made on the spot, use it within the same
    // statement, as row(view->moreMenu(), …).run() does; to keep it longer, store the list first.
    // A missing title records a failure and yields a static empty item, so that the reference
    // still refers to something.
    const DetailMenuItem& row(const QList<DetailMenuItem>& items, const QString& title) {
        for (const DetailMenuItem& item : items) {
            if (item.title == title)
                return item;
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        static const DetailMenuItem none;
        return none;
    }

    // Sheets are windows of their own, so they are looked for among the application's top-level
    // widgets and not below the view. Hidden ones are passed over: a closed sheet that still
    // exists does not count. Returns null when none is showing.
    template <typename T> T* sheetOf() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<T*>(w); sheet && sheet->isVisible())
                return sheet;
        }
        return nullptr;
    }

    std::unique_ptr<FakeShell> shell;
    // Declared after the shell so that it is destroyed before it, should the tear-down not have
    // reset it.
    std::unique_ptr<DetailView> view;
};

TEST_F(DetailViewTest, LayoutFollowsTheWidthSteps) {
    struct Case {
        int width;
        bool narrow;
        bool columns;
        int cover;
    };
    // The widths sit on both sides of each step: 759 and 760 for the narrow layout, 999 and 1000
    // for the second column. 1920 is wider than the content may grow and so tests the centring.
    const QList<Case> cases{
        {759, true, false, 150},  {760, false, false, 220}, {999, false, false, 220},
        {1000, false, true, 220}, {1920, false, true, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Opened at the width: what the page learns after its first layout
        // (the reply's texts, the list button) must still find room.
        view.reset();
        open(demo::cases::kManyIssuesComic, c.width);
        ASSERT_TRUE(loaded());
        setPageWidth(c.width); // the scroll bar came with the content
        EXPECT_EQ(view->isNarrow(), c.narrow);
        EXPECT_EQ(view->hasColumns(), c.columns);
        EXPECT_EQ(view->hero()->coverWidth(), c.cover);
        // Covers keep a ratio of two to three: 150 wide is 225 high, 220 wide is 330 high.
        EXPECT_EQ(view->hero()->cover()->height(), c.cover * 3 / 2);
        // Both rectangles are mapped to the page widget, since positions relative to different
        // parents could not be compared.
        const QRect panel(view->issuePanel()->mapTo(view->widget(), QPoint(0, 0)),
                          view->issuePanel()->size());
        const QRect side(view->sideColumn()->mapTo(view->widget(), QPoint(0, 0)), view->sideColumn()->size());
        if (c.columns) {
            EXPECT_EQ(side.width(), DetailView::kSideWidth);
            EXPECT_EQ(side.top(), panel.top()); // side by side
            // QRect::right() is the last column inside the rectangle, left + width - 1. The extra
            // 1 makes this the true gap between the columns.
            EXPECT_EQ(side.left() - panel.right() - 1, 28);
        } else {
            EXPECT_GT(side.top(), panel.bottom()); // below the panel, as wide
            EXPECT_EQ(side.width(), panel.width());
        }
        // The content stops growing at 1400 and is centred.
        const int pad = c.narrow ? 20 : 32;
        const int content = std::min(c.width, DetailView::kMaxContentWidth);
        // At 1920 the content is 1400 wide, which leaves 260 on each side, and with the padding of
        // 32 the panel starts at 292. At 759 there is no margin and it starts at 20.
        EXPECT_EQ(panel.left(), (c.width - content) / 2 + pad);
        EXPECT_EQ(view->sideColumn()->isWide(), c.columns);
        // Every button of the action bar is on screen inside the hero, on as
        // many lines as the column needs.
        DetailActionBar* bar = view->hero()->actionBar();
        const QRect hero(view->hero()->mapTo(view->widget(), QPoint(0, 0)), view->hero()->size());
        for (QWidget* button : std::initializer_list<QWidget*>{bar->continueButton(), bar->bookmarkButton(),
                                                               bar->statusButton(), bar->downloadsButton(),
                                                               bar->shareButton(), bar->moreButton()}) {
            // The hero check needs page coordinates. The bar check below uses geometry(), which is
            // already relative to the button's parent.
            const QRect r(button->mapTo(view->widget(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(hero.contains(r)) << button->toolTip().toStdString();
            EXPECT_TRUE(bar->rect().contains(button->geometry())) << button->toolTip().toStdString();
        }
    }
}

TEST_F(DetailViewTest, LoadsOnItsFirstShowThenOnRefreshesAndUserChanges) {
    open(3);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(view->loadsStarted(), 1);
    view->hide();
    view->show(); // a tab switch shows it again
    QApplication::processEvents();
    EXPECT_EQ(view->loadsStarted(), 1);
    EXPECT_EQ(service->requests(u"detail"_s).size(), 1);

    // The load is counted before the signal returns, while its request reaches the service later.
    // So the counter is checked at once and the requests are waited for.
    Q_EMIT shell->refreshRequested(); // the reader closed
    EXPECT_EQ(view->loadsStarted(), 2);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->requests(u"detail"_s).size() == 2; }, 5000));

    // Signing in starts the third load by itself, without the page being shown again. The wait
    // after it lets that load end before the tear-down.
    signIn();
    EXPECT_EQ(view->loadsStarted(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().loading(); }, 10000));
}

TEST_F(DetailViewTest, AFailedFirstLoadShowsOnlyTheErrorBlockUntilTryAgainWorks) {
    // The fault is set for one request, so the first load fails and the one started by the button
    // gets the normal reply.
    service->fault(u"detail"_s, demo::HttpReply::error(503, u"Down for a moment."_s), 1);
    open(3);
    // The error alone would not do: the load must also have ended before the error block is
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().error().has_value() && !view->model().loading(); },
                                10000));
    QApplication::processEvents();
    EXPECT_TRUE(view->errorState()->isVisible());
    EXPECT_EQ(view->errorState()->titleLabel()->text(), u"This comic couldn’t open"_s);
    EXPECT_EQ(view->errorState()->textLabel()->text(), u"Down for a moment."_s);
    EXPECT_FALSE(view->hero()->isVisible());
    EXPECT_FALSE(view->issuePanel()->isVisible());

    view->errorState()->button()->click();
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    EXPECT_FALSE(view->errorState()->isVisible());
    EXPECT_TRUE(view->hero()->isVisible());
    // A load that succeeds has to clear the old error, or the block could come back with the next
    // update.
    EXPECT_FALSE(view->model().error().has_value());
}

TEST_F(DetailViewTest, TheActionBarFollowsTheModel) {
    Comic card(demo::cases::kManyIssuesComic, u"Card title"_s, {});
    open(card);
    DetailActionBar* bar = view->hero()->actionBar();
    // Before any reply, without a position on the card.
    EXPECT_EQ(bar->continueButton()->text(), u"Loading…"_s);
    EXPECT_FALSE(bar->continueButton()->isEnabled());
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    EXPECT_EQ(bar->continueButton()->text(), u"Start reading"_s);
    EXPECT_EQ(bar->continueButton()->toolTip(), u"Read from the first issue"_s);
    bar->continueButton()->click();
    ASSERT_EQ(shell->readers.size(), 1);
    // With no position to resume, the button opens the first issue at page 1.
    EXPECT_EQ(shell->readers[0], (std::array<qint64, 3>{view->model().issues().first().id, 1, -1}));
    EXPECT_TRUE(bar->statusButton()->isVisible()); // the demo offers reading lists

    // Signed out, the list menu asks to sign in and shows no rows.
    EXPECT_TRUE(view->statusMenu().isEmpty());
    EXPECT_EQ(shell->signInPrompts, QStringList{u"Sign in to use reading lists."_s});

    // Without the "features" flag the list button goes.
    QJsonObject flags = service->flags();
    flags.insert(u"features"_s, false);
    service->setFlags(flags);
    run(api->bootstrap(true));
    QApplication::processEvents();
    EXPECT_FALSE(bar->statusButton()->isVisible());

    EXPECT_EQ(titles(view->moreMenu()), (QStringList{u"Open discussion"_s, u"-"_s, u"Copy link"_s,
                                                     u"Open on the website"_s, u"Share…"_s}));
    row(view->moreMenu(), u"Open discussion"_s).run();
    ASSERT_EQ(shell->discussions.size(), 1);
    EXPECT_EQ(shell->discussions[0].first, demo::cases::kManyIssuesComic);
}

TEST_F(DetailViewTest, StatusMenuChecksTheListAndRemovesIt) {
    signIn();
    // A comic on none of the demo account's lists.
    const int user = int(jsonInt(*api->user(), "id", 0));
    int comic = 1;
    // Counts up to the first comic without a status. One that is already on a list would start
    // with a ticked row and with removal enabled.
    while (!service->reading().status(user, comic).isEmpty())
        ++comic;
    open(comic);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(titles(view->statusMenu()), (QStringList{u"Reading"_s, u"Want to read"_s, u"Completed"_s,
                                                       u"Dropped"_s, u"-"_s, u"Remove from lists (off)"_s}));
    row(view->statusMenu(), u"Completed"_s).run();
    // One pass of the event loop has to be enough for the button and the menu to show the choice.
    // The toast is waited for further down, so the page must not hold the new state back until
    // then.
    QApplication::processEvents();
    EXPECT_EQ(view->hero()->actionBar()->statusButton()->text(), u"Completed"_s);
    const auto items = view->statusMenu();
    EXPECT_TRUE(row(items, u"Completed"_s).checked);
    EXPECT_FALSE(row(items, u"Reading"_s).checked);
    EXPECT_TRUE(row(items, u"Remove from lists"_s).enabled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->toasts.isEmpty(); }, 10000));
    EXPECT_EQ(shell->toasts.last().text, u"Added to Completed"_s);
}

TEST_F(DetailViewTest, IssueMenuOffersWhatTheIssueAllows) {
    open(demo::cases::kManyIssuesComic);
    ASSERT_TRUE(loaded());
    const qint64 first = view->model().issues().first().id;
    // Signed out: reading and downloading only.
    EXPECT_EQ(titles(view->issueMenu(first, false)),
              (QStringList{u"Read"_s, u"-"_s, u"Download for offline"_s}));

    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().loading(); }, 10000));
    EXPECT_EQ(titles(view->issueMenu(first, false)),
              (QStringList{u"Read"_s, u"-"_s, u"Mark as read"_s, u"Mark this and earlier issues read"_s,
                           u"-"_s, u"Download for offline"_s}));
    // The second argument says whether the issue is read. Index 2 is the entry after "Read" and
    // the first separator.
    EXPECT_EQ(titles(view->issueMenu(first, true))[2], u"Mark as unread"_s);

    // Downloading it: the entry is off until it ends, then it offers removal.
    row(view->issueMenu(first, false), u"Download for offline"_s).run();
    EXPECT_EQ(shell->toasts.last().text, u"1 download started"_s);
    // The test runs no events between starting the download and this check, so the menu has to
    // know about it at once. Otherwise the same issue could be queued a second time from here.
    EXPECT_EQ(titles(view->issueMenu(first, false)).last(), u"Downloading… (off)"_s);
    // Both conditions are needed, as the menu offers removal for an issue that is stored and no
    // longer being worked on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads->isDownloaded(first) && !downloads->isActive(first); },
                                20000));
    // The page tells the outcome of what it queued, once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->toasts.size() == 2; }, 5000));
    EXPECT_EQ(shell->toasts.last().text, u"Issue downloaded — readable offline"_s);
    EXPECT_FALSE(shell->toasts.last().isError);
    EXPECT_FALSE(view->model().enqueued().contains(first));
    EXPECT_TRUE(view->model().downloaded().contains(first));
    QApplication::processEvents();
    EXPECT_TRUE(view->issuePanel()->list()->info(0).downloaded);

    row(view->issueMenu(first, false), u"Remove download"_s).run();
    EXPECT_EQ(shell->toasts.last().text, u"Download removed"_s);
    EXPECT_FALSE(shell->toasts.last().isError);
    EXPECT_FALSE(view->model().downloaded().contains(first));
    EXPECT_EQ(titles(view->issueMenu(first, false)).last(), u"Download for offline"_s);

    // A row click opens the issue at its first page.
    view->issuePanel()->list()->openItem(1);
    EXPECT_EQ(shell->readers.last(), (std::array<qint64, 3>{view->model().issues().at(1).id, 1, -1}));
}

TEST_F(DetailViewTest, ARemovalThatFailsIsNotReportedAsDone) {
    open(demo::cases::kManyIssuesComic);
    ASSERT_TRUE(loaded());
    const qint64 first = view->model().issues().first().id;
    storeIssue(first);
    {
        // The issue's folder cannot be emptied while one of its files is held.
        UndeletableFile held(downloads->issueFolder(first) + u"/manifest.json"_s);
        if (!held.armed)
            GTEST_SKIP() << "no way to keep a file from being deleted here";
        row(view->issueMenu(first, false), u"Remove download"_s).run();
    }
    ASSERT_FALSE(shell->toasts.isEmpty());
    EXPECT_TRUE(shell->toasts.last().isError);
    // The wording of the error is left open; it just must not be the message for success.
    EXPECT_NE(shell->toasts.last().text, u"Download removed"_s);
}

// Issues that arrive are shown and laid out before anything else runs: a
// pass left for later came after the frame already due, which showed the
// page without them and then moved everything.
TEST_F(DetailViewTest, ArrivingIssuesAreShownAndLaidOutAtOnce) {
    open(demo::cases::kManyIssuesComic);
    DetailIssueList* list = view->issuePanel()->list();
    struct Seen {
        int rows;
        int issues;
        bool laidOut;
    };
    QList<Seen> seen;
    // Qt calls slots in the order in which they were connected, so handlers that the page
    // connected while it was built have run before this one. What is recorded is the state of the
    // list during the signal, with no later pass of the event loop to help it. The height check
    // compares the list with the height its own width asks for.
    QObject::connect(&view->model(), &DetailModel::issuesChanged, list, [&] {
        seen.append({list->rowCount(), int(view->model().issues().size()),
                     list->height() == list->heightForWidth(list->width())});
    });
    ASSERT_TRUE(loaded());
    view->model().toggleOrder();
    // Two records are expected: the first load and the reload in reversed order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
    for (const Seen& s : seen) {
        EXPECT_GT(s.issues, 0);
        EXPECT_EQ(s.rows, s.issues);
        EXPECT_TRUE(s.laidOut);
    }
    EXPECT_EQ(view->model().order(), u"desc"_s);
}

TEST_F(DetailViewTest, FindFieldSearchesOnceAfterTheTypingStops) {
    open(demo::cases::kManyIssuesComic);
    ASSERT_TRUE(loaded());
    service->clearRequests();
    QLineEdit* find = view->issuePanel()->findField();
    QTest::keyClicks(find, u"1"_s);
    // The second character comes in before the pause has run out. The request must carry "12",
    // with none sent for "1" alone.
    find->insert(u"2"_s);
    EXPECT_TRUE(service->requests(u"chapters"_s).isEmpty());
    EXPECT_TRUE(view->issuePanel()->searchTimer().isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->requests(u"chapters"_s).size() == 1; }, 3000));
    // Seeing one request does not prove that it stays the only one. The timer has to stop and the
    // network to go quiet before the count is taken again.
    ASSERT_TRUE(waitUntil([&] { return !view->issuePanel()->searchTimer().isActive(); },
                          "the search's pause to end"));
    ASSERT_TRUE(settleNetwork());
    const auto sent = service->requests(u"chapters"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].params.value(u"q"_s), u"12"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().issuesLoading(); }, 5000));
    QApplication::processEvents();
    EXPECT_TRUE(view->issuePanel()->titleLabel()->text().endsWith(u" matching"_s));

    // Clear: one request for the empty text.
    service->clearRequests();
    // The clear button goes through the same request path and must send the empty text, not merely
    // empty the field.
    view->issuePanel()->clearButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->requests(u"chapters"_s).size() == 1; }, 3000));
    EXPECT_EQ(service->requests(u"chapters"_s)[0].params.value(u"q"_s), QString());
}

TEST_F(DetailViewTest, PaintedRowsAreSeenByScreenReaders) {
    open(demo::cases::kManyIssuesComic);
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    DetailIssueList* list = view->issuePanel()->list();
    // The rows are painted and are no widgets, so the list's accessible interface has to supply
    // one child for each issue. QAccessible owns the interface, so the test does not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::List);
    ASSERT_EQ(iface->childCount(), int(view->model().issues().size()));
    QAccessibleInterface* first = iface->child(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_TRUE(first->text(QAccessible::Name).startsWith(u"Issue "_s));
    EXPECT_EQ(iface->indexOfChild(first), 0);
    // A press from a screen reader has to do what a click on the row does, which is to open the
    // reader.
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(shell->readers.size(), 1);

    DetailReadingMap* map = view->sideColumn()->readingMap();
    QAccessibleInterface* squares = QAccessible::queryAccessibleInterface(map);
    ASSERT_TRUE(squares);
    EXPECT_EQ(squares->childCount(), int(view->model().map().size()));
    // The name of a square is the model's own help text, so what is read out and what the model
    // says cannot drift apart.
    EXPECT_EQ(squares->child(0)->text(QAccessible::Name), view->model().map().first().help());
}

TEST_F(DetailViewTest, TheReadingMapScrollsFromFortyNineSquares) {
    open(demo::cases::kManyIssuesComic);
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    DetailSideColumn* side = view->sideColumn();
    EXPECT_TRUE(side->progressCard()->isVisible());
    // Checks the demo data first: with fewer squares than the limit, the checks below would say
    // nothing about scrolling.
    ASSERT_GE(view->model().map().size(), DetailSideColumn::kMapScrollFrom);
    EXPECT_TRUE(side->mapScrolls());
    EXPECT_EQ(side->mapScroller()->height(), DetailSideColumn::kMapScrollHeight);

    // A short series shows its map whole.
    view.reset();
    open(3);
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    ASSERT_LT(view->model().map().size(), DetailSideColumn::kMapScrollFrom);
    EXPECT_FALSE(view->sideColumn()->mapScrolls());
    // Without scrolling, the scroller is as high as the map needs at the width of the viewport, so
    // no square is cut off.
    EXPECT_EQ(view->sideColumn()->mapScroller()->height(),
              view->sideColumn()->readingMap()->heightForWidth(
                  view->sideColumn()->mapScroller()->viewport()->width()));
}

TEST_F(DetailViewTest, ClubsStartAndJoinThroughTheirPrompts) {
    open(3);
    ASSERT_TRUE(loaded());
    view->startClub(); // signed out
    EXPECT_EQ(shell->signInPrompts, QStringList{u"Sign in to start a reading club."_s});
    // The sign-in question comes before the prompt, so that nobody types a name that cannot be
    // sent.
    EXPECT_FALSE(sheetOf<TextPromptSheet>());

    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().loading(); }, 10000));
    view->startClub();
    TextPromptSheet* prompt = sheetOf<TextPromptSheet>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->prompt().title, u"Start a club"_s);
    // 70 letters and an emoji are over the limit. The name sent is cut to the first 60 letters, so
    // the emoji drops out with the rest.
    prompt->field()->setText(QString(70, u'n') + u"😀"_s);
    prompt->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->clubs.size() == 1; }, 10000));
    const auto created = service->requests(u"club_create"_s);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].params.value(u"name"_s), QString(60, u'n'));
    EXPECT_GT(shell->clubs[0], 0);
    EXPECT_EQ(view->model().clubs().size(), 1); // reloaded before the club opens
    QApplication::processEvents();
    EXPECT_TRUE(view->sideColumn()->clubsCard()->isVisible());

    // A code is sent as letters and digits, upper-cased; a wrong one is told.
    view->joinClub();
    prompt = sheetOf<TextPromptSheet>();
    ASSERT_TRUE(prompt);
    prompt->field()->setText(u"ab-12 cd"_s);
    prompt->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->requests(u"club_join"_s).size() == 1; }, 10000));
    EXPECT_EQ(service->requests(u"club_join"_s)[0].params.value(u"invite"_s), u"AB12CD"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->toasts.isEmpty(); }, 10000));
    EXPECT_TRUE(shell->toasts.last().isError);
    // The count is still 1 from the club created above: a refused code must not open a club.
    EXPECT_EQ(shell->clubs.size(), 1);

    // A reply that names no club opens none.
    service->script(u"club_create"_s, demo::HttpReply::json({{u"ok"_s, true}}));
    view->startClub();
    prompt = sheetOf<TextPromptSheet>();
    ASSERT_TRUE(prompt);
    prompt->field()->setText(u"Night Owls"_s);
    prompt->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->toasts.size() == 2; }, 10000));
    EXPECT_TRUE(shell->toasts.last().isError);
    // Letting the network go quiet gives a club opened by mistake the time to show up before the
    // count is checked.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(shell->clubs.size(), 1);
}

TEST_F(DetailViewTest, ACastChipOpensTheCharacterAndItsRowsOpenTheReader) {
    open(3);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().cast().isEmpty(); }, 10000));
    const qint64 id = jsonInt(view->model().cast().first(), "id", 0);
    view->showCharacter(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->characterSheet() != nullptr; }, 10000));
    DetailCharacterSheet* sheet = view->characterSheet();
    ASSERT_FALSE(sheet->character().issues.isEmpty());
    const auto first = sheet->character().issues.first();
    EXPECT_TRUE(sheet->header()->text().startsWith(sheet->character().name + u" · in "_s));
    // It opens on its first row, named, never on the list's frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), sheet->rows().first());
    // The Tab key passes the frame by and goes to the rows, which carry the names a screen reader
    // needs.
    EXPECT_FALSE(sheet->list()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet->rows().first())->text(QAccessible::Name),
              u"Issue "_s + first.label + u" · Page "_s + QString::number(first.page));
    sheet->rows().first()->click();
    ASSERT_EQ(shell->readers.size(), 1);
    EXPECT_EQ(shell->readers[0], (std::array<qint64, 3>{first.chapter, first.page, -1}));
    QApplication::processEvents();
    // After the click the sheet may be hidden or already deleted, and both count as closed. The
    // view is asked again, because the old pointer may no longer be valid.
    EXPECT_FALSE(view->characterSheet() && view->characterSheet()->isVisible());

    // An unknown character is told in a toast, no sheet.
    view->showCharacter(999999);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->toasts.isEmpty(); }, 10000));
    EXPECT_TRUE(shell->toasts.last().isError);
}

TEST_F(DetailViewTest, ACharacterArrivingAfterThePageWentTouchesNothing) {
    open(3);
    ASSERT_TRUE(loaded());
    // The delay keeps the reply out for 200 ms, so the view is destroyed in between and the answer
    // finds no page.
    service->fault(u"character"_s, demo::Fault::delayed(200), 1);
    view->showCharacter(301);
    view.reset();                 // the page goes while the request runs
    ASSERT_TRUE(settleNetwork()); // AddressSanitizer catches a write to the freed page
    EXPECT_FALSE(sheetOf<DetailCharacterSheet>());
}

TEST_F(DetailViewTest, GoalSheetSavesAndTheCardFollows) {
    open(3);
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    DetailSideColumn* side = view->sideColumn();
    EXPECT_EQ(side->goalButton()->text(), u"Set goal"_s);
    EXPECT_FALSE(side->removeGoalButton()->isVisible());

    view->showGoalSheet();
    ASSERT_TRUE(view->goalSheet());
    DetailGoalSheet* sheet = view->goalSheet();
    EXPECT_FALSE(sheet->hasGoal());
    // With no goal saved the sheet proposes a week from today, and the calendar does not go back
    // before today.
    EXPECT_EQ(sheet->date(), QDate::currentDate().addDays(7));
    EXPECT_EQ(sheet->calendar()->minimumDate(), QDate::currentDate());
    const QDate day = QDate::currentDate().addDays(10);
    sheet->setDate(day);
    sheet->save();
    // Goals are stored under the comic's id as text, with the day in ISO form.
    EXPECT_EQ(Prefs::goals().value(u"3"_s).date, day.toString(u"yyyy-MM-dd"_s));
    // Reminders depend on the saved goals, so saving one must have the checks planned again.
    // Removing it further down does the same, which brings the count to 2.
    EXPECT_EQ(shell->reschedules, 1);
    ASSERT_FALSE(shell->toasts.isEmpty());
    EXPECT_EQ(shell->toasts.last().text,
              u"Reading goal saved on this computer. Ludora reminds you while it’s running."_s);
    EXPECT_EQ(view->goalTick(), 1);
    QApplication::processEvents();
    EXPECT_EQ(side->goalButton()->text(), u"Change goal"_s);
    EXPECT_TRUE(side->removeGoalButton()->isVisible());
    EXPECT_TRUE(side->goalLabel()->text().contains(u" · 10 days · about "_s))
        << side->goalLabel()->text().toStdString();

    side->removeGoalButton()->click();
    EXPECT_FALSE(Prefs::goals().contains(u"3"_s));
    EXPECT_EQ(shell->reschedules, 2);
    QApplication::processEvents();
    EXPECT_EQ(side->goalButton()->text(), u"Set goal"_s);
}

// A goal changed elsewhere (the profile's list) shows when the page is
// shown again, though nothing on the page itself changed.
TEST_F(DetailViewTest, AGoalSetElsewhereShowsWhenThePageIsShownAgain) {
    open(3);
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    DetailSideColumn* side = view->sideColumn();
    ASSERT_EQ(side->goalButton()->text(), u"Set goal"_s);

    view->hide();
    // saveGoals replaces the whole set, as the empty map below shows by removing the goal. The
    // stored goals are therefore read first and the new one is added to them.
    QMap<QString, Prefs::Goal> goals = Prefs::goals();
    goals.insert(u"3"_s, {QDate::currentDate().addDays(10).toString(u"yyyy-MM-dd"_s), u"Comic"_s});
    Prefs::saveGoals(goals);
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return side->goalButton()->text() == u"Change goal"_s; }));
    EXPECT_TRUE(side->removeGoalButton()->isVisible());
    EXPECT_TRUE(side->goalLabel()->text().contains(u" · 10 days · about "_s))
        << side->goalLabel()->text().toStdString();

    // And goes when it is removed there.
    view->hide();
    Prefs::saveGoals({});
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return side->goalButton()->text() == u"Set goal"_s; }));
    EXPECT_FALSE(side->removeGoalButton()->isVisible());
}

// From the keyboard and a screen reader: Return in the day grid saves, the
// month arrows have names, and the heading reads without isolation marks.
TEST_F(DetailViewTest, GoalSheetWorksFromTheKeyboardAndReadsCleanly) {
    open(3);
    ASSERT_TRUE(loaded());
    view->showGoalSheet();
    DetailGoalSheet* sheet = view->goalSheet();
    ASSERT_TRUE(sheet);
    QStringList arrowNames;
    // These are the object names Qt gives to the arrow buttons inside QCalendarWidget, which has
    // no public access to them.
    for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
        auto* arrow = sheet->calendar()->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(arrow) << name;
        arrowNames.append(QAccessible::queryAccessibleInterface(arrow)->text(QAccessible::Name));
    }
    EXPECT_EQ(arrowNames, (QStringList{u"Previous month"_s, u"Next month"_s}));

    const QString title = view->model().comic().title;
    QString heading;
    // The label is found by its visible text, but the check reads its accessible name, where the
    // comic's title must stand without marks around it.
    for (TextLabel* label : sheet->findChildren<TextLabel*>()) {
        if (label->text().startsWith(u"Finish "_s))
            heading = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    }
    EXPECT_EQ(heading, u"Finish "_s + title + u" by"_s);

    auto* days = sheet->calendar()->findChild<QAbstractItemView*>();
    ASSERT_TRUE(days);
    // A widget gets the keyboard focus in an active window, so the sheet is activated before the
    // day grid is focused.
    sheet->activateWindow();
    days->setFocus();
    // Read before the key press, because Return saves and closes the sheet.
    const QDate day = sheet->date();
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_EQ(Prefs::goals().value(u"3"_s).date, day.toString(u"yyyy-MM-dd"_s));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(DetailViewTest, DiscussionPreviewOffersReportsOnlyWhenSignedIn) {
    Comic comic;
    // A comic whose preview has comments.
    for (qint64 id = 1; id <= 37 && comic.id == 0; ++id) {
        if (service->catalog().comic(id) && service->catalog().comic(id)->discussion % 6 >= 2)
            comic.id = id;
    }
    ASSERT_GT(comic.id, 0);
    open(comic);
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    QList<CommentRow*> rows = view->sideColumn()->commentRows()->findChildren<CommentRow*>();
    ASSERT_FALSE(rows.isEmpty());
    // Signed out, the button may be missing or just hidden; both are accepted.
    EXPECT_FALSE(rows.first()->reportButton() && rows.first()->reportButton()->isVisible());

    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().loading(); }, 10000));
    QApplication::processEvents();
    // The rows are fetched again after the reload, which may have replaced them and left the
    // earlier pointers invalid.
    rows = view->sideColumn()->commentRows()->findChildren<CommentRow*>();
    ASSERT_FALSE(rows.isEmpty());
    const qint64 reported = rows.first()->item().id;
    view->reportComment(rows.first()->item());
    EXPECT_EQ(shell->reports, QList<qint64>{reported});
    EXPECT_TRUE(view->reported().contains(reported));
    // A reload keeps the mark.
    Q_EMIT shell->refreshRequested();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(view->reported().contains(reported));
}

TEST_F(DetailViewTest, SimilarArtShowsSixBesideThePanelAndTwelveBelowIt) {
    open(3, 1280);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().similarArt().size() >= 12; }, 10000));
    QApplication::processEvents();
    // Counts the cards that exist, not those that are visible. Cards waiting for their deferred
    // deletion are still found, and processEvents alone need not delete them.
    auto cards = [&] { return view->sideColumn()->artGrid()->findChildren<QAbstractButton*>().size(); };
    EXPECT_EQ(cards(), 6);
    // 900 is below the step of 1000, so the side column moves under the panel and has room for
    // twelve.
    setPageWidth(900);
    QApplication::processEvents();
    drainEvents(); // removed cards go on the next turn of the loop
    EXPECT_EQ(cards(), 12);
}

TEST_F(DetailViewTest, GenreChipsAndKicker) {
    open(demo::cases::kManyIssuesComic);
    ASSERT_TRUE(loaded());
    QApplication::processEvents();
    const Comic& comic = view->model().comic();
    ASSERT_FALSE(comic.genres.isEmpty());
    EXPECT_EQ(view->hero()->kickerLabel()->text(), comic.genres.first().toUpper());
    // At most eight genres become chips. For a shorter list mid() returns what there is.
    EXPECT_EQ(view->hero()->chipTitles(), comic.genres.mid(0, 8));
    // findChild returns the first chip, so the category opened must be the first genre.
    auto* chip = view->hero()->chipRow()->findChild<QAbstractButton*>();
    ASSERT_TRUE(chip);
    chip->click();
    EXPECT_EQ(shell->categories, QStringList{comic.genres.first()});
}

// The pill measures its text once: a new text however it is set must still
// give the size the text needs.
TEST(DetailPillButton, SizeHintFollowsTheText) {
    DetailPillButton::Look look;
    look.font = Palette::font(13);
    DetailPillButton pill(look, u"Read"_s);
    const int shortWidth = pill.sizeHint().width();
    pill.setText(u"Read the whole series from the start"_s);
    const int longWidth = pill.sizeHint().width();
    // The margin of 100 makes sure that the new text was measured and that the gain is no rounding
    // or padding.
    EXPECT_GT(longWidth, shortWidth + 100);
    // The second way to set the text must renew the stored size too. The width has to come back to
    // exactly the first value, not just get smaller.
    pill.setContent(u"Read"_s, std::nullopt);
    EXPECT_EQ(pill.sizeHint().width(), shortWidth);
}

} // namespace
} // namespace ludora::test
