/*
 * Lays out comics as cards or rows between an optional header and footer, paints the ones on
 * screen, and turns pointer and keyboard input into hover, focus, menus and opening. relayout()
 * computes the geometry in content coordinates; itemRect(), visibleRange() and indexAt() read it,
 * and the scroll value converts between content and viewport. Changes of model, size or mode run
 * relayout() and then queue checkPaging(), which compares the visible range with m_seen to decide
 * whether to call m_reachedEnd. Hover, press, lift and focus are kept as item indexes, so a model
 * reset has to clear them.
 */
#include "components/ComicGrid.h"

#include "components/ComicActions.h"
#include "components/ComicCard.h"
#include "components/ComicMenu.h"
#include "components/ComicRow.h"
#include "components/ComicViews.h"
#include "components/CoverLoader.h"
#include "components/HoverLift.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace ludora {

ScrollTopTick& ScrollTopTick::shared() {
    static ScrollTopTick tick;
    return tick;
}

// Fits as many cards as it can and then widens them to share the rest. A width of 1000 leaves 944
// between the paddings; (944 + 14) / 178 gives 5 columns, and (944 - 4 × 14) / 5 rounds down to
// 177. The floor of 300 keeps a narrow or still unsized view at two columns of 143, so neither the
// count nor the width can reach zero.
ComicGrid::Columns ComicGrid::columns(qreal width) {
    const qreal available = std::max(width - 2 * kSidePadding, 300.0);
    int n = static_cast<int>((available + kColumnGap) / 178.0);
    if (n < 3)
        n = 2;
    // Past ten columns, extra width makes the cards larger instead of adding more.
    n = std::min(n, 10);
    const int w = static_cast<int>(std::floor((available - (n - 1) * kColumnGap) / n));
    return {n, w};
}

ComicGrid::ComicGrid(QWidget* parent, ImageCache* cache)
    : QAbstractScrollArea(parent), m_model(new ComicGridModel(this, cache)),
      m_delegate(new ComicGridDelegate(this)), m_lifts(new HoverLiftSet(this)),
      m_focus(*this, *this, [this](int index) { ensureVisible(index); }) {
    setUpComicViewport(this, m_model, m_lifts);
    // The QPointer lets a callback that outlives the grid report the empty range {0, -1}, as a
    // hidden grid does.
    m_model->setShownRows([view = QPointer<ComicGrid>(this)] {
        return view && view->isVisible() ? view->visibleRange() : std::pair{0, -1};
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateFocusPolicy();
    verticalScrollBar()->setSingleStep(40);
    // With `this` as context, the connection to the application-wide tick ends with the grid.
    // Hidden grids keep their scroll position.
    connect(&ScrollTopTick::shared(), &ScrollTopTick::ticked, this, [this] {
        if (isVisible())
            scrollToTop();
    });

    // m_seen is kept here, so after an append only items that newly come on screen can trigger
    // paging again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        updateFocusPolicy();
        relayout();
        schedulePagingCheck();
        announceItemsChanged(this);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_lifts->reset();
        // These indexes pointed at the old items and could now name a different comic or none.
        m_hover = m_pressed = -1;
        m_focus.itemsReset();
        m_seen = {0, -1}; // every item on screen now comes into view
        updateFocusPolicy();
        relayout();
        schedulePagingCheck();
        announceItemsChanged(this);
    });
    relayout();
}

ComicGrid::~ComicGrid() = default;

void ComicGrid::updateFocusPolicy() {
    // An empty grid would be a stop that shows nothing.
    setFocusPolicy(m_model->count() > 0 ? Qt::StrongFocus : Qt::NoFocus);
}

QList<QWidget*> ComicGrid::tabStops() {
    QList<QWidget*> stops = tabStopsInReadingOrder(m_header);
    if (isTabStop(this))
        stops.append(this);
    stops += tabStopsInReadingOrder(m_footer);
    return stops;
}

void ComicGrid::orderTabChain() {
    const QList<QWidget*> stops = tabStops();
    if (!stops.isEmpty())
        chainTabStops(stopBefore(this), stops); // the group starts where the grid stands
}

