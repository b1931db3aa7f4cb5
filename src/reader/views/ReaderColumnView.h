#pragma once

#include "reader/model/ReaderColumnLayout.h"
#include "reader/model/ReaderPorts.h"
#include "reader/model/ReaderTween.h"
#include "reader/views/ReaderDocumentView.h"
#include "reader/views/ReaderPageCanvas.h"
#include "reader/views/ReaderPagesAccessible.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

namespace ludora {

class ReaderModel;
class ReaderScroller;

// The whole issue as one vertical column of pages with no gap: one painted
// area over a column layout, its offset kept in fractions of a point and
// painted on whole device pixels, so the slowest auto-scroll still moves
// smoothly. Only the pages from half a screen above to one and a half below
// the top hold a canvas; canvases are reused as it scrolls. Each relayout
// keeps the page under the top, and how much of it was scrolled past.
class ReaderColumnView final : public QAbstractScrollArea,
                               public ReaderColumnPort,
                               public ReaderPaintedPages {
    Q_OBJECT
public:
    explicit ReaderColumnView(ReaderModel& model, QWidget* parent = nullptr);
    ~ReaderColumnView() override;

    // ReaderColumnPort.
    double viewWidth() const override;
    QSet<int> livePages() const override;
    void relayout() override;
    double visibleTop() const override { return m_top; }
    double visibleHeight() const override;
    double documentHeight() const override;
    int rowAt(double y) const override { return m_layout.rowAt(y); }
    double topOf(int index) const override { return m_layout.topOf(index); }
    void scrollToOffset(double y, bool animated) override;
    bool laidOut() const override { return m_ready; }

    // ReaderPaintedPages.
    int pageTotal() const override;
    QList<int> pagesOnScreen() const override;
    ReaderPage* pageOnScreen(int index) const override;
    QRect pageViewportRect(int index) const override;
    void retryPage(int index) override;

    // The column settings' summary from the bridge.
    QString layoutKey;
    // The bundle the mouse reports to (the model's, set by the bridge).
    void setEvents(ReaderEvents* events) { m_events = events; }
    ReaderEvents* events() const;

    const ReaderColumnLayout& columnLayout() const { return m_layout; }
    double columnWidth() const { return m_layout.width(); }
    bool ready() const { return m_ready; }
    int relayouts() const { return m_relayouts; }
    bool animating() const { return m_tween.running(); }
    const ReaderPageCanvas* canvasAt(int index) const;
    int spareCanvases() const { return int(m_spare.size()); }
    ReaderDocumentView& documentView() { return *m_document; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void setTop(double y);
    void tile();
    void place(int index, ReaderPageCanvas& canvas) const;
    double columnX() const;
    std::optional<ReaderDocumentView::Hit> hitAt(QPointF pos) const;
    void syncScroller();

    QPointer<ReaderModel> m_model;
    ReaderEvents* m_events = nullptr;
    ReaderColumnLayout m_layout;
    double m_top = 0;
    double m_lastWidth = 0;
    bool m_ready = false;
    bool m_adjusting = false;
    int m_relayouts = 0;
    std::map<int, std::unique_ptr<ReaderPageCanvas>> m_live;
    std::vector<std::unique_ptr<ReaderPageCanvas>> m_spare;
    ReaderTween m_tween;
    std::unique_ptr<ReaderDocumentView> m_document;
    ReaderScroller* m_scroller;
};

} // namespace ludora
