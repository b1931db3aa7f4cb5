/*
 * Shows a set of pages as one zoomable document and turns wheel, pinch, drag and scroller input
 * into moves over it. The position is the document point at the viewport's top left together with
 * a magnification, and a move ends in setOrigin, which constrains it, updates the scrollers and
 * asks for a repaint. Canvases hold the pages, in one list for the screen and one for coming
 * turns, and pass between them when a turn comes. A caller sets the pages, then fit, direction and
 * focus, and then calls layoutPages. Sharper pictures load in coroutines, and a counter discards
 * those that arrive too late.
 */
#include "reader/views/ReaderZoomScrollView.h"

#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderScroller.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace ludora {

namespace Z = ReaderZoomLayout;

namespace {
constexpr double kWheelLine = 20; // points per line of a wheel notch

// The static keeps the registered number, so posting and receiving compare the same type;
// registering on each call would give a new one every time.
QEvent::Type prepareAheadEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
} // namespace

ReaderZoomScrollView::ReaderZoomScrollView(ReaderModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(&model), m_tween(model.clock()),
      m_vertical(new ReaderScroller(Qt::Vertical, this)),
      m_horizontal(new ReaderScroller(Qt::Horizontal, this)) {
    setFrameShape(QFrame::NoFrame);
    // The reader's keys are the screen's; the pages never take the focus.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport covers the whole area and paints every pixel of it, so
    // nothing under the view is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    // The scrollers work in magnified points and the origin in document points, hence the
    // division: at 2x a scroller value of 300 is document position 150. The tween is stopped
    // first, or its next step would overwrite the position the user has just chosen.
    m_vertical->moved = [this](double y) {
        m_tween.stop();
        setOrigin(QPointF(m_origin.x(), y / std::max(m_magnification, 0.01)));
    };
    m_horizontal->moved = [this](double x) {
        m_tween.stop();
        setOrigin(QPointF(x / std::max(m_magnification, 0.01), m_origin.y()));
    };
    ReaderDocumentView::Hooks hooks;
    hooks.hit = [this](QPointF pos) { return hitAt(pos); };
    hooks.events = [this] { return events(); };
    hooks.canPan = [this] { return overflows(); };
    hooks.pan = [this](QPointF delta) {
        m_tween.stop();
        scrollBy(delta);
    };
    // Anything above 1.05 counts as zoomed in and goes back to 1x about the middle of the
    // document. The slack lets a view left at, say, 1.02 by a pinch zoom in on a double click
    // instead of making a barely visible step out.
    hooks.zoomToggle = [this](QPointF pos) {
        if (m_magnification > 1.05)
            animateZoom(1, QPointF(m_docSize.width() / 2, m_docSize.height() / 2), kZoomSeconds);
        else
            animateZoom(kDoubleClickZoom, toDocument(pos), kZoomSeconds);
    };
    m_document = std::make_unique<ReaderDocumentView>(model.clock(), *viewport(), std::move(hooks));
    installPaintedItemsAccessibility();
    setAccessibleName(QStringLiteral("Pages"));
}

ReaderZoomScrollView::~ReaderZoomScrollView() = default;

// The bundle belongs to the model, so it is handed out only while the model is there. Callers must
// still test both the bundle and the callback they want.
ReaderEvents* ReaderZoomScrollView::events() const {
    return m_model ? m_events : nullptr;
}

QSizeF ReaderZoomScrollView::contentSize() const {
    return {viewport()->size()};
}

// In document points: a viewport 800 wide at 2x shows 400 of them. The floor of 0.01 keeps the
// division away from zero.
QSizeF ReaderZoomScrollView::visibleSize() const {
    return contentSize() / std::max(m_magnification, 0.01);
}

// Lowering the limit pulls a view that is already beyond it back to the new maximum, about the
// same centre. Raising it changes nothing on screen.
void ReaderZoomScrollView::setMaxMagnification(double max) {
    m_maxMagnification = max;
    if (m_magnification > max)
        setZoom(max, visibleCentre());
}

bool ReaderZoomScrollView::zoomBackToFocus(bool animated) {
    if (!focus)
        return false;
    zoomToFocus(animated, *focus);
    return true;
}

QPointF ReaderZoomScrollView::visibleCentre() const {
    const QSizeF v = visibleSize();
    return m_origin + QPointF(v.width() / 2, v.height() / 2);
}

// False while the zoom is still moving by tween, pinch or wheel. Painting passes this to the
// canvases as the filtering flag, so whatever ends such a movement also has to ask for a repaint.
bool ReaderZoomScrollView::smooth() const {
    return !m_tween.running() && !m_pinching && !m_settle;
}

// Pages -------------------------------------------------------------------

int ReaderZoomScrollView::pageTotal() const {
    return m_model ? int(m_model->pages().size()) : 0;
}

const ReaderPageCanvas* ReaderZoomScrollView::canvasOf(int index) const {
    for (const auto& canvas : m_canvases)
        if (canvas->page() && canvas->page()->index() == index)
            return canvas.get();
    return nullptr;
}

QList<int> ReaderZoomScrollView::pagesOnScreen() const {
    QList<int> shown;
    const QRect visible(QPoint(0, 0), viewport()->size());
    for (const auto& canvas : m_canvases)
        if (canvas->page() && pageViewportRect(canvas->page()->index()).intersects(visible))
            shown.append(canvas->page()->index());
    // Canvases stand in the order given to setPages, which need not be ascending, so the indices
    // are sorted for the caller.
    std::sort(shown.begin(), shown.end());
    return shown;
}

ReaderPage* ReaderZoomScrollView::pageOnScreen(int index) const {
    const ReaderPageCanvas* canvas = canvasOf(index);
    return canvas ? canvas->page() : nullptr;
}

// Maps the canvas's frame from document to viewport points, rounded outwards to whole ones. A page
// without a canvas gives an empty rectangle, which intersects nothing.
QRect ReaderZoomScrollView::pageViewportRect(int index) const {
    const ReaderPageCanvas* canvas = canvasOf(index);
    if (!canvas)
        return {};
    const double m = m_magnification;
    return QRectF((canvas->frame.topLeft() - m_origin) * m, canvas->frame.size() * m).toAlignedRect();
}

void ReaderZoomScrollView::retryPage(int index) {
    ReaderEvents* bundle = events();
    if (ReaderPage* page = pageOnScreen(index); page && bundle && bundle->retry)
        bundle->retry(*page);
}

// Moves the page's canvas out of whichever list holds it and erases its entry, so the caller
// becomes the only owner. Pages are matched by identity, not by index. Without a match the caller
// gets an empty canvas, which still needs setPage.
std::unique_ptr<ReaderPageCanvas> ReaderZoomScrollView::takeCanvas(const std::shared_ptr<ReaderPage>& page) {
    for (auto* list : {&m_ahead, &m_canvases}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&](const auto& c) { return c && c->pageRef() == page; });
        if (found != list->end()) {
            std::unique_ptr<ReaderPageCanvas> canvas = std::move(*found);
            list->erase(found);
            return canvas;
        }
    }
    return std::make_unique<ReaderPageCanvas>();
}

