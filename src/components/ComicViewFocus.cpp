/*
 * Keeps one current item for a view that paints its own items, and decides whether that item wears
 * the keyboard ring. Arrow keys end in setCurrent, which clamps the index, turns the ring on,
 * reveals the item, asks for a repaint and announces it. A press only records the item and turns
 * the ring off. The current index outlives a loss of focus; focused and ringOn hide it meanwhile.
 */
#include "components/ComicViewFocus.h"

#include "components/ComicGridModel.h"
#include "components/ComicViewAccessible.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>

namespace ludora {

ComicViewFocus::ComicViewFocus(QAbstractScrollArea& view, PaintedComicView& items,
                               std::function<void(int)> reveal)
    : m_view(view), m_items(items), m_reveal(std::move(reveal)) {}

int ComicViewFocus::count() const {
    return m_items.comicModel().count();
}

int ComicViewFocus::focused() const {
    return m_view.hasFocus() && m_current < count() ? m_current : -1;
}

bool ComicViewFocus::ringOn(int index) const {
    return m_view.hasFocus() && m_keyboard && index == m_current;
}

void ComicViewFocus::setCurrent(int index) {
    const int c = count();
    if (c == 0)
        return;
    m_current = std::clamp(index, 0, c - 1);
    m_keyboard = true;
    m_reveal(m_current);
    m_view.viewport()->update();
    announceFocusedItem(&m_view, m_current);
}

void ComicViewFocus::focusItem(int index) {
    // OtherFocusReason is not among the reasons that turn the ring on in focusIn; setCurrent does
    // that itself.
    m_view.setFocus(Qt::OtherFocusReason);
    setCurrent(index);
}

void ComicViewFocus::pressed(int index) {
    m_keyboard = false;
    if (index >= 0)
        m_current = index;
}

void ComicViewFocus::itemsReset() {
    // With no items left this gives -1, the value for nothing current; 9 with five items left
    // becomes 4.
    m_current = std::min(m_current, count() - 1);
}

bool ComicViewFocus::keyPress(QKeyEvent* event, int across, int down, int start) {
    // With 10 items, 8 current and `down` 4, Down asks for 12 and setCurrent clamps it to 9; the
    // key still counts as handled.
    const int from = m_current < 0 ? start : m_current;
    const auto move = [&](int step) {
        if (step == 0 || count() == 0)
            return false;
        setCurrent(m_current < 0 ? start : from + step);
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Right:
        return move(across);
    case Qt::Key_Left:
        return move(-across);
    case Qt::Key_Down:
        return move(down);
    case Qt::Key_Up:
        // From the first item Up is the scroll's: it shows what is above.
        return m_current > 0 && move(-down);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current < 0 || m_current >= count())
            return false;
        m_items.openItem(m_current);
        return true;
    default:
        return false;
    }
}

void ComicViewFocus::focusIn(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        m_keyboard = true;
        // A current item that still exists is kept, so tabbing away and back returns to it.
        if (m_current < 0 || m_current >= count())
            m_current = count() > 0 ? std::max(0, m_items.visibleRange().first) : -1;
    }
    m_view.viewport()->update();
    announceFocusedItem(&m_view, m_current);
}

void ComicViewFocus::focusOut() {
    m_view.viewport()->update();
}

} // namespace ludora
