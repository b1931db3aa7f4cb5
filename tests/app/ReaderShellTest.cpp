// The shell as the reader sees it: leaving the reader and the comic's page.
#include "app/shells/ReaderShell.h"
#include "ShellFixture.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

using ReaderShellTest = test::ShellFixture;

TEST_F(ReaderShellTest, TheComicOnTopAndLeaving) {
    // The shell is handed the same state the test changes directly, so a push made through either
    // one shows in both.
    ReaderShell shell(*state);
    EXPECT_EQ(shell.topComicId(), 0) << "an empty stack";
    shell.pushComic(Comic(7, u"Harbour Lights"_s, {}));
    EXPECT_EQ(shell.topComicId(), 7);
    ASSERT_EQ(state->currentStack().size(), 1);
    EXPECT_EQ(state->currentStack().last().route.get<Route::ComicPage>()->comic.title, u"Harbour Lights"_s);
    state->push(Route::category(u"Mystery"_s));
    // topComicId looks no deeper than the top entry: comic 7 is still in the stack below, yet the
    // answer is 0.
    EXPECT_EQ(shell.topComicId(), 0) << "another kind of page on top";

    state->openReader(12, 1, -1);
    ASSERT_TRUE(state->reader());
    shell.closeReader();
    EXPECT_FALSE(state->reader());
}

} // namespace