// Swaps the canvases but does not lay them out: their frames stay as they were until the caller
// runs layoutPages.
void ReaderZoomScrollView::setPages(const QList<std::shared_ptr<ReaderPage>>& pages) {
    ++m_sharpToken; // renders still running for the old pages are dropped
    std::vector<std::unique_ptr<ReaderPageCanvas>> shown;
    for (const auto& page : pages) {
        std::unique_ptr<ReaderPageCanvas> canvas = takeCanvas(page);
        // A new set opens at 1x: a sharp picture kept from before is not wanted.
        if (!canvas->sharp().isNull())
            canvas->setSharp(QImage());
        QPointer<ReaderZoomScrollView> self(this);
        const auto changed = [self] {
            if (self)
                self->pagesChanged();
        };
        // A canvas made ahead has been reporting to prepareAhead. From now on its changes concern
        // the layout on screen, so the callback is replaced.
        canvas->setChanged(changed);
        canvas->setPage(page, changed);
        shown.push_back(std::move(canvas));
    }
    // The pages left behind wait for the next sets ahead, which may be them;
    // the sets made ahead for another turn go.
    m_ahead.clear();
    // takeCanvas has already removed every canvas that is used again, so only pages that left the
    // screen remain here. Their callback is cleared, or a late change in one of them would still
    // reach pagesChanged.
    for (auto& canvas : m_canvases) {
        canvas->setSharp(QImage());
        canvas->setChanged({});
        m_ahead.push_back(std::move(canvas));
    }
    // Without counts prepareAhead passes over these leftovers. The next setAhead picks out the
    // ones it wants and drops the rest.
    m_aheadSets.clear();
    m_canvases = std::move(shown);
    updatePages();
    announceItemsChanged(this);
}

