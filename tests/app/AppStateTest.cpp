// AppState without widgets: stack rules, tabs, the reader, toasts, the unread
// count and the commands built on it.
#include "ShellFixture.h"
#include "app/desktop/WindowActions.h"
#include "service/LocalHistory.h"
#include "service/Prefs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// A comic with just the fields the routes and the reader look at; a `chapterId` of 0 stands for no
// reading position.
Comic comic(qint64 id, const QString& title = {}, qint64 chapterId = 0) {
    Comic c(id, title, {});
    c.chapterId = chapterId;
    return c;
}

// Drops the page ids, which differ with each push, so that a stack can be compared with a plain
// list of routes.
QList<Route> routes(const QList<PageEntry>& entries) {
    QList<Route> out;
    for (const PageEntry& e : entries)
        out.append(e.route);
    return out;
}

// Adds to the shell fixture a record of each count handed to the dock badge, in order. A test can
// thus see both the last value and whether the badge was touched at all.
class AppStateTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        setDockBadgeHandler([this](qint64 n) { badges.append(n); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken out before the base class tears down
        // and before `badges` goes away.
        setDockBadgeHandler(nullptr);
        ShellFixture::TearDown();
    }
    QList<qint64> badges;
};

} // namespace

TEST_F(AppStateTest, StartsOnHomeWithEmptyStacks) {
    EXPECT_EQ(state->tab(), Tab::home);
    EXPECT_TRUE(state->currentStack().isEmpty());
    EXPECT_FALSE(state->canGoBack());
    EXPECT_EQ(state->librarySection(), u"bookmarks"_s);
    EXPECT_EQ(state->filters(), DiscoverFilters{});
    EXPECT_FALSE(state->reader());
}

// The pushes a, a, b, a leave a, b, a: a route is compared with the top of the stack, not with the
// pages further down.
TEST_F(AppStateTest, PushSkipsARouteEqualToTheTop) {
    const Route a = Route::category(u"Horror"_s);
    const Route b = Route::club(4);
    state->push(a);
    state->push(a);
    EXPECT_EQ(routes(state->currentStack()), QList<Route>{a});
    state->push(b);
    state->push(a);
    EXPECT_EQ(routes(state->currentStack()), (QList<Route>{a, b, a}));
    // Each push is a page of its own, even for a route seen before.
    const auto stack = state->currentStack();
    EXPECT_NE(stack[0].id, stack[2].id);
    EXPECT_TRUE(state->canGoBack());
}

// The renamed comic has the same id 5 and equals the top, so nothing is added. With issue 80 the
// route differs and becomes a second page.
TEST_F(AppStateTest, ComicRoutesCompareByIdIssueAndNote) {
    state->push(Route::comic(comic(5, u"Spring"_s)));
    state->push(Route::comic(comic(5, u"Spring, renamed"_s)));
    EXPECT_EQ(state->currentStack().size(), 1);
    state->push(Route::comic(comic(5, u"Spring"_s, 80)));
    EXPECT_EQ(state->currentStack().size(), 2);
    // Routes that compare equal must hash equal too, or a hash container would hold both; the
    // title may therefore not enter the hash.
    EXPECT_EQ(qHash(Route::comic(comic(5, u"a"_s))), qHash(Route::comic(comic(5, u"b"_s))));
    // The same id and text under two kinds of page are still two different routes.
    EXPECT_NE(Route::comments(5, u"x"_s), Route::collection(5, u"x"_s));
}

// Thirteen pushes are one more than fits: club 1 falls off the bottom and clubs 2 to 13 remain.
TEST_F(AppStateTest, StackKeepsTheTwelveNewest) {
    for (int i = 1; i <= 13; ++i)
        state->push(Route::club(i));
    const auto stack = state->currentStack();
    // Fatal on a mismatch, because first() and last() must not be called on an empty list.
    ASSERT_EQ(stack.size(), AppState::kMaxStack);
    EXPECT_EQ(stack.first().route, Route::club(2));
    EXPECT_EQ(stack.last().route, Route::club(13));
}

// With clubs 1 and 2 under an open reader, the first step back closes the reader and leaves both
// pages, the second removes club 2, the third club 1, and the fourth finds nothing to do.
TEST_F(AppStateTest, BackClosesTheReaderBeforeItPops) {
    state->push(Route::club(1));
    state->push(Route::club(2));
    state->openReader(7, 1, -1);
    const qint64 tick = state->refreshTick();
    state->goBack();
    EXPECT_FALSE(state->reader());
    EXPECT_EQ(state->currentStack().size(), 2);
    // Closing the reader raises the refresh tick by exactly one.
    EXPECT_EQ(state->refreshTick(), tick + 1);
    state->goBack();
    EXPECT_EQ(routes(state->currentStack()), QList<Route>{Route::club(1)});
    state->goBack();
    state->goBack(); // an empty stack stays empty
    EXPECT_TRUE(state->currentStack().isEmpty());
}

