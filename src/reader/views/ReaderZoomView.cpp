/*
 * Draws a set of pages through a zoom held as two values: a magnification and the document point
 * at the top-left corner of the viewport. Input arrives through apply, which binds page slots and
 * lays them out. Wheel, pinch, drag, tweens and scroll bars then change the zoom or the origin,
 * and these changes pass through setOrigin, which clamps, updates the scroll bars and repaints.
 * Once a zoom ends, renderSharp starts background decodes at the size shown, and a counter lets
 * late results be recognised and dropped.
 */
#include "reader/views/ReaderZoomView.h"

#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace ludora {

namespace Z = ReaderZoomLayout;

namespace {
constexpr double kWheelStep = 20;          // points per wheel line
constexpr qint64 kGesturePauseMs = 200;    // a pause this long starts a new trackpad gesture
constexpr qint64 kSharpAfterWheelMs = 200; // Control with the wheel has no end event
constexpr double kDoubleClickZoom = 2;
constexpr double kZoomSeconds = 0.24;
constexpr double kFocusSeconds = 0.28;
} // namespace

ReaderZoomView::ReaderZoomView(ReaderModel& model, Role role, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(&model), m_role(role), m_tween(model.clock()) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent draws the pages and nothing else, so whatever lies behind the view shows around
    // them.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events arrive only while a button is held, and mouseMoveEvent could
    // not report plain pointer movement as activity.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    m_maxMagnification = role == Role::panel ? Z::kPanelMax : Z::kPagedMax;
    ReaderPointer::Hooks hooks;
    hooks.hit = [this](QPointF pos) { return hitAt(pos); };
    hooks.events = [this] { return events(); };
    hooks.canPan = [this] { return overflows(); };
    hooks.pan = [this](QPointF delta) { scrollBy(delta); };
    hooks.zoomToggle = [this](QPointF pos) {
        // The margin above 1 lets a zoom that is barely off count as unzoomed: at 1.04 a toggle
        // goes in to 2x, at 1.5 it goes back to 1x.
        if (m_magnification > 1.05)
            animateZoom(1, QPointF(m_document.width() / 2, m_document.height() / 2), kZoomSeconds);
        else
            animateZoom(kDoubleClickZoom, toDocument(pos), kZoomSeconds);
    };
    m_pointer = std::make_unique<ReaderPointer>(model.clock(), *viewport(), std::move(hooks));
    // A view in the panel role does not register itself as the model's zoom view, here or in
    // apply.
    if (role == Role::paged)
        model.setZoomView(this, this);
}

ReaderZoomView::~ReaderZoomView() = default;

// Returns null when there is no model, so callers test the bundle before using it.
ReaderEvents* ReaderZoomView::events() const {
    if (!m_model)
        return nullptr;
    return m_role == Role::panel ? &m_model->panelEvents() : &m_model->pagedEvents();
}

QSizeF ReaderZoomView::contentSize() const {
    return QSizeF(viewport()->size());
}

// Pages are taken from the input only when the key changes; with an unchanged key the slots stay
// as they are, and only fit, direction and focus are updated.
void ReaderZoomView::apply(const Inputs& in) {
    if (m_model && m_role == Role::paged && m_model->zoomView() != this)
        m_model->setZoomView(this, this);
    m_maxMagnification = m_role == Role::panel ? Z::kPanelMax : Z::kPagedMax;
    const bool newSet = in.key != m_key;
    bool layoutChange = newSet;
    if (newSet) {
        m_key = in.key;
        setPages(in.pages);
        // Stopped before the layout below, because layoutPages leaves the focus alone while a
        // tween runs and the old tween would go on moving the new pages.
        m_tween.stop();
        m_magnification = 1;
    } else {
        layoutChange = in.fit != m_fit || in.rtl != m_rtl;
    }
    m_fit = in.fit;
    m_rtl = in.rtl;
    m_focus = in.focus;
    if (layoutChange) {
        // A set with a focus gets its origin from zoomToFocus instead of the reading start.
        if (newSet && !m_focus)
            m_needsStart = true;
        layoutPages();
    }
    // Comes after the layout because zoomToFocus reads the first slot's frame. The move is
    // animated only from one focus to another within the same set; a new set or a first focus
    // jumps straight there.
    if (in.focusKey != m_focusKey) {
        const bool hadKey = !m_focusKey.isEmpty();
        m_focusKey = in.focusKey;
        if (m_focus)
            zoomToFocus(!newSet && hadKey, *m_focus);
    }
}

