/*
 * Routes what the comment screens ask for to replaceable hooks, with fallbacks: a null client
 * becomes the shared Api, a missing sign-in prompt becomes a plain check, and a missing toast or
 * sign-in sheet does nothing.
 */
#include "comments/model/CommentsShell.h"

#include "service/Api.h"

namespace ludora {

CommentsShell& CommentsShell::shared() {
    static CommentsShell shell;
    return shell;
}

Api& CommentsShell::client() const {
    return api ? *api : Api::shared();
}

bool CommentsShell::signedIn() const {
    return client().user().has_value();
}

bool CommentsShell::askSignIn(const QString& message) const {
    if (needsSignIn)
        return needsSignIn(message);
    return !signedIn();
}

void CommentsShell::toast(const QString& text, bool isError) const {
    if (showToast)
        showToast(text, isError);
}

void CommentsShell::signIn() const {
    if (showSignIn)
        showSignIn();
}

} // namespace ludora
