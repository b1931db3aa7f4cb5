/*
 * Wires what happens on a page to the model's operations, through one bundle of callbacks for each
 * presentation: column, paged and panel. A bundle is built when its getter is first called and
 * kept by the model, so later calls return the same object. The badge callback leads into the
 * comments pane, which is switched on before it is told what to show.
 */
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"

namespace ludora {

// Click zones, the bubble test, the page menu and turning are the input and
// navigation rules' to fill in; each presentation keeps its one bundle, so
// they join the same objects the views already hold.
std::unique_ptr<ReaderEvents> ReaderModel::buildEvents(int role) {
    auto events = std::make_unique<ReaderEvents>();
    // Each callback captures this weak pointer, which turns null once the model is destroyed, so a
    // late call does nothing.
    QPointer<ReaderModel> self(this);
    events->activity = [self] {
        if (self)
            self->noteActivity();
    };
    // Roles: 0 is the column, 1 paged, 2 the panel tour. The tour returns early with activity and
    // click alone, and its click skips the zones of clickAt.
    if (role == 2) {
        events->immediate = true;
        events->click = [self](double x, double, ReaderPage*, std::optional<QPointF> point) {
            if (self)
                self->panelClick(point, x);
        };
        return events;
    }
    events->retry = [self](ReaderPage& page) {
        // The page is looked up again by index because requestImage needs the shared pointer, not
        // a reference.
        if (self)
            self->requestImage(self->page(page.index()));
    };
    events->badge = [self](ReaderPage& page, int tag) {
        if (self)
            self->badgeClicked(page, tag);
    };
    events->click = [self](double x, double y, ReaderPage*, std::optional<QPointF>) {
        if (self)
            self->clickAt(x, y);
    };
    events->doubleClick = [self](ReaderPage& page, QPointF point) {
        // False when the model is gone, so the double click counts as not taken.
        return self && self->bubbleAt(page, point);
    };
    events->menu = [self](ReaderPage& page, std::optional<QPointF> point) {
        // Indexes count from 0 and menu pages from 1: index 4 opens the menu of page 5.
        if (self)
            self->openPageMenu(page.index() + 1, point);
    };
    if (role == 1) {
        // Only the paged role sets turn; fromAutoTurn keeps its default, false, marking a turn by
        // hand.
        events->turn = [self](int direction) {
            if (self)
                self->turn(direction);
        };
    }
    return events;
}

ReaderEvents& ReaderModel::columnEvents() {
    if (!m_columnEvents)
        m_columnEvents = buildEvents(0);
    return *m_columnEvents;
}

ReaderEvents& ReaderModel::pagedEvents() {
    if (!m_pagedEvents)
        m_pagedEvents = buildEvents(1);
    return *m_pagedEvents;
}

ReaderEvents& ReaderModel::panelEvents() {
    if (!m_panelEvents)
        m_panelEvents = buildEvents(2);
    return *m_panelEvents;
}

void ReaderModel::badgeClicked(ReaderPage& page, int tag) {
    if (!m_chapter)
        return;
    // Goes first so that the pane is on, and a load requested if needed, before show picks the
    // page and tag. It also stores the setting, so a badge click leaves comments switched on.
    toggleComments(true);
    m_comments->show(page.index() + 1, tag);
}

void ReaderModel::toggleComments(bool on) {
    ReaderSettings::store(ReaderSettings::kComments, on);
    publish(m_showComments, on, ReaderChange::chrome);
    // Switching off keeps what was loaded, and switching on again loads only if nothing is there
    // yet.
    if (on && !m_comments->loaded())
        m_comments->load();
}

} // namespace ludora