// Selecting another tab switches stacks without clearing them. Selecting the current tab again has
// two stages: a stack with pages is emptied first, and with the stack already empty the scroll
// tick goes up.
TEST_F(AppStateTest, SelectingTabs) {
    state->push(Route::club(1));
    state->selectTab(Tab::library);
    EXPECT_EQ(state->tab(), Tab::library);
    EXPECT_TRUE(state->currentStack().isEmpty());
    state->push(Route::club(9));
    state->push(Route::club(10));
    state->selectTab(Tab::home); // each section keeps its own stack
    EXPECT_EQ(routes(state->currentStack()), QList<Route>{Route::club(1)});
    state->selectTab(Tab::library);
    EXPECT_EQ(state->currentStack().size(), 2);

    state->selectTab(Tab::library); // the selected one: back to its root
    EXPECT_TRUE(state->currentStack().isEmpty());
    const qint64 ticks = state->scrollTopTick();
    state->selectTab(Tab::library); // and then up to the top
    EXPECT_EQ(state->scrollTopTick(), ticks + 1);
}

// Both calls go to the root of their tab, dropping the page pushed there earlier, and set what the
// tab shows: the section of the library, or the filters and search text of the discover tab.
TEST_F(AppStateTest, OpenLibraryAndDiscover) {
    state->selectTab(Tab::library);
    state->push(Route::club(1));
    state->selectTab(Tab::home);
    state->openReader(3, 1, -1);
    state->openLibrary(u"updates"_s);
    EXPECT_EQ(state->tab(), Tab::library);
    EXPECT_EQ(state->librarySection(), u"updates"_s);
    EXPECT_TRUE(state->currentStack().isEmpty());
    EXPECT_TRUE(state->reader()); // it opens behind the reader

    state->selectTab(Tab::discover);
    state->push(Route::quotes(u"hi"_s));
    DiscoverFilters filters;
    filters.query = u"cat"_s;
    filters.sort = u"rating"_s;
    // The second argument asks for the focus in the search field, which focusSearch() reports
    // below.
    state->openDiscover(filters, true);
    EXPECT_EQ(state->filters(), filters);
    EXPECT_EQ(state->searchText(), u"cat"_s);
    EXPECT_TRUE(state->currentStack().isEmpty());
    EXPECT_TRUE(state->focusSearch());
}

// A search replaces the query and leaves sort, genre, status and minimum as they were. It starts
// from the home tab here, to show that it also switches tabs and clears the page left on the
// discover stack.
TEST_F(AppStateTest, SearchTrimsKeepsFiltersAndRemembers) {
    DiscoverFilters filters;
    filters.sort = u"rating"_s;
    filters.genre = u"Horror"_s;
    filters.status = u"Ongoing"_s;
    filters.minimum = 4;
    state->setFilters(filters);
    state->selectTab(Tab::discover);
    state->push(Route::club(1));
    state->selectTab(Tab::home);
    state->search(u"  Moon \n"_s);
    filters.query = u"Moon"_s;
    EXPECT_EQ(state->filters(), filters);
    EXPECT_EQ(state->tab(), Tab::discover);
    EXPECT_TRUE(state->currentStack().isEmpty());
    EXPECT_FALSE(state->focusSearch());
    // value(0) gives an empty string when the list is empty, so a missing entry fails the
    // comparison instead of asserting.
    EXPECT_EQ(Prefs::recentSearches().value(0), u"Moon"_s);
}

