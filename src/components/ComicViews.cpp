/*
 * Gives comic buttons and self-painting comic viewports their shared behaviour, mostly by
 * connecting signals to repaints. The widget to repaint is the receiver in each connection, so Qt
 * drops the connection when that widget is destroyed, even though the appearance object is shared.
 * Fading is driven from the paint itself: each paint may schedule the next.
 */
#include "components/ComicViews.h"

#include "components/ButtonStyles.h"
#include "components/ComicGridModel.h"
#include "components/ComicViewAccessible.h"
#include "components/CoverLoader.h"
#include "components/HoverLift.h"
#include "components/Palette.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>

namespace ludora {

void setUpComicButton(QAbstractButton* button) {
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(button);
    QObject::connect(button, &QAbstractButton::pressed, button, qOverload<>(&QWidget::update));
    QObject::connect(button, &QAbstractButton::released, button, qOverload<>(&QWidget::update));
    QObject::connect(&Appearance::instance(), &Appearance::changed, button, qOverload<>(&QWidget::update));
}

void setUpComicViewport(QAbstractScrollArea* area, ComicGridModel* model, HoverLiftSet* lifts) {
    installPaintedItemsAccessibility();
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* viewport = area->viewport();
    viewport->setMouseTracking(true);
    viewport->setAutoFillBackground(false);
    QObject::connect(lifts, &HoverLiftSet::changed, viewport, qOverload<>(&QWidget::update));
    QObject::connect(model, &QAbstractItemModel::dataChanged, viewport, qOverload<>(&QWidget::update));
    QObject::connect(&Appearance::instance(), &Appearance::changed, viewport, qOverload<>(&QWidget::update));
}

void showComicToolTip(const QHelpEvent& help, QWidget* viewport, const ComicGridModel& model, int index,
                      const QRect& itemArea) {
    // An index past the end hides the tip just as -1 does. Given `itemArea`, Qt hides a shown tip
    // once the pointer leaves that rectangle.
    if (index >= 0 && index < model.count())
        QToolTip::showText(help.globalPos(), model.data(model.index(index), Qt::ToolTipRole).toString(),
                           viewport, itemArea);
    else
        QToolTip::hideText();
}

void repaintWhileFading(const ComicGridModel& model, QWidget* viewport) {
    // One shot per paint: after about 16 ms the update leads to another paint, which asks again,
    // and the chain ends once the loader has nothing fading. The viewport as context cancels a
    // pending shot if it is destroyed.
    if (model.loader()->isFading())
        QTimer::singleShot(16, viewport, qOverload<>(&QWidget::update));
}

} // namespace ludora