// Needs no relayout of its own: the model's signals reach the handlers connected in the
// constructor.
void ComicGrid::setItems(QList<Comic> items) {
    m_model->setItems(std::move(items));
}

void ComicGrid::setListMode(bool list) {
    if (list == m_list)
        return;
    // m_list is switched before relayout(), because the item height, stride and delegate mode
    // follow from it. Clearing m_seen makes the next paging check treat the whole new range as
    // just seen, since the same scroll position now shows other items.
    m_list = list;
    m_model->setRowLines(list);
    m_lifts->reset();
    m_seen = {0, -1};
    relayout();
    schedulePagingCheck();
    announceItemsChanged(this);
}

void ComicGrid::setLine(ComicGridModel::LineFunction line) {
    m_model->setLine(std::move(line));
}

void ComicGrid::setHeader(QWidget* header) {
    replaceEdge(m_header, header);
}

void ComicGrid::setFooter(QWidget* footer) {
    replaceEdge(m_footer, footer);
}

void ComicGrid::replaceEdge(QPointer<QWidget>& edge, QWidget* widget) {
    // Setting the same widget again must stop here, or the code below would schedule the deletion
    // of the widget it keeps.
    if (edge == widget)
        return;
    if (edge)
        edge->deleteLater();
    edge = widget;
    if (widget) {
        // Reparenting hides a widget, so show() has to follow it. As children of the viewport, the
        // edges are clipped to it and are moved by positionWidgets().
        widget->setParent(viewport());
        widget->installEventFilter(this);
        widget->show();
    }
    relayout();
}

int ComicGrid::widgetHeight(QWidget* widget, int width) const {
    // isHidden() is true only for a widget hidden itself, so a header still gets its height while
    // the grid as a whole is not yet shown.
    if (!widget || widget->isHidden())
        return 0;
    if (widget->hasHeightForWidth())
        return std::max(widget->heightForWidth(width), widget->minimumSizeHint().height());
    return widget->sizeHint().height();
}

int ComicGrid::itemHeight() const {
    return m_list ? ComicRow::kHeight : m_cardHeight;
}
// The distance from the top of one line to the top of the next. The gap keeps it above zero even
// before the card height is known, which matters because it is used as a divisor.
int ComicGrid::stride() const {
    return itemHeight() + (m_list ? kListSpacing : kRowGap);
}

// Walks y down the content. Without a header the items start at 8 + 14 = 22; with one 100 high,
// the header starts at 22 and the items at 22 + 100 + 14 = 136. A hidden edge takes neither height
// nor spacing.
void ComicGrid::relayout() {
    const int w = viewport()->width();
    m_columns = columns(w);
    m_delegate->setMode(m_list ? ComicGridDelegate::Mode::Row : ComicGridDelegate::Mode::Card);
    m_delegate->setCardWidth(m_columns.width);
    m_cardHeight = ComicCard{{}, qreal(m_columns.width), std::nullopt}.height();

    const int inner = std::max(0, w - 2 * kSidePadding);
    const int c = m_model->count();
    int y = kTopPadding; // the anchor, 0 high
    m_headerHeight = widgetHeight(m_header, inner);
    if (m_header && !m_header->isHidden()) {
        y += kSpacing;
        m_headerTop = y;
        y += m_headerHeight;
    } else {
        m_headerTop = y;
    }
    y += kSpacing;
    m_itemsTop = y;
    if (c == 0) {
        m_itemsHeight = 0;
    } else if (m_list) {
        m_itemsHeight = c * ComicRow::kHeight + (c - 1) * kListSpacing;
    } else {
        // Rounds up so that a part-filled row counts: 11 items in 5 columns give (11 + 4) / 5 = 3
        // rows, with two gaps between them.
        const int rows = (c + m_columns.count - 1) / m_columns.count;
        m_itemsHeight = rows * m_cardHeight + (rows - 1) * kRowGap;
    }
    y += m_itemsHeight;
    m_footerHeight = widgetHeight(m_footer, inner);
    if (m_footer && !m_footer->isHidden()) {
        y += kSpacing;
        m_footerTop = y;
        y += m_footerHeight;
    } else {
        m_footerTop = y;
    }
    m_contentHeight = y + kBottomPadding;

    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Comes after all the geometry is stored, since a smaller range can clamp the value and enter
    // scrollContentsBy() at once. The bar appearing or going can also resize the viewport, which
    // runs relayout() again with the new width.
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    // Lines partly on screen at both edges count.
    const int lines = viewport()->height() / stride() + 2;
    // With a viewport 800 high, a stride of 320 and 5 columns, this asks for (2 + 2) × 5 = 20
    // covers.
    m_model->loader()->fitToScreen(lines * (m_list ? 1 : m_columns.count),
                                   m_list ? ComicRow::kCoverSize
                                          : QSize(m_columns.width, ComicCard::coverHeight(m_columns.width)),
                                   viewport()->devicePixelRatioF());
    positionWidgets();
    viewport()->update();
}