// Issue 0 opens nothing, while page 0 is raised to 1. The reader lies over the stack without being
// a page of it: the size stays 1.
TEST_F(AppStateTest, ReaderRequests) {
    state->push(Route::club(1));
    state->openReader(0, 5, -1);
    EXPECT_FALSE(state->reader());
    state->openReader(7, 0, -1);
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 7);
    EXPECT_EQ(state->reader()->page, 1);
    EXPECT_EQ(state->reader()->bubble, -1);
    const quint64 first = state->reader()->id;
    state->openReader(7, 1, 3); // the same issue again is a new request
    // The id tells two requests for the same issue apart, so a reader already showing issue 7 can
    // notice that it should move to another bubble.
    EXPECT_NE(state->reader()->id, first);
    EXPECT_EQ(state->reader()->bubble, 3);
    EXPECT_EQ(state->currentStack().size(), 1);
    EXPECT_TRUE(state->canGoBack());

    state->closeReaderIfOpen();
    EXPECT_FALSE(state->reader());
    // Taken after the first close, which may raise the tick itself; the second close must leave it
    // alone.
    const qint64 tick = state->refreshTick();
    state->closeReaderIfOpen(); // nothing open: nothing happens
    EXPECT_EQ(state->refreshTick(), tick);
}

// A comic with an issue id opens the reader there, with a stored page of 0 read as page 1. Without
// one there is no position, and the comic's own page is pushed instead.
TEST_F(AppStateTest, ContinueReadingOpensThePositionOrThePage) {
    Comic withPosition = comic(4, u"A"_s, 812);
    withPosition.pageNo = 0;
    state->continueReading(withPosition);
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 812);
    EXPECT_EQ(state->reader()->page, 1);
    state->closeReader();
    state->continueReading(comic(4, u"A"_s));
    EXPECT_FALSE(state->reader());
    // The expected route has no title, which does not matter because comic routes compare without
    // it.
    EXPECT_EQ(routes(state->currentStack()), QList<Route>{Route::comic(comic(4))});
}

TEST_F(AppStateTest, ToastsCompareByIdAndCarryTheirAction) {
    // The two toasts differ in text, action and error flag but share id 1, so they are equal; the
    // next pair differs in the id alone.
    EXPECT_EQ((Toast{1, u"a"_s, {}, false}), (Toast{1, u"b"_s, u"x"_s, true}));
    EXPECT_NE((Toast{1, u"a"_s, {}, false}), (Toast{2, u"a"_s, {}, false}));

    // True means that the user is signed out and has been told so by a toast. The caller is
    // expected to stop there.
    EXPECT_TRUE(state->needsSignIn(u"Sign in to bookmark."_s));
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->text, u"Sign in to bookmark."_s);
    EXPECT_EQ(state->toast()->actionTitle, u"Sign in"_s);
    EXPECT_FALSE(state->toast()->isError);
    ASSERT_TRUE(state->toastAction());
    // Runs the stored action as a click on the toast would; it brings up the sign-in view.
    state->toastAction()();
    EXPECT_TRUE(state->showAuth());

    const quint64 id = state->toast()->id;
    state->showToast(u"Saved"_s, false);
    EXPECT_NE(state->toast()->id, id);
    EXPECT_FALSE(state->toast()->actionTitle);
    EXPECT_FALSE(state->toastAction()); // a plain toast clears the old action

    signIn();
    state->setShowAuth(false);
    // Signed in, needsSignIn() answers false and shows nothing, so the id of the current toast
    // must not change.
    const quint64 shown = state->toast()->id;
    EXPECT_FALSE(state->needsSignIn(u"x"_s));
    EXPECT_EQ(state->toast()->id, shown);
}

TEST_F(AppStateTest, SignInToastActionOutlivesNothing) {
    auto other = std::make_unique<AppState>(*api);
    other->needsSignIn(u"x"_s);
    // A copy, so the action can still be called after the state that made it is destroyed.
    const auto action = other->toastAction();
    other.reset();
    action(); // the state is gone: nothing happens, nothing crashes
}

