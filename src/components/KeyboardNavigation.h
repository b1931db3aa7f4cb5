#pragma once

#include <QList>
#include <Qt>

class QWidget;

namespace ludora {

// What the whole program does with the keyboard beyond Qt's own habits,
// installed once on the application:
// - Return and Enter press the focused button as Space does (a push button
//   that is a dialog's default or auto-default keeps its own handling, Qt's
//   check boxes and radio buttons leave Return to the dialog's default, and
//   shortcuts bound to Return still come first);
// - a focused control that hides itself (a button that goes while it works)
//   leaves the focus on its parent, where Tab goes on from, instead of the
//   next stop of the window, and gets it back when it shows again;
// - before each Tab, widgets that arrange their own stops (`TabChainOwner`)
//   put them in reading order;
// - it remembers whether the latest input came from the keyboard or the
//   pointer, so focus moved by the program shows its ring only after keys.
void installKeyboardNavigation();

// The reason to give focus the program moves for the user: one that shows
// the ring after keys, none after the pointer. Text fields are never given a
// keyboard reason (it would select their text or open their suggestions).
Qt::FocusReason navigationFocusReason(const QWidget* target);

// A widget that decides its own tab stops (a row that is one stop, a grid
// that holds its header and footer as children).
class TabChainOwner {
public:
    virtual ~TabChainOwner() = default;
    // Its stops, in order; a page's reading order takes them as they are.
    virtual QList<QWidget*> tabStops() = 0;
    // Puts them so in the window's focus chain.
    virtual void orderTabChain() = 0;
};

// Calls every visible owner under `root`, and `root` itself, inner ones
// first, to order its stops.
void orderTabChains(QWidget* root);

// Links `stops` one after the other in the window's focus chain, right after
// `after` (none: where the first of them stands).
void chainTabStops(QWidget* after, const QList<QWidget*>& stops);

// The focusable node just before `widget` and its descendants in the
// window's focus chain, or none.
QWidget* stopBefore(QWidget* widget);

// Whether Tab can stop on `widget` now.
bool isTabStop(const QWidget* widget);

// The tab stops under `root` (and `root` itself), visible and enabled, in
// reading order: the widget tree taken with each widget's children top to
// bottom, then left to right within a row, so a column is read through
// before the one to its right; an owner gives its own stops.
QList<QWidget*> tabStopsInReadingOrder(QWidget* root);

// The first stop of `page` in reading order, or none.
QWidget* firstTabStop(QWidget* page);

// A sheet laid in `window` (marked "ludoraSheet"), a dialog or a menu is open:
// keys then belong to it, not to the shortcuts of what lies under it.
bool sheetOpenOver(const QWidget* window);

} // namespace ludora