void ReaderZoomView::setPages(const QList<std::shared_ptr<ReaderPage>>& pages) {
    ++m_sharpToken; // renders for the old pages are dropped
    m_slots.clear();
    for (const auto& page : pages) {
        auto slot = std::make_unique<ReaderPageSlot>();
        // Pages are shared and can outlive this view, so the callback holds a guarded pointer and
        // does nothing once the view is gone.
        QPointer<ReaderZoomView> self(this);
        slot->bind(page, [self] {
            if (self)
                self->pagesChanged();
        });
        m_slots.push_back(std::move(slot));
    }
    viewport()->update();
}

// Gives one entry per slot, even for a slot without a page, so that indexes match the frames
// layoutPages hands back to the slots.
QList<double> ReaderZoomView::aspects() const {
    QList<double> list;
    for (const auto& slot : m_slots)
        list.append(slot->page() ? slot->page()->aspect() : Z::kUnknownAspect);
    return list;
}

void ReaderZoomView::pagesChanged() {
    // A page's picture or status repaints; only a new shape lays out again.
    if (aspects() != m_lastAspects)
        layoutPages();
    viewport()->update();
}

void ReaderZoomView::layoutPages() {
    const QSizeF content = contentSize();
    // A view without a real size yet is not laid out. m_needsStart stays set, so the start
    // position is still applied at the first usable size.
    if (content.width() <= 1 || content.height() <= 1)
        return;
    ++m_layouts;
    // Size and shapes are recorded before anything below can resize the viewport, since
    // resizeEvent and pagesChanged compare against them to decide on another layout.
    m_lastSize = content;
    m_lastAspects = aspects();
    const Z::Spread spread = Z::place(content, m_lastAspects, m_fit, m_rtl);
    m_document = spread.document;
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i]->frame = spread.frames.value(qsizetype(i));
    // A running tween is left to finish; its next step clamps against the new document size
    // anyway.
    if (m_focus && !m_tween.running() && !m_slots.empty())
        zoomToFocus(false, *m_focus);
    // Runs once per new set. Later layouts keep the current origin, which setOrigin only pulls
    // back into range.
    if (m_needsStart) {
        m_needsStart = false;
        m_origin = Z::startOrigin(m_document, content / m_magnification, m_rtl);
    }
    setOrigin(m_origin);
}

void ReaderZoomView::setOrigin(QPointF origin) {
    // The visible part of the document shrinks as the zoom grows: a viewport 800 wide shows 400
    // units at 2x. The lower bound of 0.01 keeps the division away from zero.
    m_origin = Z::constrain(origin, m_document, contentSize() / std::max(m_magnification, 0.01));
    syncScrollBars();
    viewport()->update();
}

void ReaderZoomView::syncScrollBars() {
    // Setting a bar calls scrollContentsBy, which would write the rounded value back into the
    // origin. At 1.5x an origin of 10.3 becomes bar value 15, which reads back as 10.
    m_syncing = true;
    const QSizeF content = contentSize();
    const double m = m_magnification;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Bars count zoomed view points, not document units: a document 600 wide at 1.5x takes 900, so
    // a viewport of 800 gives a range of 0 to 100.
    h->setRange(0, int(std::max(0.0, std::ceil(m_document.width() * m - content.width()))));
    v->setRange(0, int(std::max(0.0, std::ceil(m_document.height() * m - content.height()))));
    h->setPageStep(std::max(1, int(content.width())));
    v->setPageStep(std::max(1, int(content.height())));
    h->setValue(int(std::lround(m_origin.x() * m)));
    v->setValue(int(std::lround(m_origin.y() * m)));
    m_syncing = false;
}

void ReaderZoomView::scrollContentsBy(int, int) {
    if (m_syncing)
        return;
    const double m = m_magnification;
    // Reached when the user moves a bar. Values are turned back into document units, so 300 at 2x
    // is 150.
    setOrigin(QPointF(horizontalScrollBar()->value() / m, verticalScrollBar()->value() / m));
}

