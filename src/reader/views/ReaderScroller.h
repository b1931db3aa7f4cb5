#pragma once

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace ludora {

// A thin scroll indicator laid over the pages: it shows while the content
// moves or under the pointer and fades out when idle, so it never narrows
// the pages. Its thumb can be dragged and its track clicked.
class ReaderScroller final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 12;
    static constexpr int kIdleMs = 1000;

    ReaderScroller(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Lengths and offset in the content's points. Reveals the scroller when
    // the offset moved.
    void setRange(double total, double visible, double value);
    bool scrollable() const { return m_total > m_visible + 1; }
    double value() const { return m_value; }

    // Asked for a new offset (dragging the thumb, clicking the track).
    std::function<void(double)> moved;

    // The thumb's rectangle in the scroller's own coordinates.
    QRectF thumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void reveal();
    void fadeTo(double opacity);
    double along(QPointF p) const;
    double trackLength() const;

    Qt::Orientation m_orientation;
    double m_total = 0;
    double m_visible = 0;
    double m_value = 0;
    double m_opacity = 0;
    bool m_hover = false;
    bool m_dragging = false;
    double m_grab = 0;
    QVariantAnimation m_fade;
    QTimer m_idle;
};

} // namespace ludora
