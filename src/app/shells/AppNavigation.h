#pragma once

#include "app/navigation/AppState.h"
#include "service/NavigationShell.h"

#include <type_traits>

namespace ludora {

// The comic, the reader and the toasts every screen's shell asks for, done
// once over the app state; `Shell` is the screen's own interface, and the
// shell built on this adds only what that screen needs.
template <typename Shell> class AppNavigation : public Shell {
    static_assert(std::is_base_of_v<NavigationShell, Shell>);

public:
    explicit AppNavigation(AppState& state, QObject* parent = nullptr) : Shell(parent), m_state(state) {
        QObject::connect(&state, &AppState::refreshTickChanged, this, &NavigationShell::refreshRequested);
    }

    void openComic(const Comic& comic) override { m_state.push(Route::comic(comic)); }
    void openReader(qint64 chapter, qint64 page, qint64 bubble = -1) override {
        m_state.openReader(chapter, page, bubble);
    }
    void showToast(const QString& text, bool isError) override { m_state.showToast(text, isError); }
    void showActionToast(const QString& text, const QString& actionTitle, std::function<void()> action,
                         bool isError) override {
        m_state.showToast(text, actionTitle, std::move(action), isError);
    }

protected:
    AppState& m_state;
};

} // namespace ludora