void ReaderZoomScrollView::setAhead(const QList<QList<std::shared_ptr<ReaderPage>>>& sets) {
    QList<int> counts;
    std::vector<const ReaderPage*> wanted;
    for (const auto& set : sets) {
        counts.append(int(set.size()));
        for (const auto& page : set)
            wanted.push_back(page.get());
    }
    // The canvases lie in one flat list, so the set sizes have to be compared too: sets of two and
    // one pages and sets of one and two hold the same sequence a, b, c but are placed differently.
    const bool same = counts == m_aheadSets && wanted.size() == m_ahead.size() &&
                      std::equal(wanted.begin(), wanted.end(), m_ahead.begin(),
                                 [](const ReaderPage* p, const auto& c) { return c->page() == p; });
    if (same)
        return;
    std::vector<std::unique_ptr<ReaderPageCanvas>> ahead;
    for (const auto& set : sets) {
        for (const auto& page : set) {
            // Only canvases made ahead are taken: the pages on screen keep theirs.
            std::unique_ptr<ReaderPageCanvas> canvas;
            const auto found = std::find_if(m_ahead.begin(), m_ahead.end(),
                                            [&](const auto& c) { return c && page && c->pageRef() == page; });
            // Moving leaves a null entry in m_ahead, which the search skips. A page that occurs in
            // two sets therefore gets a second canvas of its own.
            if (found != m_ahead.end())
                canvas = std::move(*found);
            else
                canvas = std::make_unique<ReaderPageCanvas>();
            QPointer<ReaderZoomScrollView> self(this);
            const auto changed = [self] {
                if (self)
                    self->prepareAhead();
            };
            canvas->setChanged(changed);
            canvas->setPage(page, changed);
            ahead.push_back(std::move(canvas));
        }
    }
    m_ahead = std::move(ahead);
    m_aheadSets = counts;
    // After the frame due for this turn: the copies ahead are for the next
    // one, and starting them costs the key a thread's wake-up. Update
    // requests are posted at low priority too, so this one comes after.
    if (!m_prepareDue) {
        // Further calls before the event arrives only replace the sets; the one event already
        // queued prepares the latest.
        m_prepareDue = true;
        QCoreApplication::postEvent(this, new QEvent(prepareAheadEvent()), Qt::LowEventPriority);
    }
}

// Places every coming set just as layoutPages would place it on screen, so the canvases can
// prepare at the size they will have at 1x. The counts cut the flat list into sets: with counts 2
// and 1 the first set takes entries 0 and 1, and the second starts at entry 2.
void ReaderZoomScrollView::prepareAhead() {
    const QSizeF content = contentSize();
    if (content.width() <= 1 || content.height() <= 1)
        return;
    const double dpr = viewport()->devicePixelRatioF();
    size_t first = 0;
    for (int count : std::as_const(m_aheadSets)) {
        QList<double> set;
        for (size_t i = first; i < first + size_t(count) && i < m_ahead.size(); ++i)
            set.append(m_ahead[i]->page() ? m_ahead[i]->page()->aspect() : Z::kUnknownAspect);
        const Z::Spread spread = Z::place(content, set, fit, rtl);
        for (size_t i = first; i < first + size_t(count) && i < m_ahead.size(); ++i) {
            m_ahead[i]->frame = spread.frames.value(qsizetype(i - first));
            m_ahead[i]->prepare(dpr);
        }
        first += size_t(count);
    }
}

QList<double> ReaderZoomScrollView::aspects() const {
    QList<double> list;
    list.reserve(qsizetype(m_canvases.size()));
    for (const auto& canvas : m_canvases)
        list.append(canvas->page() ? canvas->page()->aspect() : Z::kUnknownAspect);
    return list;
}

void ReaderZoomScrollView::pagesChanged() {
    // Only a new shape lays the spread out again; the rest is a repaint.
    if (aspects() != m_lastAspects)
        layoutPages();
    updatePages();
}

