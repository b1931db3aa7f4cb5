/*
 * Tracks the scope of the comments: a change of chapter or scope clears the list state and
 * announces it, then may ask for a fetch through loadRequested().
 */
#include "reader/model/ReaderComments.h"

#include <algorithm>

namespace ludora {

void ReaderComments::clearList() {
    ++m_generation;
    m_nextPage = 1;
    m_loaded = false;
    m_note.clear();
}

void ReaderComments::setChapter(const ChapterPages& chapter, bool load) {
    m_chapter = chapter;
    m_page = 0;
    m_panel = -1;
    clearList();
    Q_EMIT changed();
    if (load)
        this->load();
}

void ReaderComments::load() {
    if (!m_chapter)
        return;
    // A downloaded chapter counts as loaded, with a note in place of a list, so no request goes
    // out.
    if (m_chapter->downloaded) {
        m_loaded = true;
        m_note = QString::fromUtf8(kDownloadedNote);
        Q_EMIT changed();
        return;
    }
    Q_EMIT loadRequested();
}

void ReaderComments::show(int page, int panel) {
    m_page = page;
    // Negative panels become 0, as -1 stands for the whole issue.
    m_panel = std::max(panel, 0);
    clearList();
    Q_EMIT changed();
    load();
}

void ReaderComments::reset() {
    m_page = 0;
    m_panel = -1;
    clearList();
    Q_EMIT changed();
    load();
}

void ReaderComments::markReported(qint64 id) {
    if (m_reported.contains(id))
        return;
    m_reported.insert(id);
    Q_EMIT changed();
}

} // namespace ludora
