#pragma once

class QAbstractButton;
class QAbstractScrollArea;
class QHelpEvent;
class QRect;
class QWidget;

namespace ludora {

class ComicGridModel;
class HoverLiftSet;

// What the views of comics have in common: the card and row buttons, and the
// grid and shelf that paint their items themselves.

// A comic button: the pointing hand, Tab focus with a ring only from the
// keyboard, and a repaint when pressed, released or the appearance changes.
void setUpComicButton(QAbstractButton* button);

// A scroll area that paints comics: no frame and no horizontal bar, a
// viewport that follows the pointer and paints all of itself, repainted as
// lifts move, items change or the appearance changes.
void setUpComicViewport(QAbstractScrollArea* area, ComicGridModel* model, HoverLiftSet* lifts);

// The title of item `index` as the tool tip over `itemArea` (viewport
// coordinates); -1 hides the tool tip.
void showComicToolTip(const QHelpEvent& help, QWidget* viewport, const ComicGridModel& model, int index,
                      const QRect& itemArea);

// Covers that arrived late fade in over a few frames: call at the end of a
// paint to have the next one.
void repaintWhileFading(const ComicGridModel& model, QWidget* viewport);

} // namespace ludora