// Recomputes the frames and the document size from the viewport, the page shapes, fit and rtl. A
// viewport of a point or less is left alone, and needsStart then stays set until there is a real
// size to start from.
void ReaderZoomScrollView::layoutPages() {
    const QSizeF content = contentSize();
    if (content.width() <= 1 || content.height() <= 1)
        return;
    ++m_layouts;
    // Kept for comparison: resizeEvent lays out again only when the size differs from this one,
    // and pagesChanged only when the shapes do.
    m_lastSize = content;
    m_lastAspects = aspects();
    const Z::Spread spread = Z::place(content, m_lastAspects, fit, rtl);
    m_docSize = spread.document;
    for (size_t i = 0; i < m_canvases.size(); ++i)
        m_canvases[i]->frame = spread.frames.value(qsizetype(i));
    // A new layout moves the focused box, so the view jumps to its new place. A running tween is
    // left to finish, because zoomToFocus would stop it.
    if (focus && !m_tween.running() && !m_canvases.empty())
        zoomToFocus(false, *focus);
    if (needsStart) {
        needsStart = false;
        m_origin = Z::startOrigin(m_docSize, visibleSize(), rtl);
    }
    // The old origin may lie outside the new document, so it goes through the constraint again
    // even when nothing else moved it.
    setOrigin(m_origin);
    prepareAhead();
}

// Position and zoom -------------------------------------------------------

void ReaderZoomScrollView::setOrigin(QPointF origin) {
    const QPointF constrained = Z::constrain(origin, m_docSize, visibleSize());
    m_origin = constrained;
    syncScrollers();
    updatePages();
}

// Describes what a paint would show now. The pages' region is in viewport points, found from the
// same rounded device rectangles that paintEvent uses and rounded outwards, so that no edge pixel
// is left out.
ReaderZoomScrollView::Painted ReaderZoomScrollView::paintedNow() const {
    const double dpr = viewport()->devicePixelRatioF();
    Painted now{true,
                m_origin,
                m_magnification,
                dpr,
                viewport()->size(),
                ReaderColors::stageBackground(m_model ? m_model->background() : 0),
                smooth(),
                {}};
    for (const auto& canvas : m_canvases) {
        const QRectF target = deviceTarget(canvas->frame, dpr);
        now.pages += QRectF(target.topLeft() / dpr, target.size() / dpr).toAlignedRect();
    }
    return now;
}

void ReaderZoomScrollView::updatePages() {
    // Where nothing moved but the pages, only where they were and are now
    // is painted again: the stage around them is as it was, and so are the
    // bars floating over it, which a whole repaint would paint again too.
    const Painted now = paintedNow();
    if (!m_painted.valid || !now.sameStage(m_painted)) {
        viewport()->update();
        return;
    }
    viewport()->update(m_painted.pages + now.pages);
}

void ReaderZoomScrollView::syncScrollers() {
    // Each scroller stops one thickness short of the corner, so the two never overlap. Ranges and
    // positions are multiplied by the magnification here, and the moved callbacks divide by it
    // again.
    const int t = ReaderScroller::kThickness;
    m_vertical->setGeometry(width() - t, 0, t, height() - t);
    m_horizontal->setGeometry(0, height() - t, width() - t, t);
    const double m = m_magnification;
    m_vertical->setRange(m_docSize.height() * m, contentSize().height(), m_origin.y() * m);
    m_horizontal->setRange(m_docSize.width() * m, contentSize().width(), m_origin.x() * m);
    m_vertical->raise();
    m_horizontal->raise();
}

void ReaderZoomScrollView::scrollContentsBy(int, int) {
    // No scroll bar moves the content: the origin is ours.
}

// One point of slack keeps a rounding remainder from counting as overflow: a document 800.5 wide
// in a view of 800 cannot be panned.
bool ReaderZoomScrollView::overflows() const {
    const QSizeF visible = visibleSize();
    return m_docSize.width() > visible.width() + 1 || m_docSize.height() > visible.height() + 1;
}

void ReaderZoomScrollView::scrollBy(QPointF viewDelta) {
    // The content follows the pointer one to one on screen at any zoom.
    setOrigin(m_origin - viewDelta / std::max(m_magnification, 0.01));
}

QPointF ReaderZoomScrollView::toDocument(QPointF viewPos) const {
    return m_origin + viewPos / std::max(m_magnification, 0.01);
}

// The centre is a document point, unlike the viewport position zoomAbout takes. The magnification
// is clamped first because the origin is worked out from the value really in use.
void ReaderZoomScrollView::setZoom(double magnification, QPointF centre) {
    m_magnification = std::clamp(magnification, Z::kMinMagnification, m_maxMagnification);
    setOrigin(Z::centredOrigin(centre, contentSize(), m_magnification, m_docSize));
}

