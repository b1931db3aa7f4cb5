#include "reader/views/ReaderColumnView.h"

#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderScroller.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace ludora {

namespace {
constexpr double kWheelLine = 20; // points per line of a wheel notch
constexpr double kScrollSeconds = 0.24;
} // namespace

ReaderColumnView::ReaderColumnView(ReaderModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(&model), m_tween(model.clock()),
      m_scroller(new ReaderScroller(Qt::Vertical, this)) {
    setFrameShape(QFrame::NoFrame);
    // The reader's keys are the screen's; the pages never take the focus.
    setFocusPolicy(Qt::NoFocus);
    // The offset lives here, not in a scroll bar of whole points; the thin
    // scroller over the pages shows it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport covers the whole area and paints every pixel of it, so
    // nothing under the view is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    m_scroller->moved = [this](double y) { scrollToOffset(y, false); };
    ReaderDocumentView::Hooks hooks;
    hooks.hit = [this](QPointF pos) { return hitAt(pos); };
    hooks.events = [this] { return events(); };
    // The column never pans: a drag over it is a click.
    m_document = std::make_unique<ReaderDocumentView>(model.clock(), *viewport(), std::move(hooks));
    installPaintedItemsAccessibility();
    setAccessibleName(QStringLiteral("Pages"));
}

ReaderColumnView::~ReaderColumnView() = default;

ReaderEvents* ReaderColumnView::events() const {
    return m_model ? m_events : nullptr;
}

double ReaderColumnView::viewWidth() const {
    return viewport()->width();
}

double ReaderColumnView::visibleHeight() const {
    return viewport()->height();
}

double ReaderColumnView::documentHeight() const {
    return std::max(m_layout.total(), visibleHeight());
}

QSet<int> ReaderColumnView::livePages() const {
    QSet<int> live;
    for (const auto& [index, canvas] : m_live)
        live.insert(index);
    return live;
}

int ReaderColumnView::pageTotal() const {
    return m_model ? int(m_model->pages().size()) : 0;
}

QList<int> ReaderColumnView::pagesOnScreen() const {
    QList<int> shown;
    const double bottom = m_top + visibleHeight();
    for (const auto& [index, canvas] : m_live)
        if (canvas->page() && canvas->frame.bottom() > m_top && canvas->frame.top() < bottom)
            shown.append(index);
    return shown;
}

ReaderPage* ReaderColumnView::pageOnScreen(int index) const {
    const ReaderPageCanvas* canvas = canvasAt(index);
    return canvas ? canvas->page() : nullptr;
}

QRect ReaderColumnView::pageViewportRect(int index) const {
    const ReaderPageCanvas* canvas = canvasAt(index);
    return canvas ? canvas->frame.translated(0, -m_top).toAlignedRect() : QRect();
}

void ReaderColumnView::retryPage(int index) {
    ReaderEvents* bundle = events();
    if (ReaderPage* page = pageOnScreen(index); page && bundle && bundle->retry)
        bundle->retry(*page);
}

const ReaderPageCanvas* ReaderColumnView::canvasAt(int index) const {
    const auto it = m_live.find(index);
    return it == m_live.end() ? nullptr : it->second.get();
}

void ReaderColumnView::relayout() {
    const double W = viewWidth();
    if (!m_model || W <= 1)
        return;
    ++m_relayouts;
    m_lastWidth = W;
    QList<double> aspects;
    const auto& pages = m_model->pages();
    aspects.reserve(pages.size());
    for (const auto& page : pages)
        aspects.append(page->known() ? page->aspect() : m_model->estimate());
    // The first layout keeps no anchor: the model places the reading position.
    double top = 0;
    if (m_ready && m_layout.count() > 0)
        top = m_layout.relayout(m_model->columnWidth(W), aspects, m_top);
    else
        m_layout.layout(m_model->columnWidth(W), aspects);
    m_adjusting = true;
    for (auto& [index, canvas] : m_live)
        place(index, *canvas);
    m_top = m_layout.clampTop(top, visibleHeight());
    m_adjusting = false;
    syncScroller();
    viewport()->update();
    m_model->columnScrolled(true);
    m_ready = true;
    // A position asked for before now (or while the model was taking a
    // new issue in) is only placed once the pages have places.
    if (m_model->pendingJump())
        m_model->columnMetrics();
    tile();
}

void ReaderColumnView::scrollToOffset(double y, bool animated) {
    m_tween.stop();
    const double target = m_layout.clampTop(y, visibleHeight());
    if (animated && std::abs(target - m_top) > 1) {
        const double from = m_top;
        QPointer<ReaderColumnView> self(this);
        m_tween.start(
            [self, from, target](double p) {
                if (self)
                    self->setTop(from + p * (target - from));
            },
            kScrollSeconds);
        return;
    }
    setTop(target);
}

void ReaderColumnView::setTop(double y) {
    const double top = m_layout.clampTop(y, visibleHeight());
    if (top != m_top) {
        m_top = top;
        syncScroller();
        // Beside the column nothing moves: only the column is painted again.
        const int left = int(std::floor(columnX()));
        const int right = int(std::ceil(columnX() + m_layout.width()));
        viewport()->update(QRect(left, 0, right - left, viewport()->height()));
    }
    tile();
    if (m_model)
        m_model->columnScrolled(m_adjusting);
}

void ReaderColumnView::syncScroller() {
    m_scroller->setGeometry(width() - ReaderScroller::kThickness, 0, ReaderScroller::kThickness, height());
    m_scroller->setRange(documentHeight(), visibleHeight(), m_top);
    m_scroller->raise();
}

void ReaderColumnView::scrollContentsBy(int, int) {
    // No scroll bar moves the content: the offset is ours.
}

double ReaderColumnView::columnX() const {
    return std::floor((viewWidth() - m_layout.width()) / 2);
}

void ReaderColumnView::place(int index, ReaderPageCanvas& canvas) const {
    canvas.frame = QRectF(columnX(), m_layout.topOf(index), m_layout.width(), m_layout.heightOf(index));
}

void ReaderColumnView::tile() {
    if (!m_model || m_layout.count() == 0)
        return;
    const ReaderColumnLayout::Range range = m_layout.wanted(m_top, visibleHeight());
    bool recycled = false;
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (it->first >= range.first && it->first <= range.last) {
            ++it;
            continue;
        }
        it->second->setPage(nullptr, {});
        m_spare.push_back(std::move(it->second));
        it = m_live.erase(it);
        recycled = true;
    }
    QList<int> placed;
    const auto& pages = m_model->pages();
    for (int i = range.first; i <= range.last && i < pages.size(); ++i) {
        if (m_live.count(i))
            continue;
        std::unique_ptr<ReaderPageCanvas> canvas;
        if (!m_spare.empty()) {
            canvas = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            canvas = std::make_unique<ReaderPageCanvas>();
        }
        place(i, *canvas);
        QPointer<ReaderColumnView> self(this);
        const ReaderPageCanvas* raw = canvas.get();
        canvas->setPage(pages[i], [self, raw] {
            // Only the canvas's own rectangle is painted again.
            if (self)
                self->viewport()->update(
                    raw->frame.translated(0, -self->m_top).toAlignedRect().adjusted(-1, -1, 1, 1));
        });
        m_live.emplace(i, std::move(canvas));
        placed.append(i);
    }
    if (!placed.isEmpty() || recycled)
        announceItemsChanged(this);
    if (!placed.isEmpty()) {
        viewport()->update();
        m_model->requestPages(placed);
    }
}

