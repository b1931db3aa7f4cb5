#pragma once

#include "service/Comic.h"

#include <QString>
#include <functional>

namespace ludora {

class Api;

// What comic cards, rows and menus do beyond themselves: open a comic's
// page, open the reader, ask for a sign-in, show a toast. The application
// fills the shared set at start (components do not know the app state);
// each member may be left empty, then the step does nothing.
struct ComicActions {
    std::function<void(const Comic&)> open;
    std::function<void(qint64 chapter, qint64 page, qint64 bubble)> openReader;
    // False when signed in; else it offers the sign-in (a toast) and is true.
    std::function<bool(const QString& message)> needsSignIn;
    std::function<void(const QString& text, bool isError)> showToast;
    // The service client; null for Api::shared().
    Api* api = nullptr;

    static ComicActions& shared();
    Api& client() const;
};

// What a click on a comic does: `tap` when given, else the shared `open`.
// The comic is a copy, as the call-back may replace the items it came from.
void openComic(const std::function<void(const Comic&)>& tap, const Comic& comic);

} // namespace ludora