// The header and footer are real widgets, so they have to be moved by hand on each scroll, unlike
// the items, whose place is worked out when painting.
void ComicGrid::positionWidgets() {
    const int offset = verticalScrollBar()->value();
    const int inner = std::max(0, viewport()->width() - 2 * kSidePadding);
    if (m_header)
        m_header->setGeometry(kSidePadding, m_headerTop - offset, inner, m_headerHeight);
    if (m_footer)
        m_footer->setGeometry(kSidePadding, m_footerTop - offset, inner, m_footerHeight);
}

QRect ComicGrid::itemRect(int index) const {
    if (index < 0 || index >= m_model->count())
        return {};
    if (m_list) {
        return {kSidePadding, m_itemsTop + index * (ComicRow::kHeight + kListSpacing),
                std::max(0, viewport()->width() - 2 * kSidePadding), ComicRow::kHeight};
    }
    // Items fill row by row: with 5 columns of 177, index 7 is row 1, column 2, and its left edge
    // is 28 + 2 × (177 + 14) = 410.
    const int row = index / m_columns.count;
    const int col = index % m_columns.count;
    return {kSidePadding + col * (m_columns.width + kColumnGap), m_itemsTop + row * (m_cardHeight + kRowGap),
            m_columns.width, m_cardHeight};
}

std::pair<int, int> ComicGrid::visibleRange() const {
    const int c = m_model->count();
    if (c == 0 || viewport()->height() <= 0)
        return {0, -1};
    // Measured from the first item, so it is negative while the header is in view; the clamps to 0
    // below handle that.
    const int top = verticalScrollBar()->value() - m_itemsTop;
    const int bottom = top + viewport()->height();
    if (bottom <= 0 || top >= m_itemsHeight)
        return {0, -1};
    const int s = stride();
    const int firstLine = std::max(0, top / s);
    const int lastLine = std::max(0, (bottom - 1) / s);
    const int perLine = m_list ? 1 : m_columns.count;
    const int first = firstLine * perLine;
    const int last = std::min(c - 1, (lastLine + 1) * perLine - 1);
    if (first > last)
        return {0, -1};
    return {first, last};
}

int ComicGrid::indexAt(const QPoint& pos) const {
    const QPoint content(pos.x(), pos.y() + verticalScrollBar()->value());
    const int c = m_model->count();
    if (c == 0 || content.y() < m_itemsTop || content.y() >= m_itemsTop + m_itemsHeight)
        return -1;
    const int s = stride();
    const int line = (content.y() - m_itemsTop) / s;
    int index = line;
    if (!m_list) {
        const int x = content.x() - kSidePadding;
        if (x < 0)
            return -1;
        const int col = x / (m_columns.width + kColumnGap);
        if (col >= m_columns.count)
            return -1;
        index = line * m_columns.count + col;
    }
    if (index < 0 || index >= c)
        return -1;
    // The divisions count a gap as part of the cell before it, so this last test is what rejects
    // it: with cards 177 wide, x = 180 gives column 0, yet lies past that card's edge.
    return itemRect(index).contains(content) ? index : -1;
}

void ComicGrid::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    relayout();
    schedulePagingCheck();
}

