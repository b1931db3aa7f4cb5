#pragma once

#include "comments/model/CommentsShell.h"

namespace ludora {

class AppState;

// What the comment screens need of the application, from its state: the
// sign-in prompt and sheet, toasts, and the way to a comic's page.
CommentsShell commentsShell(AppState& state);

} // namespace ludora
