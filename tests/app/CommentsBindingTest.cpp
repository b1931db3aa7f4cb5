// The comment screens reach the application through the shell it fills:
// the way back to a comic's page, the sign-in sheet and the refresh tick.
#include "app/shells/CommentsBinding.h"
#include "ShellFixture.h"
#include "app/window/RouteView.h"
#include "comments/CommentsView.h"
#include "service/ServiceActions.h"

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

using CommentsBindingTest = ShellFixture;

// Both halves open comic 5 from its discussion, and what differs is the page beneath. With comic
// 5's own page there, openComic returns to it; with comic 9's there, a new page for comic 5 goes
// on top.
TEST_F(CommentsBindingTest, OpenComicGoesBackToThePageItCameFrom) {
    const Comic spring(5, u"Spring"_s, QString());
    state->push(Route::comic(spring));
    state->push(Route::comments(5, u"Spring"_s));
    CommentsModel fromItsPage(5, u"Spring"_s, commentsShell(*state));
    fromItsPage.openComic();
    // Two pages were pushed and one is left, so the discussion was popped and no second copy of
    // the comic's page was added.
    ASSERT_EQ(state->currentStack().size(), 1);
    EXPECT_EQ(state->currentStack().last().route, Route::comic(spring));

    // Opened above another comic's page, it pushes its own comic's page.
    state->push(Route::comic(Comic(9, u"Other"_s, QString())));
    state->push(Route::comments(5, u"Spring"_s));
    CommentsModel elsewhere(5, u"Spring"_s, commentsShell(*state));
    elsewhere.openComic();
    // One page left from the first half, two pushed since and one from openComic make four.
    ASSERT_EQ(state->currentStack().size(), 4);
    // The pointer top leads into an entry of this list, so the list is kept in a local for as long
    // as top is read.
    const QList<PageEntry> stack = state->currentStack();
    const auto* top = stack.last().route.get<Route::ComicPage>();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->comic.id, 5);
    EXPECT_EQ(top->comic.title, u"Spring"_s);
}

TEST_F(CommentsBindingTest, TheComicUnderTheTopIsOnlyAComicsPage) {
    const Route spring = Route::comic(Comic(5, u"Spring"_s, QString()));
    const Route talk = Route::comments(5, u"Spring"_s);
    const Route horror = Route::category(u"Horror"_s);
    struct Case {
        const char* name;
        QList<Route> stack;
        std::optional<qint64> under;
    };
    // Only the entry directly below the top counts. In the last case comic 5 is in the stack, but
    // the category lies between it and the discussion, so the answer is empty.
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"only the comic", {spring}, std::nullopt},
        {"the comic under the talk", {spring, talk}, 5},
        {"a category under the talk", {horror, talk}, std::nullopt},
        {"the comic two down", {spring, horror, talk}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case starts with an empty stack; pages left by the case before
        // would otherwise lie under this one's.
        state = std::make_unique<AppState>(*api);
        for (const Route& route : c.stack)
            state->push(route);
        EXPECT_EQ(commentsShell(*state).comicUnderTop(), c.under);
    }
}

TEST_F(CommentsBindingTest, SignInGoesThroughTheSheetAndTheToast) {
    const CommentsShell shell = commentsShell(*state);
    shell.signIn();
    EXPECT_TRUE(state->showAuth());
    state->setShowAuth(false);
    // True means the user had to be asked, here by a toast whose action offers the sign-in. The
    // same call on the same shell answers false once an account is signed in, so the shell reads
    // the account at each call.
    EXPECT_TRUE(shell.askSignIn(u"Sign in to join the discussion."_s));
    ASSERT_TRUE(state->toast().has_value());
    EXPECT_EQ(state->toast()->text, u"Sign in to join the discussion."_s);
    EXPECT_EQ(state->toast()->actionTitle, u"Sign in"_s);
    signIn();
    EXPECT_FALSE(shell.askSignIn(u"Sign in to join the discussion."_s));
}

TEST_F(CommentsBindingTest, TheDiscussionReloadsOnTheRefreshTick) {
    RouteView page(Route::comments(2, u"Two"_s), *state);
    auto* view = qobject_cast<CommentsView*>(page.screen());
    ASSERT_TRUE(view);
    page.show();
    // After the tick, loaded() may still hold from the first load, so the wait also needs
    // loading() to have ended.
    const auto settled = [&] {
        return waitUntil([&] { return view->model().loaded() && !view->model().loading(); },
                         "the discussion loaded");
    };
    ASSERT_TRUE(settled());
    EXPECT_EQ(service->requests(Action::comments).size(), 1);
    state->bumpRefreshTick();
    // No events run between the tick and this check, so the reload has to start inside
    // bumpRefreshTick itself.
    EXPECT_TRUE(view->model().loading());
    ASSERT_TRUE(settled());
    EXPECT_EQ(service->requests(Action::comments).size(), 2);
}

} // namespace