void ReaderZoomScrollView::zoomAbout(double magnification, QPointF viewPos) {
    // The point under the pointer stays under it.
    const QPointF doc = toDocument(viewPos);
    // The document point had to be read before this line, while the old scale still held. With
    // origin 0 at 1x and the pointer at 300, going to 2x gives origin 300 - 150 = 150, and 150 +
    // 300 / 2 is 300 again. Near an edge setOrigin may still shift the point.
    m_magnification = std::clamp(magnification, Z::kMinMagnification, m_maxMagnification);
    setOrigin(doc - viewPos / m_magnification);
}

// Start and end are fixed when the tween begins, and each step is worked out from them, not from
// the step before, so errors do not add up. Sharp renders wait for the last step, since each size
// on the way would need its own.
void ReaderZoomScrollView::animateZoom(double target, QPointF centre, double seconds) {
    const double to = std::clamp(target, Z::kMinMagnification, m_maxMagnification);
    const double from = std::max(m_magnification, 0.01);
    const QPointF start = visibleCentre();
    QPointer<ReaderZoomScrollView> self(this);
    m_tween.start(
        [self, from, to, start, centre](double p) {
            if (!self)
                return;
            const Z::FocusZoom step = Z::tweenStep(from, to, start, centre, p);
            self->setZoom(step.magnification, step.centre);
            if (p >= 1)
                self->renderSharp();
        },
        seconds);
}

void ReaderZoomScrollView::zoomToFocus(bool animated, const ludora::Box& box) {
    if (m_canvases.empty())
        return;
    // The box is measured on the first canvas's page, so in a spread the other pages play no part.
    // The page's crop goes in as well, because the frame shows only the cropped page.
    const ReaderPageCanvas& first = *m_canvases.front();
    const ludora::Box crop = first.page() ? first.page()->crop : ludora::Box::wholePage();
    const Z::FocusZoom zoom = Z::focus(first.frame, crop, box, contentSize(), m_maxMagnification);
    if (animated) {
        animateZoom(zoom.magnification, zoom.centre, kFocusSeconds);
        return;
    }
    m_tween.stop();
    setZoom(zoom.magnification, zoom.centre);
    renderSharp();
}

// Moves by 85% of the visible height, so a strip of what was read stays in view. With 1000 visible
// of 2400, steps from 0 go to 850 and then to 1400, the end. False means there is no room that
// way, with two points of slack at either end.
bool ReaderZoomScrollView::pageStep(int direction) {
    const double visibleH = visibleSize().height();
    const double maxY = m_docSize.height() - visibleH;
    const double y = m_origin.y();
    if (maxY <= 1 || (direction > 0 && y >= maxY - 2) || (direction < 0 && y <= 2))
        return false;
    const double target = std::clamp(y + visibleH * direction * 0.85, 0.0, maxY);
    const double x = m_origin.x();
    QPointer<ReaderZoomScrollView> self(this);
    m_tween.start(
        [self, x, y, target](double p) {
            if (self)
                self->setOrigin(QPointF(x, y + (target - y) * p));
        },
        kStepSeconds);
    return true;
}

// The amount is in screen points, so at 2x a nudge of 40 moves 20 document points. It moves at
// once, without a tween, and returns false when the document fits or the edge is within a point.
bool ReaderZoomScrollView::nudge(double amount) {
    const double maxY = m_docSize.height() - visibleSize().height();
    const double y = m_origin.y();
    if (maxY <= 1 || (amount > 0 && y >= maxY - 1) || (amount < 0 && y <= 1))
        return false;
    setOrigin(QPointF(m_origin.x(), std::clamp(y + amount / std::max(m_magnification, 0.01), 0.0, maxY)));
    return true;
}

// Sharp renders -----------------------------------------------------------

void ReaderZoomScrollView::dropSharpRenders() {
    for (auto& canvas : m_canvases)
        if (!canvas->sharp().isNull())
            canvas->setSharp(QImage());
    viewport()->update();
}

void ReaderZoomScrollView::settleSoon() {
    // Control with the wheel has no end of its own: it settles after a pause.
    QPointer<ReaderZoomScrollView> self(this);
    m_settle = m_model ? m_model->clock().after(kSharpAfterWheelMs,
                                                [self] {
                                                    if (!self)
                                                        return;
                                                    // Cleared first, as smooth() stays false while this
                                                    // is set and the repaint that renderSharp asks for
                                                    // would be unfiltered.
                                                    self->m_settle.reset();
                                                    self->renderSharp();
                                                })
                       : nullptr;
}

