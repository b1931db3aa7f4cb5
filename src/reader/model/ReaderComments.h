#pragma once

#include "service/ChapterPages.h"

#include <QObject>
#include <QSet>
#include <optional>

namespace ludora {

// The comments of the open issue, owned by the reader model for its whole
// life. Holds the scope (whole issue, or one page and panel) the comments pane
// shows; the pane itself fetches and lists them.
class ReaderComments final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<ChapterPages>& chapter() const { return m_chapter; }
    bool loaded() const { return m_loaded; }
    const QSet<qint64>& reported() const { return m_reported; }
    int page() const { return m_page; }   // page number, or 0 for the whole issue
    int panel() const { return m_panel; } // -1 for the whole issue, 0 for a whole page
    int nextPage() const { return m_nextPage; }
    const QString& note() const { return m_note; }
    // Bumped by every change of issue or scope, so a late list is dropped.
    quint64 generation() const { return m_generation; }

    void setChapter(const ChapterPages& chapter, bool load);
    void load();
    void show(int page, int panel);
    void reset();
    void markReported(qint64 id);

    static constexpr auto kDownloadedNote = "Comments aren’t available for downloaded issues.";

Q_SIGNALS:
    void changed();
    // The next page of the current scope is wanted.
    void loadRequested();

private:
    void clearList();

    std::optional<ChapterPages> m_chapter;
    bool m_loaded = false;
    QSet<qint64> m_reported;
    int m_page = 0;
    int m_panel = -1;
    int m_nextPage = 1;
    QString m_note;
    quint64 m_generation = 0;
};

} // namespace ludora
