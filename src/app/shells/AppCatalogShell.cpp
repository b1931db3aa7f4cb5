/*
 * Passes the browsing screens' calls on to the app state and repeats two of its change signals as
 * the shell's own. The shell keeps no filters or search text itself, so several shells on one
 * state agree. The functions at the end build a screen together with a shell of its own and tie
 * the shell's life to the screen's.
 */
#include "app/shells/AppCatalogShell.h"

#include "catalog/CategoriesSheet.h"
#include "catalog/CategoryScreen.h"
#include "catalog/CollectionScreen.h"
#include "catalog/QuotesScreen.h"

namespace ludora {

AppCatalogShell::AppCatalogShell(AppState& state, QObject* parent) : AppNavigation(state, parent) {
    // Signal to signal, so a screen listens to its shell alone and needs no knowledge of AppState.
    connect(&state, &AppState::filtersChanged, this, &CatalogShell::filtersChanged);
    connect(&state, &AppState::focusSearchChanged, this, &CatalogShell::focusSearchChanged);
}

DiscoverFilters AppCatalogShell::filters() const {
    return m_state.filters();
}

void AppCatalogShell::setFilters(const DiscoverFilters& filters) {
    m_state.setFilters(filters);
}

void AppCatalogShell::setSearchText(const QString& text) {
    m_state.setSearchText(text);
}

void AppCatalogShell::search(const QString& text) {
    m_state.search(text);
}

void AppCatalogShell::openDiscover(const DiscoverFilters& filters, bool focus) {
    m_state.openDiscover(filters, focus);
}

void AppCatalogShell::openCategory(const QString& name) {
    m_state.push(Route::category(name));
}

void AppCatalogShell::setShowCategories(bool show) {
    m_state.setShowCategories(show);
}

bool AppCatalogShell::discoverUncovered() const {
    // An empty stack means the section shows its root, so a page pushed on Discover gives false
    // even while its tab is selected.
    return m_state.tab() == Tab::discover && m_state.stack(Tab::discover).isEmpty();
}

bool AppCatalogShell::focusSearch() const {
    return m_state.focusSearch();
}

void AppCatalogShell::setFocusSearch(bool focus) {
    m_state.setFocusSearch(focus);
}

namespace {

// The screen owns its shell.
template <typename Screen> Screen* owning(Screen* screen, CatalogShell* shell) {
    // The screen's constructor takes the shell, so the shell is made first, without a parent, and
    // adopted here. As a child it is deleted by the base class destructor, after the screen's own
    // members are gone.
    shell->setParent(screen);
    return screen;
}

} // namespace

// No parent is passed to the screen, so the caller takes charge of it.
QWidget* catalogRouteScreen(const Route::Category& route, AppState& state) {
    auto* shell = new AppCatalogShell(state);
    return owning(new CategoryScreen(state.api(), shell, route.name), shell);
}

QWidget* catalogRouteScreen(const Route::Collection& route, AppState& state) {
    auto* shell = new AppCatalogShell(state);
    return owning(new CollectionScreen(state.api(), shell, route.id, route.title), shell);
}

QWidget* catalogRouteScreen(const Route::Quotes& route, AppState& state) {
    auto* shell = new AppCatalogShell(state);
    return owning(new QuotesScreen(state.api(), shell, route.text), shell);
}

CategoriesSheet* newCategoriesSheet(AppState& state) {
    auto* shell = new AppCatalogShell(state);
    return owning(new CategoriesSheet(state.api(), shell), shell);
}

} // namespace ludora