void ReaderZoomScrollView::renderSharp() {
    // A new number makes every render still under way out of date, including when this call goes
    // on to drop the sharp pictures and start none.
    const quint64 token = ++m_sharpToken;
    viewport()->update(); // drawn with filtering again
    if (m_magnification <= Z::kSharpAbove) {
        dropSharpRenders();
        return;
    }
    const double scale = devicePixelRatioF();
    for (const auto& canvas : m_canvases) {
        ReaderPage* page = canvas->page();
        if (!page || !page->hasImage())
            continue;
        // The width depends on the canvas, the screen's scale and the zoom. A page whose present
        // picture already serves at that width starts no task.
        const int width = Z::sharpWidth(canvas->frame.width(), scale, m_magnification);
        if (!Z::wantsSharp(page->madeWidth, width))
            continue;
        sharpTask(QPointer<ReaderZoomScrollView>(this), token, canvas->pageRef(), width,
                  ReaderSettings::look(), ReaderSettings::trim());
    }
}

// The arguments are taken by value because the coroutine goes on after the loop that started it
// has ended. The view can be destroyed, zoomed again or given other pages during either wait, so
// self and the token are checked after both before the view is touched.
QCoro::Task<> ReaderZoomScrollView::sharpTask(QPointer<ReaderZoomScrollView> self, quint64 token,
                                              std::shared_ptr<ReaderPage> page, int width, int look,
                                              bool trim) {
    if (!self || !self->m_model || !self->m_model->images())
        co_return;
    QPointer<ImageCache> images(self->m_model->images());
    QString file;
    try {
        const QString address = page->url();
        file = co_await images->file(address);
    } catch (...) {
        co_return; // the page keeps the picture it has
    }
    if (!self || self->m_sharpToken != token)
        co_return;
    const std::optional<PageImages::Result> result = co_await PageImages::load(file, width, look, trim);
    if (!result || !self || self->m_sharpToken != token)
        co_return;
    // Only a canvas that still shows this very page takes it.
    for (auto& canvas : self->m_canvases) {
        if (canvas->pageRef() == page) {
            canvas->setSharp(result->image);
            self->viewport()->update();
        }
    }
}

// Input -------------------------------------------------------------------

