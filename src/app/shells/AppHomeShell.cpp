/*
 * Links Home to the app state: tab and scroll signals come in, and Home's requests go out as
 * pushed routes, section changes or a Discover search.
 */
#include "app/shells/AppHomeShell.h"

#include "app/desktop/WindowActions.h"

namespace ludora {

AppHomeShell::AppHomeShell(AppState& state, QObject* parent) : AppNavigation(state, parent) {
    connect(&state, &AppState::tabChanged, this, &HomeShell::tabChanged);
    connect(&state, &AppState::scrollTopTickChanged, this, &HomeShell::scrollTopRequested);
}

void AppHomeShell::setUnreadUpdates(qint64 count) {
    m_state.setUnreadUpdates(count);
    // The state's count and the badge are set by separate calls, so both are made here with the
    // same number.
    setDockBadge(count);
}

QCoro::Task<> AppHomeShell::openRandomComic() {
    // The qualifier reaches the free function; the bare name would find this method, which takes
    // no argument.
    return ludora::openRandomComic(&m_state);
}

void AppHomeShell::openDiscover(const QString& sort, double minimum, const QString& genre,
                                const QString& status) {
    // Starts from default filters, so nothing set earlier in Discover carries over.
    DiscoverFilters filters;
    filters.sort = sort;
    filters.minimum = minimum;
    filters.genre = genre;
    filters.status = status;
    m_state.openDiscover(filters, false);
}

void AppHomeShell::openCategory(const QString& name) {
    m_state.push(Route::category(name));
}

void AppHomeShell::openCollection(qint64 id, const QString& title) {
    m_state.push(Route::collection(id, title));
}

void AppHomeShell::openQuotes() {
    m_state.push(Route::quotes(QString()));
}

void AppHomeShell::openLibrary(const QString& section) {
    m_state.openLibrary(section);
}

void AppHomeShell::showCategories() {
    m_state.setShowCategories(true);
}

bool AppHomeShell::homeSelected() const {
    return m_state.tab() == Tab::home;
}

bool AppHomeShell::homeUncovered() const {
    // Stricter than homeSelected: a page pushed on Home or an open reader also makes it false.
    return m_state.tab() == Tab::home && m_state.stack(Tab::home).isEmpty() && !m_state.reader();
}

} // namespace ludora
