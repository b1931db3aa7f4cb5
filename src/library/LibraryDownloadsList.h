#pragma once

#include "service/Downloads.h"

#include <QMap>
#include <QWidget>

namespace ludora {

class ImageCache;
class LibraryDownloadsGrid;
class Spinner;
class StateView;
class TextLabel;

// The card over the downloads while issues are being fetched: a spinner,
// how many issues, and the pages done of all of them (or that they wait).
class LibraryDownloadsProgress final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 14;
    static constexpr int kMaxBarWidth = 360;

    explicit LibraryDownloadsProgress(QWidget* parent = nullptr);

    void setActive(const QMap<qint64, Downloads::Progress>& active);
    int issues() const { return m_issues; }
    int done() const { return m_done; }
    int total() const { return m_total; }
    static QString titleText(int issues);
    // "Waiting to start…", or "8 of 30 pages".
    static QString progressText(int done, int total);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Spinner* m_spinner;
    int m_issues = 0;
    int m_done = 0;
    int m_total = 0;
};

// The body of the Library's downloads section: the progress card while
// downloads run, the rows of downloaded issues with the footnote under
// them, or the state block when there is nothing to list.
class LibraryDownloadsList final : public QWidget {
    Q_OBJECT
public:
    explicit LibraryDownloadsList(QWidget* parent = nullptr, ImageCache* cache = nullptr);

    void setItems(const QList<Downloads::Item>& items, const QHash<qint64, qint64>& positions, bool loading);
    void setActive(const QMap<qint64, Downloads::Progress>& active);
    static QString footnote(int count);

    LibraryDownloadsProgress* progress() const { return m_progress; }
    LibraryDownloadsGrid* grid() const { return m_grid; }
    TextLabel* footnoteLabel() const { return m_footnote; }
    StateView* stateBlock() const { return m_state; }

private:
    LibraryDownloadsProgress* m_progress;
    LibraryDownloadsGrid* m_grid;
    QWidget* m_footnoteBox;
    TextLabel* m_footnote;
    StateView* m_state;
};

} // namespace ludora
