#include "app/shells/CommentsBinding.h"

#include "app/navigation/AppState.h"

namespace ludora {

CommentsShell commentsShell(AppState& state) {
    CommentsShell shell;
    shell.api = &state.api();
    shell.needsSignIn = [&state](const QString& message) { return state.needsSignIn(message); };
    shell.showSignIn = [&state] { state.setShowAuth(true); };
    shell.showToast = [&state](const QString& text, bool isError) { state.showToast(text, isError); };
    shell.comicUnderTop = [&state]() -> std::optional<qint64> {
        const QList<PageEntry> stack = state.currentStack();
        if (stack.size() < 2)
            return std::nullopt;
        if (const auto* page = stack[stack.size() - 2].route.get<Route::ComicPage>())
            return page->comic.id;
        return std::nullopt;
    };
    shell.goBack = [&state] { state.goBack(); };
    shell.openComic = [&state](const Comic& comic) { state.push(Route::comic(comic)); };
    return shell;
}

} // namespace ludora
