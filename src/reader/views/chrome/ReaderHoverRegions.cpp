/*
 * Keeps a set of the widgets the pointer is inside and tells the model whether that set is empty.
 * watch() installs this object as an event filter, eventFilter() turns enter, leave and hide
 * events into calls to set(), and set() alone changes the set.
 */
#include "reader/views/chrome/ReaderHoverRegions.h"

#include "reader/model/ReaderModel.h"

#include <QEvent>
#include <QWidget>

namespace ludora {

ReaderHoverRegions& ReaderHoverRegions::of(ReaderModel& model) {
    if (auto* found = model.findChild<ReaderHoverRegions*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new ReaderHoverRegions(model);
}

ReaderHoverRegions::ReaderHoverRegions(ReaderModel& model) : QObject(&model), m_model(&model) {}

void ReaderHoverRegions::watch(QWidget* region) {
    if (!region)
        return;
    region->setAttribute(Qt::WA_Hover);
    region->installEventFilter(this);
    // By the time destroyed is emitted the widget part is gone, so the pointer serves here just as
    // a key to remove.
    connect(region, &QObject::destroyed, this, [this](QObject* gone) { set(gone, false); });
    if (region->isVisible() && region->underMouse())
        set(region, true);
}

bool ReaderHoverRegions::contains(const QWidget* region) const {
    return m_inside.contains(const_cast<QWidget*>(region));
}

bool ReaderHoverRegions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        set(watched, true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
    case QEvent::Hide:
        set(watched, false);
        break;
    default:
        break;
    }
    // Returning false lets the region still handle the event itself.
    return false;
}

void ReaderHoverRegions::set(QObject* region, bool inside) {
    if (inside)
        m_inside.insert(region);
    else
        m_inside.remove(region);
    if (m_model)
        m_model->setOverControls(!m_inside.isEmpty());
}

} // namespace ludora