void ComicGrid::hideEvent(QHideEvent* event) {
    // Forgetting the range lets the same items count as newly seen when the grid is shown again,
    // so paging can fire once more.
    m_seen = {0, -1};
    QAbstractScrollArea::hideEvent(event);
}

void ComicGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    schedulePagingCheck();
}

void ComicGrid::scrollContentsBy(int, int) {
    positionWidgets();
    // A full repaint is needed because every painted item shifts with the scroll value.
    viewport()->update();
    // The item under a still pointer changes as the content moves.
    setHoverIndex(indexAt(viewport()->mapFromGlobal(QCursor::pos())));
    schedulePagingCheck();
    announceItemsChanged(this);
}

bool ComicGrid::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_header || watched == m_footer) &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide)) {
        // A filter runs before the widget handles the event itself. Waiting for the event loop
        // lets the widget settle before its height is measured.
        QTimer::singleShot(0, this, [this] { relayout(); });
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Merges many requests into one check per pass of the event loop, and keeps the m_reachedEnd
// callback out of a running layout, scroll or model signal.
void ComicGrid::schedulePagingCheck() {
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a callback that appends items at once can queue the next check.
        m_checkQueued = false;
        checkPaging();
    });
}

void ComicGrid::checkPaging() {
    if (!isVisible()) {
        m_seen = {0, -1}; // nothing is on screen
        return;
    }
    const auto [lo, hi] = visibleRange();
    const auto [seenLo, seenHi] = m_seen;
    // Stored before the callback runs, so anything it sets off compares with the current range.
    m_seen = {lo, hi};
    if (lo > hi)
        return;
    // The highest item that has just come on screen.
    int newest = -1;
    // A first look, a move down or a jump clear of the old range makes the last visible item the
    // newest. A short move up, from 12–23 to 8–19, yields min(19, 11) = 11. An unchanged or
    // shrunken range yields none, so repeated checks do not call back again.
    if (seenLo > seenHi || hi > seenHi || lo > seenHi || hi < seenLo)
        newest = hi;
    else if (lo < seenLo)
        newest = std::min(hi, seenLo - 1);
    if (newest < 0)
        return;
    const int c = m_model->count();
    // The last 6 rows of a list, or the last two rows' worth of cards: with 40 items in 4 columns,
    // item 32 onwards. In a short grid the threshold is zero or less, so whatever comes into view
    // qualifies.
    const int threshold = m_list ? c - 6 : c - 2 * m_columns.count;
    if (newest >= threshold && m_reachedEnd)
        m_reachedEnd();
}

void ComicGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const auto [lo, hi] = visibleRange();
    const int offset = verticalScrollBar()->value();
    const qreal dpr = viewport()->devicePixelRatioF();
    const QRect exposed = event->rect();
    for (int i = lo; i <= hi; ++i) {
        const QRect r = itemRect(i).translated(0, -offset);
        // Lifted cards and their shadows reach a little beyond their cells.
        if (!r.adjusted(-24, -24, 24, 24).intersects(exposed))
            continue;
        ComicGridDelegate::ItemState state;
        state.lift = m_list ? 0 : m_lifts->progress(i);
        state.hover = m_list && i == m_hover;
        // The pressed look goes when the pointer is dragged off the item and returns with it,
        // matching the release rule in mouseReleaseEvent().
        state.pressed = i == m_pressed && i == m_hover;
        state.focused = m_focus.ringOn(i);
        m_delegate->paintItem(&p, QRectF(r), *m_model, i, state, dpr);
    }
    repaintWhileFading(*m_model, viewport());
}

