/*
 * Answers the questions of the panel view from its state and the page's text: what to zoom to,
 * what to caption and mark, where a step leads and what a click hits. The functions change
 * nothing; they return a value for the caller to apply. Boxes and points are fractions of the
 * page. state.panel counts from 0, while fixOrder and fixFocus hold panel numbers from 1.
 */
#include "reader/model/ReaderPanelGeometry.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::ReaderPanelGeometry {

namespace {

double unit(double v) {
    return std::clamp(v, 0.0, 1.0);
}

QString number(qint64 n) {
    return QString::number(n);
}

} // namespace

// Edges belong to the box, so a point on a shared edge lies in both panels; the searches below
// then take the first in the list.
bool contains(const Box& box, QPointF point) {
    return box.l <= point.x() && point.x() <= box.r && box.t <= point.y() && point.y() <= box.b;
}

QList<Box> listedBoxes(const PageText* text, int page) {
    return text ? text->panels.value(page) : QList<Box>();
}

// Holds at least one box, so a page without listed panels is toured as a single panel and step can
// rely on a last index of 0 or more.
QList<Box> tourBoxes(const PageText* text, int page) {
    QList<Box> boxes = listedBoxes(text, page);
    if (boxes.isEmpty())
        boxes.append(Box::wholePage());
    return boxes;
}

Box zoomTarget(const ReaderPanelState* state, const PageText* text) {
    if (!state)
        return Box::wholePage();
    switch (state->mode.kind) {
    case ReaderPanelState::Mode::Kind::fix:
        return Box::wholePage();
    case ReaderPanelState::Mode::Kind::panels: {
        // state->panel may be out of range for this page's list, for instance when the text is
        // null; the whole page is shown then.
        const QList<Box> boxes = tourBoxes(text, state->page);
        return state->panel >= 0 && state->panel < boxes.size() ? boxes[state->panel] : Box::wholePage();
    }
    case ReaderPanelState::Mode::Kind::bubble: {
        const std::optional<Box>& b = state->mode.bubble.box;
        if (!b)
            return Box::wholePage();
        // The margin around the bubble is cut off at the page's edges.
        return Box{unit(b->l - kBubbleMargin), unit(b->t - kBubbleMargin), unit(b->r + kBubbleMargin),
                   unit(b->b + kBubbleMargin)};
    }
    }
    return Box::wholePage();
}

QString focusKey(const ReaderPanelState* state, int pictureIndex) {
    if (!state)
        return {};
    return number(state->page) + u'|' + number(state->panel) + u'|' + number(state->mode.code()) + u'|' +
           number(pictureIndex);
}

// The order of the checks is the precedence: a note hides everything else, and a missing picture
// hides the texts of the modes.
QString caption(const ReaderPanelState* state, bool hasPicture, int pageCount, const PageText* text) {
    if (!state)
        return {};
    if (!state->note.isEmpty())
        return state->note;
    if (!hasPicture)
        return u"Loading…"_s;
    const QString page = u"Page "_s + number(state->page) + u" of "_s + number(pageCount);
    switch (state->mode.kind) {
    case ReaderPanelState::Mode::Kind::fix:
        if (state->fixOrder.isEmpty())
            return u"Click the panels in the order they should be read. Click the first panel."_s;
        return number(state->fixOrder.size()) + u" of "_s + number(listedBoxes(text, state->page).size()) +
               u" panels"_s;
    case ReaderPanelState::Mode::Kind::panels:
        return page + u" · panel "_s + number(state->panel + 1) + u" of "_s +
               number(tourBoxes(text, state->page).size());
    case ReaderPanelState::Mode::Kind::bubble:
        return page + u" · click anywhere to close"_s;
    }
    return {};
}

ReaderOverlayItems fixMarks(const ReaderPanelState& state, const PageText* text) {
    ReaderOverlayItems marks;
    if (!state.is(ReaderPanelState::Mode::Kind::fix))
        return marks;
    const QList<Box> boxes = listedBoxes(text, state.page);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // The label is the panel's place in the picked order: with fixOrder {3, 1}, panel 3 shows
        // 1, panel 1 shows 2 and panel 2 shows a question mark.
        const qsizetype place = state.fixOrder.indexOf(int(i + 1));
        marks.append({ReaderOverlayKind::outline, boxes[i], QString(), 0});
        marks.append({ReaderOverlayKind::label, boxes[i], place < 0 ? u"?"_s : number(place + 1), 0});
    }
    // The panel the keyboard is on, over the rest.
    if (state.fixFocus >= 1 && state.fixFocus <= boxes.size())
        marks.append({ReaderOverlayKind::ring, boxes[state.fixFocus - 1], QString(), 0});
    return marks;
}

