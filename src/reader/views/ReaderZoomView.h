#pragma once

#include "reader/model/ReaderPorts.h"
#include "reader/model/ReaderTween.h"
#include "reader/model/ReaderZoomLayout.h"
#include "reader/views/ReaderPageSlot.h"
#include "reader/views/ReaderPointer.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace ludora {

class ReaderModel;

// One page or a two-page spread fitted into the view, for the paged and
// the panel modes, with its own magnification (1x up to 8x, 32x for
// panels). It paints every page through its zoom, clipped to the viewport:
// nothing is ever drawn into a buffer of the zoomed size. Once a zoom
// settles above 1.4x, the pages on screen are decoded again at the size
// they are shown.
class ReaderZoomView final : public QAbstractScrollArea, public ReaderZoomPort {
    Q_OBJECT
public:
    enum class Role { paged, panel };

    // What the stage hands in on every change.
    struct Inputs {
        QList<std::shared_ptr<ReaderPage>> pages;
        QString key; // names the page set: a new key, new pages
        int fit = 0;
        bool rtl = false;
        std::optional<ludora::Box> focus;
        QString focusKey;
    };

    ReaderZoomView(ReaderModel& model, Role role, QWidget* parent = nullptr);
    ~ReaderZoomView() override;

    // The bridge's update: replaces pages only for a new key, lays out only
    // for a new key, fit or direction, zooms only for a new focus key.
    void apply(const Inputs& inputs);

    // ReaderZoomPort.
    void dropSharpRenders() override;

    double magnification() const { return m_magnification; }
    double maxMagnification() const { return m_maxMagnification; }
    QPointF origin() const { return m_origin; }
    QSizeF documentSize() const { return m_document; }
    QSizeF contentSize() const;
    const std::vector<std::unique_ptr<ReaderPageSlot>>& pageSlots() const { return m_slots; }
    const QString& key() const { return m_key; }
    int layouts() const { return m_layouts; }
    quint64 sharpToken() const { return m_sharpToken; }
    bool animating() const { return m_tween.running(); }
    ReaderPointer& pointer() { return *m_pointer; }

    // Sets the magnification and centres the visible area on a point of the
    // document (as far as the document allows).
    void setZoom(double magnification, QPointF centre);
    void animateZoom(double target, QPointF centre, double seconds);
    void zoomToFocus(bool animated, const ludora::Box& focus);
    // Scrolls by 85% of the visible height; false at that end already.
    bool pageStep(int direction);
    // Scrolls by an amount in view points; false at that end already.
    bool nudge(double amount);
    void layoutPages();
    void renderSharp();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setPages(const QList<std::shared_ptr<ReaderPage>>& pages);
    void pagesChanged();
    QList<double> aspects() const;
    void setOrigin(QPointF origin);
    void syncScrollBars();
    bool overflows() const;
    void scrollBy(QPointF viewDelta);
    std::optional<ReaderPointer::Hit> hitAt(QPointF pos) const;
    QPointF toDocument(QPointF viewPos) const;
    ReaderEvents* events() const;
    static QCoro::Task<> sharpTask(QPointer<ReaderZoomView> self, quint64 token, std::shared_ptr<ReaderPage> page,
                                   int width, int look, bool trim);

    QPointer<ReaderModel> m_model;
    Role m_role;
    std::vector<std::unique_ptr<ReaderPageSlot>> m_slots;
    QString m_key;
    int m_fit = 0;
    bool m_rtl = false;
    std::optional<ludora::Box> m_focus;
    QString m_focusKey;
    QSizeF m_lastSize;
    QList<double> m_lastAspects;
    QSizeF m_document;
    QPointF m_origin;
    double m_magnification = 1;
    double m_maxMagnification = ReaderZoomLayout::kPagedMax;
    bool m_needsStart = false;
    bool m_syncing = false;
    int m_layouts = 0;
    quint64 m_sharpToken = 0;
    qint64 m_lastGestureMs = 0;
    ReaderTween m_tween;
    ReaderWheelTurns m_wheel;
    std::unique_ptr<ReaderTimer> m_sharpSoon;
    std::unique_ptr<ReaderPointer> m_pointer;
};

} // namespace ludora