bool ReaderZoomView::overflows() const {
    const QSizeF visible = contentSize() / std::max(m_magnification, 0.01);
    // One unit of slack keeps a rounding difference from counting as overflow.
    return m_document.width() > visible.width() + 1 || m_document.height() > visible.height() + 1;
}

void ReaderZoomView::scrollBy(QPointF viewDelta) {
    // The content follows the pointer one to one on screen at any zoom.
    setOrigin(m_origin - viewDelta / std::max(m_magnification, 0.01));
}

QPointF ReaderZoomView::toDocument(QPointF viewPos) const {
    // The inverse of the mapping in paintEvent: with the origin at 50 and a zoom of 2x, view
    // position 100 is document position 100.
    return m_origin + viewPos / std::max(m_magnification, 0.01);
}

void ReaderZoomView::setZoom(double magnification, QPointF centre) {
    // Clamped first, because the centred origin depends on the magnification that is really used.
    m_magnification = std::clamp(magnification, Z::kMinMagnification, m_maxMagnification);
    m_origin = Z::centredOrigin(centre, contentSize(), m_magnification, m_document);
    setOrigin(m_origin);
}

void ReaderZoomView::animateZoom(double target, QPointF centre, double seconds) {
    const double to = std::clamp(target, Z::kMinMagnification, m_maxMagnification);
    const double from = std::max(m_magnification, 0.01);
    // The document point now in the middle of the viewport: origin 100, width 800 and 2x give 100
    // + 800 / 2 / 2 = 300.
    const QPointF start = m_origin + QPointF(contentSize().width(), contentSize().height()) / from / 2;
    QPointer<ReaderZoomView> self(this);
    m_tween.start(
        [self, from, to, start, centre](double p) {
            if (!self)
                return;
            const Z::FocusZoom step = Z::tweenStep(from, to, start, centre, p);
            // Intermediate steps only move the picture; decoding waits for the last one, so a zoom
            // starts a single round of renders.
            self->setZoom(step.magnification, step.centre);
            if (p >= 1)
                self->renderSharp();
        },
        seconds);
}

void ReaderZoomView::zoomToFocus(bool animated, const ludora::Box& focus) {
    if (m_slots.empty())
        return;
    // The focus box is placed through the first page's frame and crop, so in a spread the focus
    // lies on the first page.
    const ReaderPageSlot& first = *m_slots.front();
    const ludora::Box crop = first.page() ? first.page()->crop : Box::wholePage();
    const Z::FocusZoom zoom = Z::focus(first.frame, crop, focus, contentSize(), m_maxMagnification);
    if (animated) {
        animateZoom(zoom.magnification, zoom.centre, kFocusSeconds);
        return;
    }
    // A tween still running would overwrite this position at its next step.
    m_tween.stop();
    setZoom(zoom.magnification, zoom.centre);
    renderSharp();
}

bool ReaderZoomView::pageStep(int direction) {
    const double visibleH = contentSize().height() / std::max(m_magnification, 0.01);
    const double maxY = m_document.height() - visibleH;
    const double y = m_origin.y();
    // Returns false when nothing overflows or the edge in that direction is within 2 units, and
    // then leaves the view where it is.
    if (maxY <= 1 || (direction > 0 && y >= maxY - 2) || (direction < 0 && y <= 2))
        return false;
    // A step covers 85% of the visible height, so some of the old view stays in sight. With 400
    // visible of 2000 and y at 100, a step down goes to 440; the furthest target is 1600.
    const double target = std::clamp(y + visibleH * direction * 0.85, 0.0, maxY);
    const double x = m_origin.x();
    QPointer<ReaderZoomView> self(this);
    m_tween.start(
        [self, x, y, target](double p) {
            if (self)
                self->setOrigin(QPointF(x, y + (target - y) * p));
        },
        0.2);
    return true;
}

bool ReaderZoomView::nudge(double amount) {
    const double visibleH = contentSize().height() / std::max(m_magnification, 0.01);
    const double maxY = m_document.height() - visibleH;
    const double y = m_origin.y();
    if (maxY <= 1 || (amount > 0 && y >= maxY - 1) || (amount < 0 && y <= 1))
        return false;
    // The amount is in view points, so 60 at 2x moves the document by 30 units.
    setOrigin(QPointF(m_origin.x(), std::clamp(y + amount / std::max(m_magnification, 0.01), 0.0, maxY)));
    return true;
}