bool ReaderZoomScrollView::event(QEvent* event) {
    if (event->type() == prepareAheadEvent()) {
        m_prepareDue = false;
        prepareAhead();
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        // Only marks the pinch as running, which switches filtering off; the zoom itself comes
        // with the gestures that follow.
        case Qt::BeginNativeGesture:
            m_pinching = true;
            return true;
        case Qt::ZoomNativeGesture:
            m_tween.stop();
            m_pinching = true;
            // The gesture's value is a change relative to the present zoom: at 2x a value of 0.1
            // gives 2.2. Its position is global and has to be mapped to the viewport.
            zoomAbout(m_magnification * (1 + gesture->value()),
                      viewport()->mapFromGlobal(gesture->globalPosition()));
            return true;
        case Qt::EndNativeGesture:
            // An end that follows no begin or zoom finds the flag false and starts no render.
            if (std::exchange(m_pinching, false))
                renderSharp();
            return true;
        default:
            break;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ReaderZoomScrollView::wheelEvent(QWheelEvent* event) {
    event->accept();
    ReaderEvents* bundle = events();
    const QPoint angle = event->angleDelta();
    // A touchpad gives pixels, or (on X11) angles that are not whole notches.
    const bool precise = !event->pixelDelta().isNull() || angle.x() % 120 != 0 || angle.y() % 120 != 0;
    // Precise deltas in points, notches in lines.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                          : precise                     ? QPointF(angle) / 8.0
                                                        : QPointF(angle) / 120.0;
    const QPointF scroll = precise ? delta : delta * QApplication::wheelScrollLines() * kWheelLine;
    if (event->modifiers() & Qt::ControlModifier) {
        m_tween.stop();
        zoomAbout(Z::wheelZoom(m_magnification, delta.y(), precise, m_maxMagnification), event->position());
        settleSoon();
        return;
    }
    // Without a turn callback there is nothing to decide between, so the wheel just scrolls.
    if (!bundle || !bundle->turn) {
        m_tween.stop();
        scrollBy(scroll);
        return;
    }
    const qint64 now = m_model ? m_model->clock().monotonicMs() : 0;
    ReaderWheelTurns::Event e;
    e.dx = delta.x();
    e.dy = delta.y();
    e.precise = precise;
    e.momentum = event->phase() == Qt::ScrollMomentum;
    // X11 touchpads send no phases: a pause starts a new gesture.
    e.begins = event->phase() == Qt::ScrollBegin ||
               (event->phase() == Qt::NoScrollPhase && now - m_lastWheelMs > kGesturePauseMs);
    e.nowMs = now;
    // Stored only after the pause has been measured against the previous event; stored earlier,
    // the difference would be zero and no phaseless gesture would ever begin.
    m_lastWheelMs = now;
    const QSizeF visible = visibleSize();
    ReaderWheelTurns::Content c;
    c.overflowsX = m_docSize.width() > visible.width() + 1;
    c.overflowsY = m_docSize.height() > visible.height() + 1;
    c.magnification = m_magnification;
    c.rtl = rtl;
    // The handler weighs the movement against what overflows and picks scrolling or turning. For
    // any other result the event is used up and nothing moves.
    const ReaderWheelTurns::Result r = m_wheel.handle(e, c);
    if (r.action == ReaderWheelTurns::Action::scroll) {
        m_tween.stop();
        scrollBy(scroll);
    } else if (r.action == ReaderWheelTurns::Action::turn) {
        bundle->turn(r.direction);
    }
}

// Finds the page under a viewport position and gives the place within it in document points from
// the frame's corner. Between or beside the pages there is no hit.
std::optional<ReaderDocumentView::Hit> ReaderZoomScrollView::hitAt(QPointF pos) const {
    const QPointF doc = toDocument(pos);
    for (const auto& canvas : m_canvases)
        if (canvas->page() && canvas->frame.contains(doc))
            return ReaderDocumentView::Hit{canvas.get(), doc - canvas->frame.topLeft()};
    return std::nullopt;
}

// Painting ----------------------------------------------------------------

QRectF ReaderZoomScrollView::deviceTarget(const QRectF& frame, double dpr) const {
    const double k = m_magnification * dpr;
    // The edges are rounded, not the size, so frames that share an edge meet on the same pixel. At
    // a scale of 1, frames from 0 to 100.5 and from 100.5 to 201 both get 101 as the shared edge,
    // with no gap or overlap; rounding widths separately could leave either.
    const double left = std::round((frame.left() - m_origin.x()) * k);
    const double top = std::round((frame.top() - m_origin.y()) * k);
    const double right = std::round((frame.right() - m_origin.x()) * k);
    const double bottom = std::round((frame.bottom() - m_origin.y()) * k);
    return {left, top, right - left, bottom - top};
}

void ReaderZoomScrollView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const double dpr = viewport()->devicePixelRatioF();
    // Device pixels, so a picture at its canvas's device size is a plain copy.
    painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const QRectF dirty(QRectF(event->rect()).topLeft() * dpr, QRectF(event->rect()).size() * dpr);
    // The stage is filled only where asked: a turn asks for its pages and
    // a thin strip elsewhere, not for the box around both.
    QRegion background;
    for (const QRect& r : event->region())
        background += QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect();
    const bool filtered = smooth();
    painter.setClipRect(dirty);
    for (auto& canvas : m_canvases) {
        const QRectF target = deviceTarget(canvas->frame, dpr);
        if (!target.intersects(dirty))
            continue;
        canvas->paint(painter, target, dpr, filtered);
        // What the pages cover is taken out of the region, and the rest is filled below. Between
        // them they must cover everything asked for, because the viewport is declared opaque and
        // Qt clears nothing beforehand.
        background -= target.toAlignedRect();
    }
    const QColor fill = ReaderColors::stageBackground(m_model ? m_model->background() : 0);
    for (const QRect& r : background)
        painter.fillRect(r, fill);
    // What is on screen now, for the next repaint of the pages alone. A
    // region painted in part still holds the pages left outside it.
    m_painted = paintedNow();
}

void ReaderZoomScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // With an unchanged size the frames still hold, and only the scrollers need placing again.
    if (contentSize() != m_lastSize)
        layoutPages();
    else
        syncScrollers();
}

} // namespace ludora
