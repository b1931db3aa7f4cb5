/*
 * Makes the paged, panel and column views and brings an existing one in line with new inputs.
 * Making a view gives it an event bundle and registers it with the model; an update registers it
 * again only when the model holds another one. The keys and settings stored in the view are
 * compared with the new ones, so that equal inputs lead to no new layout.
 */
#include "reader/views/ReaderViewBridges.h"

#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderZoomLayout.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderZoomScrollView.h"

namespace ludora {

ReaderColumnView* ReaderColumnRep::make(ReaderModel& model, QWidget* parent) {
    auto* view = new ReaderColumnView(model, parent);
    view->setEvents(&model.columnEvents());
    model.setColumn(view, view);
    return view;
}

void ReaderColumnRep::update(ReaderModel& model, ReaderColumnView& view) const {
    if (model.column() != &view)
        model.setColumn(&view, &view);
    if (layoutKey == view.layoutKey)
        return;
    view.layoutKey = layoutKey;
    view.relayout();
}

double ReaderZoomRep::maxMagnification(ReaderZoomRole role) {
    return role == ReaderZoomRole::panel ? ReaderZoomLayout::kPanelMax : ReaderZoomLayout::kPagedMax;
}

namespace {

void registerZoom(ReaderModel& model, ReaderZoomRole role, ReaderZoomScrollView& view) {
    if (role == ReaderZoomRole::panel) {
        if (model.panelZoomView() != &view)
            model.setPanelZoomView(&view, &view);
    } else if (model.zoomView() != &view) {
        model.setZoomView(&view, &view);
    }
}

} // namespace

ReaderZoomScrollView* ReaderZoomRep::make(ReaderModel& model, ReaderZoomRole role, QWidget* parent) {
    auto* view = new ReaderZoomScrollView(model, parent);
    view->setEvents(role == ReaderZoomRole::panel ? &model.panelEvents() : &model.pagedEvents());
    registerZoom(model, role, *view);
    return view;
}

void ReaderZoomRep::update(ReaderModel& model, ReaderZoomScrollView& view) const {
    registerZoom(model, role, view);
    view.setMaxMagnification(maxMagnification(role));
    const bool newSet = key != view.key;
    bool layoutChange = newSet;
    if (newSet) {
        view.key = key;
        view.setPages(pages);
        view.stopTween();
        view.setZoom(1, view.visibleCentre());
    } else {
        layoutChange = fit != view.fit || rtl != view.rtl;
    }
    // These must be in the view before layoutPages runs, since it reads fit, rtl and focus from
    // there.
    view.fit = fit;
    view.rtl = rtl;
    view.focus = focus;
    if (layoutChange) {
        // A new page set opens at the reading start unless it has a focus.
        if (newSet && !focus)
            view.needsStart = true;
        view.layoutPages(); // applies a focus at once
    }
    view.setAhead(ahead);
    if (focusKey != view.focusKey) {
        // The move glides only between two focuses on the same pages. With a new page set, or when
        // the stored key was empty, there is no earlier focus to glide from and the view jumps.
        const bool hadKey = !view.focusKey.isEmpty();
        view.focusKey = focusKey;
        if (focus)
            view.zoomToFocus(!newSet && hadKey, *focus);
    }
}

} // namespace ludora
