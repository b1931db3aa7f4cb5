#include "app/shells/ReaderShell.h"

#include "app/navigation/AppState.h"

namespace ludora {

ReaderShell::ReaderShell(AppState& state, QObject* parent) : QObject(parent), m_state(&state) {}

void ReaderShell::closeReader() {
    if (m_state)
        m_state->closeReader();
}

qint64 ReaderShell::topComicId() const {
    if (!m_state)
        return 0;
    const QList<PageEntry> stack = m_state->currentStack();
    if (stack.isEmpty())
        return 0;
    const auto* page = stack.last().route.get<Route::ComicPage>();
    return page ? page->comic.id : 0;
}

void ReaderShell::pushComic(const Comic& comic) {
    if (m_state)
        m_state->push(Route::comic(comic));
}

} // namespace ludora
