#pragma once

#include <functional>

class QAbstractScrollArea;
class QFocusEvent;
class QKeyEvent;

namespace ludora {

class PaintedComicView;

// The item the keyboard acts on in a painted comic view (the grid, a shelf's
// strip) and its focus ring: the arrows move it, Enter and Space open it, a
// click puts it on the clicked item without the ring, and the focus coming
// in by Tab or a shortcut shows the ring on the first item in view. Screen
// readers are told each time it moves.
class ComicViewFocus {
public:
    // `reveal` scrolls item `index` into view.
    ComicViewFocus(QAbstractScrollArea& view, PaintedComicView& items, std::function<void(int)> reveal);

    int current() const { return m_current; }
    // The current item while the view has the focus, else -1.
    int focused() const;
    // Whether item `index` wears the ring now.
    bool ringOn(int index) const;

    // Moves to `index` (clamped to the items), shows the ring and reveals it.
    void setCurrent(int index);
    // Gives the view the focus, then moves to `index`.
    void focusItem(int index);
    // A press on item `index` (-1: between items) makes it current; the ring
    // is for the keyboard only.
    void pressed(int index);
    // The items were replaced: the current one stays if it still exists.
    void itemsReset();

    // Left and Right move by `across`, Down and Up by `down` (0: the view
    // leaves those keys alone), from `start` when nothing is current yet;
    // Enter and Space open the current item. False for a key left to the view.
    bool keyPress(QKeyEvent* event, int across, int down, int start = 0);
    void focusIn(QFocusEvent* event);
    void focusOut();

private:
    int count() const;

    QAbstractScrollArea& m_view;
    PaintedComicView& m_items;
    std::function<void(int)> m_reveal;
    int m_current = -1;
    bool m_keyboard = false;
};

} // namespace ludora
