#pragma once

#include "reader/model/ReaderPorts.h"
#include "reader/model/ReaderTween.h"
#include "reader/model/ReaderZoomLayout.h"
#include "reader/views/ReaderDocumentView.h"
#include "reader/views/ReaderPageCanvas.h"
#include "reader/views/ReaderPagesAccessible.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QRegion>
#include <limits>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace ludora {

class ReaderModel;
class ReaderScroller;

// One page or a two-page spread fitted into the view, for the paged and the
// panel modes, with a magnification of its own (1x up to 8x, or 32x for
// panels). Pages are painted through the zoom and clipped to the viewport:
// nothing is ever drawn into a buffer of the zoomed size. While a zoom
// moves the pictures are drawn fast; once it settles above 1.4x the pages
// shown are decoded again at the size they are shown.
class ReaderZoomScrollView final : public QAbstractScrollArea,
                                   public ReaderZoomPort,
                                   public ReaderPaintedPages {
    Q_OBJECT
public:
    static constexpr double kDoubleClickZoom = 2;
    static constexpr double kZoomSeconds = 0.24;
    static constexpr double kFocusSeconds = 0.28;
    static constexpr double kStepSeconds = 0.2;
    static constexpr qint64 kSharpAfterWheelMs = 200;
    static constexpr qint64 kGesturePauseMs = 200;

    explicit ReaderZoomScrollView(ReaderModel& model, QWidget* parent = nullptr);
    ~ReaderZoomScrollView() override;

    // What the bridge sets.
    QString key;
    ReaderFit fit = ReaderFit::page;
    bool rtl = false;
    std::optional<ludora::Box> focus;
    QString focusKey;
    bool needsStart = false;
    void setEvents(ReaderEvents* events) { m_events = events; }
    ReaderEvents* events() const;
    void setMaxMagnification(double max);
    double maxMagnification() const { return m_maxMagnification; }

    // Replaces every canvas: one per page, in page order. A page already
    // made ahead keeps its canvas and the copy at its size.
    void setPages(const QList<std::shared_ptr<ReaderPage>>& pages);
    // The page sets a turn may show next: each is placed as it would be
    // shown and its pictures copied at that size off the GUI thread, so the
    // turn only copies pixels.
    void setAhead(const QList<QList<std::shared_ptr<ReaderPage>>>& sets);
    const std::vector<std::unique_ptr<ReaderPageCanvas>>& aheadCanvases() const { return m_ahead; }
    // Places the pages for the current size, fit and direction.
    void layoutPages();
    void zoomToFocus(bool animated, const ludora::Box& box);
    // Sets the magnification and centres the visible area on a point of the
    // document (as far as the document allows).
    void setZoom(double magnification, QPointF centre);
    void stopTween() { m_tween.stop(); }
    // Decodes the pages shown again at the size they are shown, or drops
    // those renders at 1.4x and below.
    void renderSharp();

    // ReaderZoomPort.
    void dropSharpRenders() override;
    double magnification() const override { return m_magnification; }
    void animateZoom(double target, QPointF centre, double seconds) override;
    QPointF visibleCentre() const override;
    QPointF documentCentre() const override { return {m_docSize.width() / 2, m_docSize.height() / 2}; }
    bool zoomBackToFocus(bool animated) override;
    bool pageStep(int direction) override;
    bool nudge(double amount) override;

    // ReaderPaintedPages.
    int pageTotal() const override;
    QList<int> pagesOnScreen() const override;
    ReaderPage* pageOnScreen(int index) const override;
    QRect pageViewportRect(int index) const override;
    void retryPage(int index) override;

    QPointF origin() const { return m_origin; }
    QSizeF contentSize() const;
    QSizeF visibleSize() const;
    const std::vector<std::unique_ptr<ReaderPageCanvas>>& canvases() const { return m_canvases; }
    int layouts() const { return m_layouts; }
    bool animating() const { return m_tween.running(); }
    // Whether pictures are drawn with filtering now (not while a zoom moves).
    bool smooth() const;
    ReaderDocumentView& documentView() { return *m_document; }
    // The point of the document under a point of the viewport.
    QPointF toDocument(QPointF viewPos) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void pagesChanged();
    void prepareAhead();
    std::unique_ptr<ReaderPageCanvas> takeCanvas(const std::shared_ptr<ReaderPage>& page);
    QList<double> aspects() const;
    void setOrigin(QPointF origin);
    void syncScrollers();
    bool overflows() const;
    void scrollBy(QPointF viewDelta);
    void zoomAbout(double magnification, QPointF viewPos);
    void settleSoon();
    std::optional<ReaderDocumentView::Hit> hitAt(QPointF pos) const;
    QRectF deviceTarget(const QRectF& frame, double dpr) const;
    const ReaderPageCanvas* canvasOf(int index) const;
    static QCoro::Task<> sharpTask(QPointer<ReaderZoomScrollView> self, quint64 token,
                                   std::shared_ptr<ReaderPage> page, int width, int look, bool trim);

    QPointer<ReaderModel> m_model;
    ReaderEvents* m_events = nullptr;
    std::vector<std::unique_ptr<ReaderPageCanvas>> m_canvases;
    // Canvases of the sets made ahead, set after set; m_aheadSets counts the
    // canvases of each.
    std::vector<std::unique_ptr<ReaderPageCanvas>> m_ahead;
    QList<int> m_aheadSets;
    QSizeF m_lastSize;
    QList<double> m_lastAspects;
    QSizeF m_docSize;
    QPointF m_origin;
    double m_magnification = 1;
    double m_maxMagnification = ReaderZoomLayout::kPagedMax;
    int m_layouts = 0;
    quint64 m_sharpToken = 0;
    qint64 m_lastWheelMs = std::numeric_limits<qint64>::min() / 2;
    bool m_pinching = false;
    // What the last paint left on screen: the stage and where its pages lie.
    struct Painted {
        bool valid = false;
        QPointF origin;
        double magnification = 1;
        double dpr = 1;
        QSize size;
        QColor fill;
        bool smooth = false;
        QRegion pages;
        bool sameStage(const Painted& o) const {
            return origin == o.origin && magnification == o.magnification && dpr == o.dpr && size == o.size &&
                   fill == o.fill && smooth == o.smooth;
        }
    };
    Painted paintedNow() const;
    void updatePages();
    Painted m_painted;
    bool m_prepareDue = false;
    ReaderTween m_tween;
    ReaderWheelTurns m_wheel;
    std::unique_ptr<ReaderTimer> m_settle;
    std::unique_ptr<ReaderDocumentView> m_document;
    ReaderScroller* m_vertical;
    ReaderScroller* m_horizontal;
};

} // namespace ludora