TEST_F(AppStateTest, TabsAndFilters) {
    // Raw values match by exact case and an empty one matches no tab. Going from tab to raw value
    // and back must give the same tab for each entry of kAllTabs.
    EXPECT_EQ(tabFromRawValue(u"library"), Tab::library);
    EXPECT_FALSE(tabFromRawValue(u"Home"));
    EXPECT_FALSE(tabFromRawValue(u""));
    for (Tab tab : kAllTabs)
        EXPECT_EQ(tabFromRawValue(tabRawValue(tab)), tab);

    struct Case {
        DiscoverFilters filters;
        bool active;
    };
    // Each set of filters differs from the default in one field, which is enough to count as
    // active; a minimum of 0.5 shows that fractions count too.
    DiscoverFilters sorted;
    sorted.sort = u"popular"_s;
    DiscoverFilters rated;
    rated.minimum = 0.5;
    DiscoverFilters genre;
    genre.genre = u"Comedy"_s;
    const Case cases[] = {{DiscoverFilters{}, false}, {sorted, true}, {rated, true}, {genre, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.filters.isActive(), c.active) << c.filters.sort.toStdString();
}

// Signed out, the count is 0 and the badge is still told so, once, without a request. Signed in,
// the count comes from the service, and a failed request keeps the last known number.
TEST_F(AppStateTest, UnreadUpdatesFollowTheSignedInUser) {
    test::run(state->refreshUpdates());
    EXPECT_EQ(state->unreadUpdates(), 0);
    EXPECT_EQ(badges, QList<qint64>{0});
    EXPECT_TRUE(service->requests(u"updates"_s).isEmpty()); // signed out: nothing asked

    signIn();
    // The number arrives as a string and must still be read as 7. The empty list of items shows
    // that it is not the items that are counted.
    service->script(u"updates"_s, demo::HttpReply::json({{u"unread"_s, u"7"_s}, {u"items"_s, QJsonArray()}}));
    test::run(state->refreshUpdates());
    EXPECT_EQ(state->unreadUpdates(), 7);
    EXPECT_EQ(badges.last(), 7);
    ASSERT_EQ(service->requests(u"updates"_s).size(), 1);
    EXPECT_EQ(service->requests(u"updates"_s).first().params.value(u"page"_s), u"1"_s);

    service->script(u"updates"_s, demo::HttpReply::error(500, u"Down"_s));
    test::run(state->refreshUpdates());
    EXPECT_EQ(state->unreadUpdates(), 7); // a failure changes nothing
    EXPECT_EQ(badges.last(), 7);
}

// The slow refresh belongs to the signed-in user and is awaited last, after the sign-out and its
// own refresh have set the count to 0. Its reply of 5 must then be thrown away, or the badge would
// show a count for nobody.
TEST_F(AppStateTest, ALateCountDoesNotComeBackAfterSignOut) {
    signIn();
    demo::HttpReply slow = demo::HttpReply::json({{u"unread"_s, 5}});
    slow.delayMs = 300;
    service->script(u"updates"_s, slow);
    auto late = state->refreshUpdates();
    test::run(api->logout());
    test::run(state->refreshUpdates()); // the sign-out's refresh
    test::run(std::move(late));
    EXPECT_EQ(state->unreadUpdates(), 0);
    EXPECT_EQ(badges.last(), 0);
}

TEST_F(AppStateTest, ContinueFromHistory) {
    state->continueFromHistory();
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->text, u"Nothing to continue yet — open a comic and start reading."_s);
    EXPECT_FALSE(state->reader());

    LocalHistory::Entry none;
    none.id = 1;
    none.title = u"No issue"_s;
    LocalHistory::save({none}, *api);
    // The old toast is cleared, so the one expected below must come from this call: an entry
    // without an issue id counts as nothing to continue.
    state->setToast(std::nullopt);
    state->continueFromHistory();
    EXPECT_TRUE(state->toast());
    EXPECT_FALSE(state->reader());

    LocalHistory::Entry read = none;
    read.id = 2;
    read.chapterId = 812;
    read.pageNo = 0;
    // The entry without an issue is saved as well, so the search has to pass over it to reach
    // issue 812.
    LocalHistory::save({none, read}, *api);
    state->openReader(3, 1, -1);
    state->continueFromHistory(); // replaces an open reader
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 812);
    EXPECT_EQ(state->reader()->page, 1);
}

