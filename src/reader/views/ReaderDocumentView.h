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

class ReaderPageCanvas;

// The mouse over the pages of a page view, taken from the view's viewport:
// its left button and right clicks; the wheel only reports activity and is
// left to the view. A press reports activity; a drag pans
// where the view allows it, once the pointer is 3 points from the press, and
// never clicks; a release delivers a click 230 ms later unless a double
// click takes its place. What a click means is the model's: this only tells
// clicks, double clicks, badges, retries and drags apart.
class ReaderDocumentView {
public:
    static constexpr double kDragDistance = 3;
    static constexpr qint64 kClickDelayMs = 230;

    struct Hit {
        ReaderPageCanvas* canvas = nullptr;
        QPointF local; // in the canvas's points
    };
    struct Hooks {
        // The page under a point of the viewport.
        std::function<std::optional<Hit>(QPointF)> hit;
        // Whether a drag may pan now: panning is on and the content overflows.
        std::function<bool()> canPan;
        // Moves the content with the pointer, by a move in view points.
        std::function<void(QPointF)> pan;
        // The zoom view's own answer to a double click at a point.
        std::function<void(QPointF)> zoomToggle;
        // The bundle, read whenever it is used (none once the model is gone).
        std::function<ReaderEvents*()> events;
    };

    // `view` is the viewport whose mouse events this takes.
    ReaderDocumentView(ReaderClock& clock, QWidget& view, Hooks hooks);
    ~ReaderDocumentView();
    ReaderDocumentView(const ReaderDocumentView&) = delete;
    ReaderDocumentView& operator=(const ReaderDocumentView&) = delete;

    // Positions in the view's points; `secondOfDouble` for the press Qt
    // reports as a double click.
    void press(QPointF pos, bool secondOfDouble);
    void move(QPointF pos);
    void release(QPointF pos, QSizeF viewSize);
    // A right click: the page's menu, after reporting activity.
    void contextMenu(QPointF pos);

    bool dragging() const { return m_dragged; }

    // (0, 0) the top-left of the visible area, (1, 1) its bottom-right;
    // the middle without a visible area.
    static QPointF zone(QPointF pos, QSizeF viewSize);

private:
    class Filter;
    // True for the mouse events it takes.
    bool mouseEvent(QEvent* event);

    ReaderClock& m_clock;
    QPointer<QWidget> m_view;
    Hooks m_hooks;
    QPointF m_down;
    QPointF m_last;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_double = false;
    std::unique_ptr<ReaderTimer> m_pending;
    std::unique_ptr<QObject> m_filter;
};

} // namespace ludora