void ReaderZoomView::dropSharpRenders() {
    for (auto& slot : m_slots)
        slot->setSharp(QImage());
    viewport()->update();
}

void ReaderZoomView::renderSharp() {
    // Advancing the counter makes every earlier sharpTask give up at its next check, even when
    // this call only drops renders.
    const quint64 token = ++m_sharpToken;
    m_sharpSoon.reset();
    if (m_magnification <= Z::kSharpAbove) {
        dropSharpRenders();
        return;
    }
    const double scale = devicePixelRatioF();
    for (const auto& slot : m_slots) {
        ReaderPage* page = slot->page();
        if (!page || !page->hasImage())
            continue;
        const int width = Z::sharpWidth(slot->frame.width(), scale, m_magnification);
        if (!Z::wantsSharp(page->madeWidth, width))
            continue;
        sharpTask(QPointer<ReaderZoomView>(this), token, slot->pageRef(), width, ReaderSettings::look(),
                  ReaderSettings::trim());
    }
}

// Nobody waits for the returned task. Arguments are taken by value because they must survive each
// suspension, and the view and token are tested again after each wait, since the view may be gone
// or the zoom changed by then.
QCoro::Task<> ReaderZoomView::sharpTask(QPointer<ReaderZoomView> self, quint64 token,
                                        std::shared_ptr<ReaderPage> page, int width, int look, bool trim) {
    if (!self || !self->m_model || !self->m_model->images())
        co_return;
    QPointer<ImageCache> images(self->m_model->images());
    QString file;
    try {
        file = co_await images->file(page->url());
    } catch (...) {
        co_return; // the page keeps the picture it has
    }
    if (!self || self->m_sharpToken != token)
        co_return;
    const std::optional<PageImages::Result> result = co_await PageImages::load(file, width, look, trim);
    if (!result || !self || self->m_sharpToken != token)
        co_return;
    // The slot must still show the very page this render was made for.
    for (auto& slot : self->m_slots) {
        if (slot->pageRef() == page) {
            slot->setSharp(result->image);
            self->viewport()->update();
        }
    }
}

bool ReaderZoomView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const QPointF at = viewport()->mapFromGlobal(gesture->globalPosition());
            const QPointF doc = toDocument(at);
            m_tween.stop();
            // The gesture value is a relative change: 0.1 at 2x gives 2.2x.
            m_magnification =
                std::clamp(m_magnification * (1 + gesture->value()), Z::kMinMagnification, m_maxMagnification);
            // Keeps the document point under the fingers in place: from origin 0 at 1x, pinching
            // to 2x at position 200 puts the origin at 200 - 200 / 2 = 100. Near an edge the clamp
            // wins and the point shifts.
            setOrigin(doc - at / m_magnification);
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            renderSharp();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ReaderZoomView::wheelEvent(QWheelEvent* event) {
    event->accept();
    ReaderEvents* bundle = events();
    if (bundle && bundle->activity)
        bundle->activity();
    const QPoint angle = event->angleDelta();
    // A notched wheel reports whole multiples of 120. A pixel delta or any other angle is treated
    // as a trackpad.
    const bool precise = !event->pixelDelta().isNull() || angle.x() % 120 != 0 || angle.y() % 120 != 0;
    // Notches count as lines; a trackpad's deltas are points.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                          : precise                     ? QPointF(angle) / 8.0
                                                        : QPointF(angle) / 120.0;
    // One notch with 3 lines per notch scrolls 1 * 3 * 20 = 60 points, while a trackpad angle of
    // 40 scrolls 5.
    const QPointF scroll = precise ? delta : delta * QApplication::wheelScrollLines() * kWheelStep;
    if (event->modifiers() & Qt::ControlModifier) {
        const QPointF at = event->position();
        const QPointF doc = toDocument(at);
        m_tween.stop();
        m_magnification = Z::wheelZoom(m_magnification, delta.y(), precise, m_maxMagnification);
        setOrigin(doc - at / m_magnification);
        QPointer<ReaderZoomView> self(this);
        // Each zoom step puts a fresh timer in m_sharpSoon. Without a model there is no clock, and
        // so no delayed render.
        m_sharpSoon = m_model ? m_model->clock().after(kSharpAfterWheelMs,
                                                       [self] {
                                                           if (self)
                                                               self->renderSharp();
                                                       })
                              : nullptr;
        return;
    }
    // With no turn handler the wheel only scrolls, and no gesture is tracked.
    if (!bundle || !bundle->turn) {
        scrollBy(scroll);
        return;
    }
    const qint64 now = m_model ? m_model->clock().monotonicMs() : 0;
    ReaderWheelTurns::Event e;
    e.dx = delta.x();
    e.dy = delta.y();
    e.precise = precise;
    e.momentum = event->phase() == Qt::ScrollMomentum;
    // Devices that report no phases are split into gestures by time: after an event at 1000 ms,
    // one at 1150 continues the gesture and one at 1400 begins a new one.
    e.begins = event->phase() == Qt::ScrollBegin ||
               (event->phase() == Qt::NoScrollPhase && now - m_lastGestureMs > kGesturePauseMs);
    m_lastGestureMs = now;
    const QSizeF visible = contentSize() / std::max(m_magnification, 0.01);
    ReaderWheelTurns::Content c;
    // The axes are passed separately, unlike in overflows, which joins them into one answer.
    c.overflowsX = m_document.width() > visible.width() + 1;
    c.overflowsY = m_document.height() > visible.height() + 1;
    c.magnification = m_magnification;
    c.rtl = m_rtl;
    const ReaderWheelTurns::Result r = m_wheel.handle(e, c);
    if (r.action == ReaderWheelTurns::Action::scroll)
        scrollBy(scroll);
    else if (r.action == ReaderWheelTurns::Action::turn)
        bundle->turn(r.direction);
}