// The comic may come under its own key or as top-level fields, and its id as a number or a string.
// A reply with a missing or negative id changes neither the stack nor the reader.
TEST_F(AppStateTest, RandomComicOpensItsPage) {
    struct Case {
        const char* name;
        QJsonObject reply;
        qint64 opened; // 0: nothing
    };
    const Case cases[] = {
        {"comic object", QJsonObject{{u"comic"_s, QJsonObject{{u"id"_s, 12}, {u"title"_s, u"Twelve"_s}}}},
         12},
        {"top-level fields", QJsonObject{{u"id"_s, u"31"_s}, {u"title"_s, u"Bare"_s}, {u"cover"_s, u""_s}},
         31},
        {"no usable id", QJsonObject{{u"title"_s, u"Nobody"_s}}, 0},
        {"negative id", QJsonObject{{u"comic"_s, QJsonObject{{u"id"_s, -3}}}}, 0},
    };
    for (const Case& c : cases) {
        state->setStacks({});
        // An open reader makes both outcomes visible: it closes when a comic is opened and stays
        // when the reply is unusable.
        state->openReader(5, 1, -1);
        service->script(u"random"_s, demo::HttpReply::json(c.reply));
        test::run(openRandomComic(state.get()));
        const auto stack = state->currentStack();
        if (c.opened == 0) {
            EXPECT_TRUE(stack.isEmpty()) << c.name;
            EXPECT_TRUE(state->reader()) << c.name; // nothing happens at all
        } else {
            ASSERT_EQ(stack.size(), 1) << c.name;
            EXPECT_EQ(stack[0].route.get<Route::ComicPage>()->comic.id, c.opened) << c.name;
            EXPECT_FALSE(state->reader()) << c.name;
        }
    }

    // A failure shows the service's own message as an error toast.
    service->script(u"random"_s, demo::HttpReply::error(503, u"Try again soon."_s));
    test::run(openRandomComic(state.get()));
    ASSERT_TRUE(state->toast());
    EXPECT_TRUE(state->toast()->isError);
    EXPECT_EQ(state->toast()->text, u"Try again soon."_s);

    // The demo service's own answer is a real comic.
    state->setStacks({});
    // No reply is scripted for this call, so the demo service answers by itself.
    test::run(openRandomComic(state.get()));
    ASSERT_EQ(state->currentStack().size(), 1);
    EXPECT_GT(state->currentStack()[0].route.get<Route::ComicPage>()->comic.id, 0);
}

// Requests still waiting when they are overtaken or their state goes away.
TEST_F(AppStateTest, LateRepliesAndGoneStates) {
    // Two quick "Surprise Me" both open their comic.
    service->script(u"random"_s, demo::HttpReply::json({{u"id"_s, 41}}));
    // The ids differ on purpose: a second comic equal to the top of the stack would be skipped,
    // and the size would be 1.
    service->script(u"random"_s, demo::HttpReply::json({{u"id"_s, 42}}));
    auto first = openRandomComic(state.get());
    auto second = openRandomComic(state.get());
    test::run(std::move(first));
    test::run(std::move(second));
    EXPECT_EQ(state->currentStack().size(), 2);

    // A state destroyed while its requests wait is not touched by the replies.
    signIn();
    // One late failure and one late count, so that both the error path and the success path meet a
    // state that is gone.
    demo::HttpReply slowError = demo::HttpReply::error(503, u"Try again soon."_s);
    slowError.delayMs = 200;
    demo::HttpReply slowCount = demo::HttpReply::json({{u"unread"_s, 9}});
    slowCount.delayMs = 200;
    service->script(u"random"_s, slowError);
    service->script(u"updates"_s, slowCount);
    auto gone = std::make_unique<AppState>(*api);
    auto random = openRandomComic(gone.get());
    auto refresh = gone->refreshUpdates();
    // Destroyed while both tasks are pending; running them afterwards must not reach into it.
    gone.reset();
    test::run(std::move(random));
    test::run(std::move(refresh));
    // The scripted count of 9 would have been recorded here if the refresh had carried on after
    // its state was gone.
    EXPECT_TRUE(badges.isEmpty());
}

// The logout request is dropped on the way, yet the user is gone locally and the toast reports
// success, not an error.
TEST_F(AppStateTest, SignOutSaysSoEvenOffline) {
    signIn();
    demo::HttpReply dropped;
    dropped.drop = true;
    service->script(u"logout"_s, dropped);
    test::run(signOut(state.get()));
    EXPECT_FALSE(api->user());
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->text, u"Signed out"_s);
    EXPECT_FALSE(state->toast()->isError);
}

TEST_F(AppStateTest, ClosingTheReaderUndoesOnlyItsOwnFullScreen) {
    QWidget window;
    // The window lives on the stack of this test, so it is registered here and unregistered at the
    // end, before it is destroyed.
    registerMainWindow(&window);
    window.show();
    // The user's full screen stays when the reader did not make it.
    window.setWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
    // The reader opens in a window that is already full screen and never asks for it, so closing
    // must leave both state flags set.
    state->openReader(3, 1, -1);
    state->closeReader();
    EXPECT_EQ(window.windowState(), Qt::WindowMaximized | Qt::WindowFullScreen);
    // The reader's own: the window goes back to how it was, maximized here.
    state->openReader(3, 1, -1);
    // Now the full screen is marked as the reader's. Closing takes away that flag alone and keeps
    // the maximized one, and the reader's own flag is reset as well.
    state->setReaderFullScreen(true);
    state->closeReader();
    EXPECT_EQ(window.windowState(), Qt::WindowMaximized);
    EXPECT_FALSE(state->readerFullScreen());
    registerMainWindow(nullptr);
}
