#pragma once

#include "service/Comic.h"

#include <QString>
#include <functional>
#include <optional>

namespace ludora {

class Api;

// What the comment screens ask of the application around them: the service
// client, the sign-in prompt, the sign-in sheet, toasts and the way to a
// comic's page. The application fills the shared set at start; a screen may
// be given its own (tests do). Members left empty do nothing.
struct CommentsShell {
    Api* api = nullptr; // null: Api::shared()
    // False when signed in; else it offers the sign-in (a toast) and is true.
    std::function<bool(const QString& message)> needsSignIn;
    // Opens the sign-in sheet.
    std::function<void()> showSignIn;
    std::function<void(const QString& text, bool isError)> showToast;
    // The comic whose page lies just under the top of the current stack, if
    // that entry is a comic's page.
    std::function<std::optional<qint64>()> comicUnderTop;
    std::function<void()> goBack;
    // Pushes a comic's page.
    std::function<void(const Comic& comic)> openComic;

    static CommentsShell& shared();

    Api& client() const;
    bool signedIn() const;
    // needsSignIn, or (without one) whether nobody is signed in.
    bool askSignIn(const QString& message) const;
    void toast(const QString& text, bool isError) const;
    void signIn() const;
};

} // namespace ludora