void ComicGrid::setHoverIndex(int index) {
    // Scrolling passes in the cursor's position wherever it is, even over another window, so the
    // index counts only when the pointer is really on the grid.
    if (!underMouse() && !viewport()->underMouse())
        index = -1;
    if (index == m_hover)
        return;
    m_hover = index;
    if (!m_list)
        m_lifts->setHovered(index);
    viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

bool ComicGrid::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Leave:
        m_hover = -1;
        m_lifts->setHovered(-1);
        viewport()->unsetCursor();
        viewport()->update();
        break;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = m_list ? -1 : indexAt(help->pos());
        showComicToolTip(*help, viewport(), *m_model, index,
                         itemRect(index).translated(0, -verticalScrollBar()->value()));
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ComicGrid::mouseMoveEvent(QMouseEvent* event) {
    setHoverIndex(indexAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ComicGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = indexAt(event->position().toPoint());
        m_focus.pressed(m_pressed);
        viewport()->update();
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ComicGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed >= 0) {
        // The press is cleared before activate(), whose callback may change the items. Releasing
        // on another item or in a gap cancels the click.
        const int pressed = std::exchange(m_pressed, -1);
        viewport()->update();
        if (indexAt(event->position().toPoint()) == pressed)
            activate(pressed);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Checks the index because openItem() passes on whatever its caller holds, which may be older than
// the current items.
void ComicGrid::activate(int index) {
    if (index < 0 || index >= m_model->count())
        return;
    openComic(m_tap, m_model->comic(index));
}

void ComicGrid::contextMenuEvent(QContextMenuEvent* event) {
    int index = -1;
    if (event->reason() == QContextMenuEvent::Mouse) {
        index = indexAt(event->pos());
    } else if (m_focus.current() >= 0) {
        // A menu opened from the keyboard has no useful pointer position, so it belongs to the
        // focused item and opens at that item's centre.
        index = m_focus.current();
    }
    if (index < 0) {
        event->ignore();
        return;
    }
    if (event->reason() == QContextMenuEvent::Mouse)
        ComicMenu::popup(m_model->comic(index), event->globalPos(), this);
    else
        showItemMenu(index);
    event->accept();
}

void ComicGrid::showItemMenu(int index) {
    if (index < 0 || index >= m_model->count())
        return;
    ComicMenu::popup(m_model->comic(index), viewport()->mapToGlobal(itemViewportRect(index).center()), this);
}

QRect ComicGrid::itemViewportRect(int index) const {
    return itemRect(index).translated(0, -verticalScrollBar()->value());
}

QList<QWidget*> ComicGrid::widgetsBefore() const {
    return m_header ? QList<QWidget*>{m_header.data()} : QList<QWidget*>{};
}

QList<QWidget*> ComicGrid::widgetsAfter() const {
    return m_footer ? QList<QWidget*>{m_footer.data()} : QList<QWidget*>{};
}

// Scrolls just far enough to show the item with a margin of 8. In a viewport 600 high at value 0,
// an item from 500 to 799 moves the bar to 799 + 8 - 600 = 207. The bar clamps values beyond its
// range. The index must be valid, as an empty rectangle would scroll to the top.
void ComicGrid::ensureVisible(int index) {
    const QRect r = itemRect(index);
    QScrollBar* bar = verticalScrollBar();
    if (r.top() - 8 < bar->value())
        bar->setValue(r.top() - 8);
    else if (r.bottom() + 8 > bar->value() + viewport()->height())
        bar->setValue(r.bottom() + 8 - viewport()->height());
}

void ComicGrid::keyPressEvent(QKeyEvent* event) {
    if (m_focus.keyPress(event, m_list ? 0 : 1, m_list ? 1 : m_columns.count))
        return;
    // Reached only when m_focus has not taken the key. Other keys go on to the base class, which
    // scrolls.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        m_focus.setCurrent(event->key() == Qt::Key_Home ? 0 : m_model->count() - 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ComicGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_focus.focusIn(event);
}

void ComicGrid::focusOutEvent(QFocusEvent* event) {
    m_focus.focusOut();
    QAbstractScrollArea::focusOutEvent(event);
}

void ComicGrid::scrollToTop() {
    QScrollBar* bar = verticalScrollBar();
    // Stops at the top padding, not at 0, or at the end of the range when the content scrolls by
    // less than 8.
    const int target = std::min(kTopPadding, bar->maximum());
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QPropertyAnimation(bar, "value", this);
        m_scrollAnimation->setDuration(300);
        m_scrollAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    }
    // One animation serves every call. Stopping it first lets a repeated call start again from
    // where the bar stands now, without a jump.
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

} // namespace ludora
