/*
 * Serves the Library from the app state without a copy of its own: section, unread count and
 * refresh counter are read at each call, and changes are written back. The forwarded signals tell
 * the screen when to read again.
 */
#include "app/shells/AppLibraryShell.h"

#include "app/desktop/WindowActions.h"

namespace ludora {

AppLibraryShell::AppLibraryShell(AppState& state, QObject* parent) : AppNavigation(state, parent) {
    connect(&state, &AppState::librarySectionChanged, this, &LibraryShell::librarySectionChanged);
    connect(&state, &AppState::unreadUpdatesChanged, this, &LibraryShell::unreadUpdatesChanged);
}

QString AppLibraryShell::librarySection() const {
    return m_state.librarySection();
}

void AppLibraryShell::setLibrarySection(const QString& key) {
    m_state.setLibrarySection(key);
}

qint64 AppLibraryShell::unreadUpdates() const {
    return m_state.unreadUpdates();
}

void AppLibraryShell::setUnreadUpdates(qint64 count) {
    m_state.setUnreadUpdates(count);
    // The badge shows the same number as the state, 0 included.
    setDockBadge(count);
}

void AppLibraryShell::setLibraryCounts(const QHash<QString, qint64>& counts) {
    m_state.setLibraryCounts(counts);
}

qint64 AppLibraryShell::refreshTick() const {
    // The base class forwards this counter's change signal as refreshRequested.
    return m_state.refreshTick();
}

void AppLibraryShell::continueReading(const Comic& comic) {
    m_state.continueReading(comic);
}

void AppLibraryShell::openDiscover() {
    // Discover at its root with every filter reset.
    m_state.openDiscover(DiscoverFilters{}, false);
}

void AppLibraryShell::showSignIn() {
    m_state.setShowAuth(true);
}

} // namespace ludora
