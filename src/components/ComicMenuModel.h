#pragma once

#include "components/ComicActions.h"
#include "service/Comic.h"

#include <qcoro/qcorotask.h>

// The service side of a comic's context menu, without widgets. The menu
// closes before an answer comes: each call works on its own copy of the
// actions, and its outcome is wanted for as long as the client lives.
namespace ludora::ComicMenuModel {

// Asks for a sign-in first. Never throws: the outcome is told in a toast.
QCoro::Task<> setBookmark(ComicActions actions, Comic comic, bool saved);

} // namespace ludora::ComicMenuModel