void ReaderColumnView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const double dpr = viewport()->devicePixelRatioF();
    // Painted in device pixels, so a picture at the canvas's device size is
    // a plain copy and each page edge falls on a whole pixel.
    painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const double shift = std::round(m_top * dpr);
    const QColor background = ReaderColors::stageBackground(m_model ? m_model->background() : 0);
    const double x0 = std::round(columnX() * dpr);
    const double x1 = std::round((columnX() + m_layout.width()) * dpr);
    const double W = viewport()->width() * dpr;
    const double H = viewport()->height() * dpr;
    const double end = std::round(m_layout.total() * dpr) - shift;
    // Rectangle by rectangle: the column and the scroller's thumb are dirty
    // while it scrolls, the margin between them is not.
    for (const QRect& rect : event->region()) {
        const QRectF dirty(QRectF(rect).topLeft() * dpr, QRectF(rect).size() * dpr);
        painter.setClipRect(dirty);
        // Beside and below the pages, the stage's own background.
        if (x0 > 0)
            painter.fillRect(QRectF(0, 0, x0, H).intersected(dirty), background);
        if (x1 < W)
            painter.fillRect(QRectF(x1, 0, W - x1, H).intersected(dirty), background);
        if (end < H)
            painter.fillRect(
                QRectF(x0, std::max(0.0, end), x1 - x0, H - std::max(0.0, end)).intersected(dirty),
                background);
        for (auto& [index, canvas] : m_live) {
            const QRectF f = canvas->frame;
            const double top = std::round(f.top() * dpr) - shift;
            const double bottom = std::round(f.bottom() * dpr) - shift;
            const QRectF target(std::round(f.left() * dpr), top,
                                std::round(f.right() * dpr) - std::round(f.left() * dpr), bottom - top);
            if (target.intersects(dirty))
                canvas->paint(painter, target, dpr, true);
        }
    }
}

void ReaderColumnView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (std::abs(viewWidth() - m_lastWidth) > 0.5) {
        relayout();
        return;
    }
    // A new height alone keeps the top where it is.
    m_top = m_layout.clampTop(m_top, visibleHeight());
    syncScroller();
    tile();
    if (m_model)
        m_model->columnScrolled(false);
}

void ReaderColumnView::wheelEvent(QWheelEvent* event) {
    // An animated scroll ends where it is, then the wheel scrolls.
    m_tween.stop();
    double dy = 0;
    if (!event->pixelDelta().isNull())
        dy = event->pixelDelta().y();
    else
        dy = event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * kWheelLine;
    if (dy != 0)
        setTop(m_top - dy);
    event->accept();
}

std::optional<ReaderDocumentView::Hit> ReaderColumnView::hitAt(QPointF pos) const {
    const QPointF doc(pos.x(), pos.y() + m_top);
    for (const auto& [index, canvas] : m_live)
        if (canvas->page() && canvas->frame.contains(doc))
            return ReaderDocumentView::Hit{canvas.get(), doc - canvas->frame.topLeft()};
    return std::nullopt;
}

} // namespace ludora
