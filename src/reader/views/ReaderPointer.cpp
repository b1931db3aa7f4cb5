/*
 * Sorts mouse input over a page view into drags, clicks, double clicks and context menus. press()
 * records the start, move() decides whether it becomes a drag, and release() delivers the outcome,
 * holding a single click back in m_pending so a double click can cancel it. The events and hit
 * hooks must be set, and pan whenever canPan is; canPan and zoomToggle may be empty.
 */
#include "reader/views/ReaderPointer.h"

#include "reader/views/ReaderPageSlot.h"

#include <algorithm>
#include <cmath>

namespace ludora {

ReaderPointer::ReaderPointer(ReaderClock& clock, QWidget& view, Hooks hooks)
    : m_clock(clock), m_view(&view), m_hooks(std::move(hooks)) {}

QPointF ReaderPointer::zone(QPointF pos, QSizeF viewSize) {
    // An empty view has no zones, so the centre stands in and nothing is divided by zero.
    if (viewSize.width() <= 0 || viewSize.height() <= 0)
        return QPointF(0.5, 0.5);
    return QPointF(std::clamp(pos.x() / viewSize.width(), 0.0, 1.0),
                   std::clamp(pos.y() / viewSize.height(), 0.0, 1.0));
}

void ReaderPointer::press(QPointF, QPointF windowPos, bool secondOfDouble) {
    m_down = windowPos;
    m_last = windowPos;
    m_pressed = true;
    m_dragged = false;
    m_double = secondOfDouble;
    if (ReaderEvents* events = m_hooks.events(); events && events->activity)
        events->activity();
}

void ReaderPointer::move(QPointF windowPos) {
    if (!m_pressed)
        return;
    const QPointF delta = windowPos - m_last;
    // Updated even when panning is not allowed, so a pan that becomes possible mid-press does not
    // jump by the distance already covered.
    m_last = windowPos;
    if (!m_hooks.canPan || !m_hooks.canPan())
        return;
    if (!m_dragged) {
        const QPointF d = windowPos - m_down;
        // From x 100, a move to 102 is ignored; one to 104 is 4 points away and starts the drag,
        // panning by the last step of 2.
        if (std::hypot(d.x(), d.y()) < kDragDistance)
            return;
        m_dragged = true;
        if (m_view)
            m_view->setCursor(Qt::ClosedHandCursor);
    }
    m_hooks.pan(delta);
}

void ReaderPointer::release(QPointF pos, QSizeF viewSize) {
    m_pressed = false;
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
    const std::optional<Hit> hit = m_hooks.hit(pos);
    ReaderPage* page = hit && hit->slot ? hit->slot->page() : nullptr;
    std::optional<QPointF> point;
    if (page)
        point = hit->slot->pagePoint(hit->local);
    const QPointF z = zone(pos, viewSize);
    // In this mode each click goes out at once, with no wait, double click or retry.
    if (events->immediate) {
        if (events->click)
            events->click(z.x(), z.y(), page, point);
        return;
    }
    if (wasDouble) {
        // The first click of the pair is never delivered.
        m_pending.reset();
        // A true result means the double click was handled; otherwise, or off a page, it toggles
        // the zoom.
        if (page && events->doubleClick && events->doubleClick(*page, *point))
            return;
        if (m_hooks.zoomToggle)
            m_hooks.zoomToggle(pos);
        return;
    }
    // A retry needs no wait, and the failed page gets no ordinary click.
    if (page && page->failed()) {
        if (events->retry)
            events->retry(*page);
        return;
    }
    // The bundle is read when the click fires, and the page is kept alive
    // until then by the wait itself.
    std::shared_ptr<ReaderPage> held = hit ? hit->slot->pageRef() : nullptr;
    // Off a page the click still goes out, with a null page and no point, so the zone alone can
    // decide.
    m_pending = m_clock.after(kClickDelayMs, [this, z, held, point] {
        const std::shared_ptr<ReaderPage> target = held;
        const std::optional<QPointF> at = point;
        const QPointF where = z;
        m_pending.reset();
        ReaderEvents* now = m_hooks.events();
        if (now && now->click)
            now->click(where.x(), where.y(), target.get(), at);
    });
}

void ReaderPointer::contextMenu(QPointF pos) {
    ReaderEvents* events = m_hooks.events();
    if (!events)
        return;
    const std::optional<Hit> hit = m_hooks.hit(pos);
    // Without a page under the pointer, neither activity nor a menu is reported.
    if (!hit || !hit->slot || !hit->slot->page())
        return;
    if (events->activity)
        events->activity();
    if (events->menu)
        events->menu(*hit->slot->page(), hit->slot->pagePoint(hit->local));
}

} // namespace ludora
