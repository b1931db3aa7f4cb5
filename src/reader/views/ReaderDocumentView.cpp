/*
 * Turns the raw mouse events of a viewport into pans, clicks, double clicks and menu requests. An
 * event filter feeds them to press, move, release and contextMenu, which share the press position
 * and the pressed, dragged and double flags. Release makes the decision: a drag ends there, some
 * clicks are delivered at once, and an ordinary one waits in m_pending, where a double click can
 * still cancel it.
 */
#include "reader/views/ReaderDocumentView.h"

#include "reader/views/ReaderPageCanvas.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace ludora {

// A separate QObject, so the owner need not be one. Returning true from the filter keeps the event
// from the view.
class ReaderDocumentView::Filter final : public QObject {
public:
    explicit Filter(ReaderDocumentView& owner) : m_owner(owner) {}
    bool eventFilter(QObject*, QEvent* event) override { return m_owner.mouseEvent(event); }

private:
    ReaderDocumentView& m_owner;
};

ReaderDocumentView::ReaderDocumentView(ReaderClock& clock, QWidget& view, Hooks hooks)
    : m_clock(clock), m_view(&view), m_hooks(std::move(hooks)), m_filter(std::make_unique<Filter>(*this)) {
    view.installEventFilter(m_filter.get());
}

// The filter is the last member and so is destroyed first: no event can reach the owner while its
// other members go.
ReaderDocumentView::~ReaderDocumentView() = default;

bool ReaderDocumentView::mouseEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            press(e->position(), event->type() == QEvent::MouseButtonDblClick);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // Move events carry no button() of their own, so the held buttons are tested instead.
        if (e->buttons() & Qt::LeftButton)
            move(e->position());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && m_view)
            release(e->position(), m_view->size());
        return true;
    }
    case QEvent::ContextMenu:
        contextMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    case QEvent::Wheel:
        // The view scrolls, zooms or turns; the wheel is activity either way.
        if (ReaderEvents* events = m_hooks.events(); events && events->activity)
            events->activity();
        return false;
    default:
        return false;
    }
}

QPointF ReaderDocumentView::zone(QPointF pos, QSizeF viewSize) {
    // An empty view would divide by zero. Otherwise (300, 100) in a 400 x 800 view gives (0.75,
    // 0.125), and points outside are clamped to the edge.
    if (viewSize.width() <= 0 || viewSize.height() <= 0)
        return {0.5, 0.5};
    return {std::clamp(pos.x() / viewSize.width(), 0.0, 1.0),
            std::clamp(pos.y() / viewSize.height(), 0.0, 1.0)};
}

void ReaderDocumentView::press(QPointF pos, bool secondOfDouble) {
    m_down = pos;
    m_last = pos;
    m_pressed = true;
    m_dragged = false;
    // Qt sends the double click in place of the second press, so the flag is kept here until the
    // release that follows.
    m_double = secondOfDouble;
    if (ReaderEvents* events = m_hooks.events(); events && events->activity)
        events->activity();
}

void ReaderDocumentView::move(QPointF pos) {
    if (!m_pressed)
        return;
    // Asked on every move. While panning is refused m_last stays put, so the next allowed move of
    // a running drag covers the whole gap.
    if (!m_hooks.canPan || !m_hooks.canPan() || !m_hooks.pan)
        return;
    if (!m_dragged) {
        const QPointF d = pos - m_down;
        // A move from (10, 10) to (12, 12) is about 2.8 points and still a click; one to (13, 10)
        // is exactly 3 and starts the drag.
        if (std::hypot(d.x(), d.y()) < kDragDistance)
            return;
        m_dragged = true;
        // The content catches up with the pointer from the press on.
        m_last = m_down;
        if (m_view)
            m_view->setCursor(Qt::ClosedHandCursor);
    }
    const QPointF delta = pos - m_last;
    m_last = pos;
    m_hooks.pan(delta);
}

void ReaderDocumentView::release(QPointF pos, QSizeF viewSize) {
    m_pressed = false;
    // Cleared before the drag check, so a drag begun on a second press leaves no double click
    // behind.
    const bool wasDouble = std::exchange(m_double, false);
    if (m_dragged) {
        m_dragged = false;
        if (m_view)
            m_view->unsetCursor();
        return; // a drag never clicks
    }
    ReaderEvents* events = m_hooks.events();
    if (!events)
        return;
    const std::optional<Hit> hit = m_hooks.hit ? m_hooks.hit(pos) : std::nullopt;
    ReaderPageCanvas* canvas = hit ? hit->canvas : nullptr;
    ReaderPage* page = canvas ? canvas->page() : nullptr;
    std::optional<QPointF> point;
    if (page)
        point = canvas->pagePoint(hit->local);
    const QPointF z = zone(pos, viewSize);
    // In this mode each release without a drag is a click at once, the second of a pair included,
    // and badges and retries are not looked at.
    if (events->immediate) {
        if (events->click)
            events->click(z.x(), z.y(), page, point);
        return;
    }
    if (wasDouble) {
        // The first click of the pair is never delivered.
        m_pending.reset();
        // The page's handler goes first, and returning true ends it there. Otherwise, or with no
        // page under the pointer, the view's zoom answers.
        if (page && events->doubleClick && events->doubleClick(*page, *point))
            return;
        if (m_hooks.zoomToggle)
            m_hooks.zoomToggle(pos);
        return;
    }
    if (page) {
        // Badges are tested before a failed page's retry, and both act without the delay. A badge
        // hit ends the release even when no badge handler is set.
        if (const std::optional<int> tag = canvas->badgeAt(hit->local)) {
            if (events->badge)
                events->badge(*page, *tag);
            return;
        }
        if (page->failed()) {
            if (events->retry)
                events->retry(*page);
            return;
        }
    }
    // The page is held until the click fires; the bundle is read only then.
    std::shared_ptr<ReaderPage> held = page ? canvas->pageRef() : nullptr;
    // Storing a new handle replaces the old one, so at most one click waits at a time.
    m_pending = m_clock.after(kClickDelayMs, [this, z, held, point]() mutable {
        // The handle owns this closure: take what it holds before dropping it.
        const std::shared_ptr<ReaderPage> target = std::move(held);
        const std::optional<QPointF> at = point;
        const QPointF where = z;
        m_pending.reset();
        ReaderEvents* now = m_hooks.events();
        if (now && now->click)
            now->click(where.x(), where.y(), target.get(), at);
    });
}

void ReaderDocumentView::contextMenu(QPointF pos) {
    ReaderEvents* events = m_hooks.events();
    if (!events)
        return;
    const std::optional<Hit> hit = m_hooks.hit ? m_hooks.hit(pos) : std::nullopt;
    // A right click off the pages does not even count as activity.
    if (!hit || !hit->canvas || !hit->canvas->page())
        return;
    if (events->activity)
        events->activity();
    if (events->menu)
        events->menu(*hit->canvas->page(), hit->canvas->pagePoint(hit->local));
}

} // namespace ludora
