#pragma once

#include "reader/model/ReaderClock.h"
#include "reader/model/ReaderEvents.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace ludora {

class ReaderPageSlot;

// The mouse over a page view: a press reports activity, a drag of 3 points
// or more pans (where the view lets it) and never clicks, a release clicks
// 230 ms later unless a double click takes its place. What a click means is
// the model's; this only tells clicks, double clicks and drags apart.
class ReaderPointer {
public:
    static constexpr double kDragDistance = 3;
    static constexpr qint64 kClickDelayMs = 230;

    struct Hit {
        ReaderPageSlot* slot = nullptr;
        QPointF local; // in the slot's frame
    };
    struct Hooks {
        // The page under a point of the viewport.
        std::function<std::optional<Hit>(QPointF)> hit;
        // Whether a drag may pan now (and the content overflows).
        std::function<bool()> canPan;
        // Moves the content with the pointer, by a move in view points.
        std::function<void(QPointF)> pan;
        // The zoom view's own double click: zoom in at a point or back out.
        std::function<void(QPointF)> zoomToggle;
        // The bundle, read whenever it is used (none once the model is gone).
        std::function<ReaderEvents*()> events;
    };

    ReaderPointer(ReaderClock& clock, QWidget& view, Hooks hooks);

    void press(QPointF pos, QPointF windowPos, bool secondOfDouble);
    void move(QPointF windowPos);
    void release(QPointF pos, QSizeF viewSize);
    // A right click: the page's menu, after reporting activity.
    void contextMenu(QPointF pos);

    bool dragging() const { return m_dragged; }
    bool clickPending() const { return m_pending != nullptr; }

    // (0, 0) the top-left of the visible area, (1, 1) its bottom-right.
    static QPointF zone(QPointF pos, QSizeF viewSize);

private:
    ReaderClock& m_clock;
    QPointer<QWidget> m_view;
    Hooks m_hooks;
    QPointF m_down;
    QPointF m_last;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_double = false;
    std::unique_ptr<ReaderTimer> m_pending;
};

} // namespace ludora
