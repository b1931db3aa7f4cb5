// The five screens' shells reach the app state the same way for what they
// share: a comic's page, the reader, toasts with and without an action, and
// the refresh counter.
#include "ShellFixture.h"
#include "app/shells/AppCatalogShell.h"
#include "app/shells/AppDetailShell.h"
#include "app/shells/AppHomeShell.h"
#include "app/shells/AppLibraryShell.h"
#include "app/shells/AppProfileShell.h"

#include <QSignalSpy>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// Runs one sequence of checks against five shell classes, all held through the NavigationShell
// interface. Each pass calls the shell and reads the effect back from the app state, and the last
// step goes the other way, from the state to a signal of the shell. No event loop runs in between,
// so the effects must be in place when each call returns.
class NavigationShellTest : public ShellFixture {};

TEST_F(NavigationShellTest, EveryShellOpensAndToastsThroughTheAppState) {
    using Make = std::function<std::unique_ptr<NavigationShell>(AppState&)>;
    const std::pair<const char*, Make> shells[] = {
        {"home", [](AppState& s) { return std::make_unique<AppHomeShell>(s); }},
        {"catalog", [](AppState& s) { return std::make_unique<AppCatalogShell>(s); }},
        {"detail", [](AppState& s) { return std::make_unique<AppDetailShell>(s); }},
        {"library", [](AppState& s) { return std::make_unique<AppLibraryShell>(s); }},
        {"profile", [](AppState& s) { return std::make_unique<AppProfileShell>(s); }},
    };
    for (const auto& [name, make] : shells) {
        SCOPED_TRACE(name);
        // A new state for each shell keeps earlier stacks and toasts from satisfying these checks.
        // The previous shell is local to the loop body, so it is destroyed before its state is
        // replaced.
        state = std::make_unique<AppState>(*api);
        // openComic() pushes onto the selected section, so the choice here decides which stack is
        // inspected below.
        state->selectTab(Tab::discover);
        std::unique_ptr<NavigationShell> shell = make(*state);

        shell->openComic(Comic(7, u"Seven"_s, QString()));
        ASSERT_EQ(state->stack(Tab::discover).size(), 1);
        EXPECT_EQ(state->stack(Tab::discover).constLast().route,
                  Route::comic(Comic(7, u"Seven"_s, QString())));

        // No issue, no reader; a page below 1 is the first.
        shell->openReader(0, 4);
        EXPECT_FALSE(state->reader());
        // Issue 12 and bubble 3 must arrive unchanged, while page 0 is raised to 1.
        shell->openReader(12, 0, 3);
        ASSERT_TRUE(state->reader());
        EXPECT_EQ(state->reader()->chapter, 12);
        EXPECT_EQ(state->reader()->page, 1);
        EXPECT_EQ(state->reader()->bubble, 3);
        state->closeReader();

        shell->showToast(u"Saved"_s, false);
        ASSERT_TRUE(state->toast());
        EXPECT_EQ(state->toast()->text, u"Saved"_s);
        EXPECT_FALSE(state->toast()->actionTitle);
        EXPECT_FALSE(state->toast()->isError);
        const quint64 first = state->toast()->id;

        int retried = 0;
        shell->showRetryToast(u"Offline"_s, [&retried] { ++retried; });
        ASSERT_TRUE(state->toast());
        EXPECT_NE(state->toast()->id, first); // a new toast, not the old one changed
        EXPECT_EQ(state->toast()->actionTitle, u"Try again"_s);
        EXPECT_TRUE(state->toast()->isError);
        ASSERT_TRUE(state->toastAction());
        // Called directly in place of a press on the toast's button. The count of exactly 1 also
        // shows that displaying the toast did not run the callback.
        state->toastAction()();
        EXPECT_EQ(retried, 1);

        // Created only now, so it counts nothing but the one bump that follows.
        QSignalSpy refresh(shell.get(), &NavigationShell::refreshRequested);
        state->bumpRefreshTick();
        EXPECT_EQ(refresh.count(), 1);
    }
}

} // namespace
} // namespace ludora::test
