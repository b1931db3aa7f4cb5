/*
 * Fills a CommentsShell with callbacks that hold the state by reference, so the state must outlive
 * every copy of it.
 */
#include "app/shells/CommentsBinding.h"

#include "app/navigation/AppState.h"

namespace ludora {

CommentsShell commentsShell(AppState& state) {
    CommentsShell shell;
    shell.api = &state.api();
    shell.needsSignIn = [&state](const QString& message) { return state.needsSignIn(message); };
    shell.showSignIn = [&state] { state.setShowAuth(true); };
    shell.showToast = [&state](const QString& text, bool isError) { state.showToast(text, isError); };
    // Depth 0 is the top page, so 1 is the page under the comments.
    shell.comicUnderTop = [&state] { return state.comicOnStack(1); };
    shell.goBack = [&state] { state.goBack(); };
    shell.openComic = [&state](const Comic& comic) { state.push(Route::comic(comic)); };
    return shell;
}

} // namespace ludora
