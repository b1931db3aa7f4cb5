#include "reader/views/ReaderColumnView.h"

#include "reader/model/ReaderModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace ludora {

namespace {
constexpr double kWheelStep = 20; // points per wheel line
} // namespace

ReaderColumnView::ReaderColumnView(ReaderModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(&model), m_tween(model.clock()) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    QPointer<ReaderModel> weak(&model);
    ReaderPointer::Hooks hooks;
    hooks.hit = [this](QPointF pos) { return hitAt(pos); };
    hooks.events = [weak]() -> ReaderEvents* { return weak ? &weak->columnEvents() : nullptr; };
    // The column does not pan: a drag over it clicks.
    m_pointer = std::make_unique<ReaderPointer>(model.clock(), *viewport(), std::move(hooks));
    model.setColumn(this, this);
}

ReaderColumnView::~ReaderColumnView() = default;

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
    for (const auto& [index, slot] : m_live)
        live.insert(index);
    return live;
}

void ReaderColumnView::setLayoutKey(const QString& key) {
    if (key == m_layoutKey)
        return;
    m_layoutKey = key;
    relayout();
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
    const double colWidth = m_model->columnWidth(W);
    m_adjusting = true;
    // The first layout keeps no anchor: the model places the reading position.
    const double top = m_ready ? m_layout.relayout(colWidth, aspects, m_top) : 0;
    if (!m_ready)
        m_layout.layout(colWidth, aspects);
    for (auto& [index, slot] : m_live)
        place(index, *slot);
    m_top = m_layout.clampTop(top, visibleHeight());
    syncScrollBar();
    m_adjusting = false;
    m_model->columnScrolled(true);
    if (!m_ready) {
        m_ready = true;
        m_model->columnMetrics();
    }
    tile();
    viewport()->update();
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
            0.24);
        return;
    }
    setTop(target);
}

void ReaderColumnView::setTop(double y) {
    m_top = m_layout.clampTop(y, visibleHeight());
    syncScrollBar();
    tile();
    viewport()->update();
    if (m_model)
        m_model->columnScrolled(m_adjusting);
}

void ReaderColumnView::syncScrollBar() {
    m_syncing = true;
    QScrollBar* bar = verticalScrollBar();
    const int max = int(std::ceil(std::max(0.0, m_layout.total() - visibleHeight())));
    bar->setRange(0, max);
    bar->setPageStep(std::max(1, int(visibleHeight())));
    bar->setSingleStep(int(kWheelStep));
    bar->setValue(int(std::lround(m_top)));
    m_syncing = false;
}

void ReaderColumnView::scrollContentsBy(int, int) {
    // The scroll bar mirrors the offset; only a drag of the bar itself moves it.
    if (m_syncing)
        return;
    const int value = verticalScrollBar()->value();
    if (value != int(std::lround(m_top))) {
        m_tween.stop();
        setTop(value);
    }
}

double ReaderColumnView::columnX() const {
    return std::floor((viewWidth() - m_layout.width()) / 2);
}

void ReaderColumnView::place(int index, ReaderPageSlot& slot) const {
    slot.frame = QRectF(columnX(), m_layout.topOf(index), m_layout.width(), m_layout.heightOf(index));
}

void ReaderColumnView::tile() {
    if (!m_model || m_layout.count() == 0)
        return;
    const ReaderColumnLayout::Range range = m_layout.wanted(m_top, visibleHeight());
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (it->first >= range.first && it->first <= range.last) {
            ++it;
            continue;
        }
        it->second->bind(nullptr, {});
        m_spare.push_back(std::move(it->second));
        it = m_live.erase(it);
    }
    QList<int> placed;
    const auto& pages = m_model->pages();
    for (int i = range.first; i <= range.last && i < pages.size(); ++i) {
        if (m_live.count(i))
            continue;
        std::unique_ptr<ReaderPageSlot> slot;
        if (!m_spare.empty()) {
            slot = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            slot = std::make_unique<ReaderPageSlot>();
        }
        place(i, *slot);
        QPointer<QWidget> view(viewport());
        slot->bind(pages[i], [view] {
            if (view)
                view->update();
        });
        m_live.emplace(i, std::move(slot));
        placed.append(i);
    }
    if (!placed.isEmpty())
        m_model->requestPages(placed);
}

void ReaderColumnView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const double dpr = viewport()->devicePixelRatioF();
    // The offset is fractional; each page lands on a whole device pixel.
    const double shift = std::round(m_top * dpr) / dpr;
    const QRectF visible = QRectF(event->rect());
    for (auto& [index, slot] : m_live) {
        const QRectF target = slot->frame.translated(0, -shift);
        if (!target.intersects(visible))
            continue;
        slot->paint(painter, target, dpr, true);
    }
}

void ReaderColumnView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (std::abs(viewWidth() - m_lastWidth) > 0.5) {
        relayout();
        return;
    }
    m_top = m_layout.clampTop(m_top, visibleHeight());
    syncScrollBar();
    tile();
    if (m_model)
        m_model->columnScrolled(false);
}

void ReaderColumnView::wheelEvent(QWheelEvent* event) {
    // An animated scroll ends where it is.
    m_tween.stop();
    if (m_model)
        m_model->noteActivity();
    double dy = 0;
    if (!event->pixelDelta().isNull())
        dy = event->pixelDelta().y();
    else
        dy = event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * kWheelStep;
    setTop(m_top - dy);
    event->accept();
}

std::optional<ReaderPointer::Hit> ReaderColumnView::hitAt(QPointF pos) const {
    const QPointF doc(pos.x(), pos.y() + m_top);
    for (const auto& [index, slot] : m_live)
        if (slot->page() && slot->frame.contains(doc))
            return ReaderPointer::Hit{slot.get(), doc - slot->frame.topLeft()};
    return std::nullopt;
}

void ReaderColumnView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pointer->press(event->position(), event->scenePosition(), false);
}

void ReaderColumnView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pointer->press(event->position(), event->scenePosition(), true);
}

void ReaderColumnView::mouseMoveEvent(QMouseEvent* event) {
    if (m_model)
        m_model->noteActivity();
    if (event->buttons() & Qt::LeftButton)
        m_pointer->move(event->scenePosition());
}

void ReaderColumnView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pointer->release(event->position(), viewport()->size());
}

void ReaderColumnView::contextMenuEvent(QContextMenuEvent* event) {
    m_pointer->contextMenu(event->pos());
}

} // namespace ludora