void ReaderZoomView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const double dpr = viewport()->devicePixelRatioF();
    const double m = m_magnification;
    // Drawing quality gives way to speed while a tween moves the view.
    const bool smooth = !m_tween.running();
    const QRectF visible(QPointF(0, 0), contentSize());
    // Rounds to whole device pixels: at a ratio of 2, 10.3 becomes 10.5. Corners are rounded
    // rather than sizes, so two frames that share an edge still meet exactly.
    auto snap = [dpr](double v) { return std::round(v * dpr) / dpr; };
    for (auto& slot : m_slots) {
        const QRectF f = slot->frame;
        const QPointF tl = (f.topLeft() - m_origin) * m;
        const QPointF br = (f.bottomRight() - m_origin) * m;
        const QRectF target(QPointF(snap(tl.x()), snap(tl.y())), QPointF(snap(br.x()), snap(br.y())));
        if (!target.intersects(visible))
            continue;
        painter.save();
        painter.setClipRect(visible);
        slot->paint(painter, target, dpr, smooth);
        painter.restore();
    }
}

void ReaderZoomView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A resize that leaves the viewport at the size last laid out needs no new layout.
    if (contentSize() != m_lastSize)
        layoutPages();
}

std::optional<ReaderPointer::Hit> ReaderZoomView::hitAt(QPointF pos) const {
    const QPointF doc = toDocument(pos);
    for (const auto& slot : m_slots)
        if (slot->page() && slot->frame.contains(doc))
            return ReaderPointer::Hit{slot.get(), doc - slot->frame.topLeft()};
    return std::nullopt;
}

void ReaderZoomView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pointer->press(event->position(), event->scenePosition(), false);
}

// Qt sends this event in place of the second press, so it goes through the same press path with
// the double-click flag set.
void ReaderZoomView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pointer->press(event->position(), event->scenePosition(), true);
}

void ReaderZoomView::mouseMoveEvent(QMouseEvent* event) {
    // Any movement counts as activity, but only a move with the left button held reaches the
    // pointer as a drag.
    if (m_model)
        m_model->noteActivity();
    if (event->buttons() & Qt::LeftButton)
        m_pointer->move(event->scenePosition());
}

void ReaderZoomView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pointer->release(event->position(), viewport()->size());
}

void ReaderZoomView::contextMenuEvent(QContextMenuEvent* event) {
    m_pointer->contextMenu(event->pos());
}

} // namespace ludora