// Gives 0 for no shake, 1 for a sound effect in view and 2 if one of them is taller than
// kBigSoundEffect. A sound effect is in view when its centre lies in the zoomed box, so one that
// merely reaches in from a neighbouring panel does not count.
int shakeAmount(const ReaderPanelState& state, const PageText* text) {
    if (!text)
        return 0;
    const Box target = zoomTarget(&state, text);
    int amount = 0;
    for (const Bubble& b : text->pages.value(state.page)) {
        if (!b.sfx || !b.box)
            continue;
        const QPointF centre((b.box->l + b.box->r) / 2, (b.box->t + b.box->b) / 2);
        if (!contains(target, centre))
            continue;
        amount = std::max(amount, b.box->b - b.box->t > kBigSoundEffect ? 2 : 1);
    }
    return amount;
}

Step step(const ReaderPanelState& state, const PageText* text, int pageCount, int delta) {
    switch (state.mode.kind) {
    case ReaderPanelState::Mode::Kind::fix:
        return {};
    case ReaderPanelState::Mode::Kind::bubble:
        // Any step forward closes the bubble; a step back gives the default Step.
        return delta > 0 ? Step{Step::Kind::leave, state.page, 0} : Step{};
    case ReaderPanelState::Mode::Kind::panels:
        break;
    }
    const qsizetype count = tourBoxes(text, state.page).size();
    // With 4 panels, panel 3 and delta 1 give 4, which is past the end, so the next page opens at
    // panel 0. Going back from panel 0 lands on the previous page's last panel. An overshoot is
    // not carried over: a larger delta still lands there.
    const int target = state.panel + delta;
    if (target >= 0 && target < count)
        return {Step::Kind::within, state.page, target};
    if (target < 0) {
        if (state.page <= 1)
            return {};
        const int page = state.page - 1;
        return {Step::Kind::page, page, int(tourBoxes(text, page).size()) - 1};
    }
    if (state.page >= pageCount)
        return {Step::Kind::leave, state.page, state.panel};
    return {Step::Kind::page, state.page + 1, 0};
}

// No value means the click changes nothing; an empty list means the picking starts over. Callers
// must keep the two apart.
std::optional<QList<int>> fixClick(const QList<Box>& boxes, const QList<int>& order,
                                   std::optional<QPointF> point) {
    if (point) {
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (!contains(boxes[i], *point))
                continue;
            const int n = int(i + 1);
            // The first panel holding the point decides, even if it is already picked and another
            // one overlaps it.
            if (order.contains(n))
                return std::nullopt;
            QList<int> picked = order;
            picked.append(n);
            return picked;
        }
    }
    // Outside every panel: starts the picking over, but not halfway through it.
    if (!order.isEmpty() && order.size() < boxes.size())
        return std::nullopt;
    return QList<int>();
}

// Returns the index in the page's full bubble list, bubbles without a box included. Where grown
// boxes overlap, the earlier bubble wins.
std::optional<int> bubbleAt(const PageText& text, int page, QPointF point) {
    const QList<Bubble> bubbles = text.pages.value(page);
    for (qsizetype i = 0; i < bubbles.size(); ++i) {
        const std::optional<Box>& b = bubbles[i].box;
        if (!b)
            continue;
        const Box grown{b->l - kBubbleHitMargin, b->t - kBubbleHitMargin, b->r + kBubbleHitMargin,
                        b->b + kBubbleHitMargin};
        if (contains(grown, point))
            return int(i);
    }
    return std::nullopt;
}

TagRegion tagRegion(const PageText* text, int page, std::optional<QPointF> point) {
    // Written as a negated comparison so that a NaN x, like a negative one, also selects the whole
    // page.
    if (!point || !(point->x() >= 0))
        return {Box::wholePage(), u"Tags this page."_s};
    for (const Box& box : listedBoxes(text, page)) {
        if (contains(box, *point))
            return {box, u"Tags the panel you clicked."_s};
    }
    const double x = point->x();
    const double y = point->y();
    // A click at (0.9, 0.05) gives 0.75 to 1.0 across and 0 to 0.15 down. The right edge needs no
    // lower bound, as x is at least 0 here.
    return {Box{unit(x - 0.15), unit(y - 0.1), std::min(x + 0.15, 1.0), unit(y + 0.1)},
            u"Tags the area you clicked."_s};
}

} // namespace ludora::ReaderPanelGeometry
