#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <QTransform>
#include <QVariantAnimation>

class QPainter;
class QWidget;

namespace ludora {

// Raises a card slightly under the pointer: the content grows to 1.025 from
// its bottom centre and casts a soft shadow. It follows the pointer over a
// widget, or is driven by hand (setHovered) for items a delegate paints.
class HoverLift final : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kScale = 1.025;
    static constexpr int kDurationMs = 160;

    // With a target it tracks the pointer over it and repaints it.
    explicit HoverLift(QWidget* target = nullptr);

    void setHovered(bool hover);
    // 0 at rest, 1 fully lifted; eased.
    qreal progress() const { return m_progress; }
    // Jumps to the end state without animating.
    void finish();

    // The transform that lifts `content` for a progress.
    static QTransform transform(const QRectF& content, qreal progress);
    // The shadow under a lifted shape: black at 0.28, radius 12, 6 down at full lift.
    static void paintShadow(QPainter& painter, const QRectF& shape, qreal cornerRadius, qreal progress,
                            qreal devicePixelRatio);

Q_SIGNALS:
    void progressChanged(qreal progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target = nullptr;
    bool m_hover = false;
    qreal m_progress = 0;
    QVariantAnimation m_animation;
};

} // namespace ludora

namespace ludora {

// The lift of items a view paints itself: the hovered item rises while the
// one left behind settles, each over the lift's duration.
class HoverLiftSet final : public QObject {
    Q_OBJECT
public:
    explicit HoverLiftSet(QObject* parent = nullptr);

    // -1: none.
    void setHovered(int index);
    // Eased progress of an item, 0..1.
    qreal progress(int index) const;
    // Drops every lift at once (the items changed).
    void reset();

Q_SIGNALS:
    void changed();

private:
    void step();

    int m_hovered = -1;
    QHash<int, qreal> m_linear; // items moving or raised, with linear progress
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

} // namespace ludora
