/*
 * Passes the reader's requests to the app state through a guarded pointer, so they do nothing once
 * the state is gone.
 */
#include "app/shells/ReaderShell.h"

#include "app/navigation/AppState.h"

namespace ludora {

ReaderShell::ReaderShell(AppState& state, QObject* parent) : QObject(parent), m_state(&state) {}

void ReaderShell::closeReader() {
    if (m_state)
        m_state->closeReader();
}

qint64 ReaderShell::topComicId() const {
    // 0 means no comic on top or no state.
    return m_state ? m_state->comicOnStack(0).value_or(0) : 0;
}

void ReaderShell::pushComic(const Comic& comic) {
    if (m_state)
        m_state->push(Route::comic(comic));
}

} // namespace ludora
