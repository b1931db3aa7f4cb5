/*
 * Computes the rectangles of a grid of equal-height rows, paints the exposed ones and turns mouse,
 * keyboard and accessibility input into calls to the subclass's openRow, removeRow and
 * showRowMenu. Rows exist as indexes from 0 to count() - 1; rowRect maps an index to its place and
 * rowAt maps a point back, and painting, hit testing and menus go through that pair. Hover,
 * pressed and current row are kept as indexes, so a subclass must call rowsChanged after its count
 * or contents change. Painting and rowsChanged also queue a deferred check that emits rowsShown
 * when a later row comes into view.
 */
#include "library/LibraryRowGrid.h"
#include "service/TextFunctions.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace ludora {

LibraryRowGrid::LibraryRowGrid(int rowHeight, int rowGap, QWidget* parent)
    : QWidget(parent), m_rowHeight(rowHeight), m_rowGap(rowGap) {
    // Without tracking, move events arrive just while a button is held, and the hover state could
    // not follow a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Colours are read while painting, so a repaint is enough to pick up a new appearance.
    // qOverload picks the update() without arguments among its overloads.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    installPaintedItemsAccessibility();
}

// A gap is added to the width because n columns have n - 1 gaps. With 440 and 12, a width of 892
// gives 904 / 452 = 2 columns, while 891 gives 1. Narrower widths still get one column, so callers
// can divide by the result.
int LibraryRowGrid::columnsFor(int width) {
    return std::max(1, (width + kColumnGap) / (kMinColumnWidth + kColumnGap));
}

QRect LibraryRowGrid::rowRect(int index) const {
    if (index < 0 || index >= count())
        return {};
    const int cols = m_columns;
    const int columnWidth = std::max(1, (width() - (cols - 1) * kColumnGap) / cols);
    const int line = index / cols;
    const int col = index % cols;
    return {col * (columnWidth + kColumnGap), line * (m_rowHeight + m_rowGap), columnWidth, m_rowHeight};
}

QRect LibraryRowGrid::removeRect(const QRect& row) const {
    // QRect::right() is the last pixel inside, hence the + 1. A row from x = 0 with width 444 has
    // right() 443, so the button starts at 414 and ends flush with the row.
    return {row.right() + 1 - kButtonSize, row.center().y() - kButtonSize / 2, kButtonSize, kButtonSize};
}

// Finds the candidate cell by division, then lets rowRect decide. That last test turns points in
// the gaps, beside the columns or past the last row into -1. The column arithmetic must match
// rowRect, or clicks would land on other rows than those painted.
int LibraryRowGrid::rowAt(const QPoint& pos) const {
    const int stride = m_rowHeight + m_rowGap;
    if (pos.y() < 0 || count() == 0)
        return -1;
    const int line = pos.y() / stride;
    const int cols = m_columns;
    const int columnWidth = std::max(1, (width() - (cols - 1) * kColumnGap) / cols);
    const int col = std::min(cols - 1, pos.x() / (columnWidth + kColumnGap));
    const int index = line * cols + col;
    return index < count() && rowRect(index).contains(pos) ? index : -1;
}

std::pair<int, int> LibraryRowGrid::shownRows() const {
    const int n = count();
    const QRect shown = visibleRegion().boundingRect();
    if (n == 0 || shown.isEmpty() || !isVisible())
        return {0, -1};
    const int stride = m_rowHeight + m_rowGap;
    const int first = std::max(0, shown.top() / stride) * m_columns;
    const int last = std::min(n - 1, (shown.bottom() / stride + 1) * m_columns - 1);
    return first <= last ? std::pair{first, last} : std::pair{0, -1};
}

int LibraryRowGrid::heightForWidth(int width) const {
    const int n = count();
    if (n == 0)
        return 0;
    // The width asked about may not be the present one, so the columns are computed afresh instead
    // of read from m_columns. Five rows in 2 columns need (5 + 1) / 2 = 3 lines, with 2 gaps
    // between them.
    const int cols = columnsFor(width);
    const int lines = (n + cols - 1) / cols;
    return lines * m_rowHeight + (lines - 1) * m_rowGap;
}

QSize LibraryRowGrid::sizeHint() const {
    return {kMinColumnWidth, heightForWidth(width() > 0 ? width() : kMinColumnWidth)};
}

QSize LibraryRowGrid::minimumSizeHint() const {
    return {0, 0};
}

// Must run after the subclass's count() reports the new rows, since the stored indexes are checked
// against it. The current row moves to the new last row, or to -1 when the list is empty, while
// hover and press are dropped if they point past the end. Indexes still in range stay, even if
// another row now sits there.
void LibraryRowGrid::rowsChanged() {
    const int n = count();
    if (m_current >= n)
        m_current = n - 1;
    if (m_hover >= n)
        m_hover = -1;
    if (m_pressed >= n)
        m_pressed = -1;
    m_lastShown = -1; // every row on screen now comes into view
    updateGeometry();
    update();
    queueCheck();
    announceItemsChanged(this);
}

void LibraryRowGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // rowRect, rowAt, shownRows and painting share this cached number, so they agree on the layout
    // between resizes.
    m_columns = columnsFor(width());
}

// Merges requests made before the event loop next runs into one check. The timer is bound to this
// widget, so it does not fire after the widget is destroyed.
void LibraryRowGrid::queueCheck() {
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the check, because a slot on rowsShown may call rowsChanged and so queue
        // again. With the flag still set, that request would be lost.
        m_checkQueued = false;
        checkShown();
    });
}

// Reports progress downwards: after 11 was sent, showing rows up to 17 emits 17, and scrolling
// back emits nothing. rowsChanged starts this over.
void LibraryRowGrid::checkShown() {
    const auto [first, last] = shownRows();
    if (first > last || last <= m_lastShown)
        return;
    // Stored before the signal, since a slot that calls rowsChanged resets it to -1, and a later
    // assignment would undo that reset.
    m_lastShown = last;
    Q_EMIT rowsShown(last);
}

void LibraryRowGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    const int n = count();
    const int stride = m_rowHeight + m_rowGap;
    // Just the lines that cross the exposed area are visited, so the cost follows the visible part
    // and not the length of the list.
    const int firstLine = std::max(0, exposed.top() / stride);
    const int lastLine = exposed.bottom() / stride;
    for (int line = firstLine; line <= lastLine; ++line) {
        for (int col = 0; col < m_columns; ++col) {
            const int i = line * m_columns + col;
            if (i >= n)
                break;
            const QRect r = rowRect(i);
            if (!r.intersects(exposed))
                continue;
            RowState state;
            state.hover = i == m_hover;
            state.removeHover = state.hover && m_hoverButton;
            // A pressed look needs the pointer to be on the part where the press began. After a
            // press on a row's body and a slide onto its button, neither the row nor the button is
            // drawn pressed, which matches mouseReleaseEvent doing nothing there.
            state.pressed = i == m_pressed && !m_pressedButton && state.hover && !m_hoverButton;
            state.removePressed = i == m_pressed && m_pressedButton && state.removeHover;
            state.focused = hasFocus() && m_keyboardFocus && i == m_current;
            paintRow(p, r, i, state);
        }
    }
    // Painting follows the scroll: rows painted for the first time are in view.
    queueCheck();
}

void LibraryRowGrid::paintRemoveButton(QPainter& p, const QRect& button, const QString& symbol, bool shown,
                                       const RowState& state) const {
    if (!shown)
        return;
    const qreal opacity = GhostButtonStyle::circleOpacity(state.removeHover, state.removePressed);
    if (opacity > 0) {
        QColor fill = Palette::surface3();
        // Multiplies the colour's own alpha, so a translucent surface colour stays proportionally
        // translucent.
        fill.setAlphaF(float(fill.alphaF() * opacity));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(button));
    }
    constexpr int kSymbol = 14;
    const QPixmap icon = Icons::pixmap(symbol, kSymbol, Palette::danger(), devicePixelRatioF());
    p.drawPixmap(
        QPointF(button.center().x() + 0.5 - kSymbol / 2.0, button.center().y() + 0.5 - kSymbol / 2.0), icon);
}

// Returns early when nothing changed, which keeps each small mouse move from repainting the whole
// widget.
void LibraryRowGrid::setHover(int row, bool onButton) {
    if (row == m_hover && onButton == m_hoverButton)
        return;
    m_hover = row;
    m_hoverButton = row >= 0 && onButton;
    setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void LibraryRowGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    setHover(row, row >= 0 && removeRect(rowRect(row)).contains(pos));
    QWidget::mouseMoveEvent(event);
}

void LibraryRowGrid::leaveEvent(QEvent* event) {
    setHover(-1, false);
    QWidget::leaveEvent(event);
}

void LibraryRowGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // The row and the part pressed are remembered for mouseReleaseEvent, which acts when the
    // release hits the same two.
    m_pressed = rowAt(pos);
    m_pressedButton = m_pressed >= 0 && removeRect(rowRect(m_pressed)).contains(pos);
    // Hides the focus ring for mouse use. The mouse focus reason given below does not switch it
    // back on in focusInEvent.
    m_keyboardFocus = false;
    if (m_pressed >= 0)
        m_current = m_pressed;
    setFocus(Qt::MouseFocusReason);
    update();
    event->accept();
}

void LibraryRowGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press is cleared before any action runs, because openRow or removeRow may replace the
    // rows, and the old index would then point at something else.
    const int pressed = std::exchange(m_pressed, -1);
    const bool button = m_pressedButton;
    const QPoint pos = event->position().toPoint();
    update();
    event->accept();
    // Leaving the row, or moving between its body and its button, cancels the click.
    if (rowAt(pos) != pressed || removeRect(rowRect(pressed)).contains(pos) != button)
        return;
    if (button)
        removeRow(pressed);
    else
        openRow(pressed);
}

void LibraryRowGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for by keyboard belongs to the current row and opens at its centre, as the
    // pointer may be elsewhere. Without a valid row the event is ignored, so a parent can handle
    // it.
    const int index = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos()) : m_current;
    if (index < 0 || index >= count()) {
        event->ignore();
        return;
    }
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : mapToGlobal(rowRect(index).center());
    showRowMenu(index, at);
    event->accept();
}

void LibraryRowGrid::showMenuOf(int index) {
    if (index >= 0 && index < count())
        showRowMenu(index, mapToGlobal(rowRect(index).center()));
}

void LibraryRowGrid::setCurrentRow(int index) {
    const int n = count();
    if (n == 0)
        return;
    // Clamping lets the arrow keys step past either end: with 5 rows, asking for 5 stays on 4 and
    // asking for -1 stays on 0.
    m_current = std::clamp(index, 0, n - 1);
    m_keyboardFocus = true;
    ensureShown(m_current);
    update();
    announceFocusedItem(this, m_current);
}

// Scrolls the nearest enclosing scroll area just far enough to leave 8 pixels beside the row. In a
// viewport 600 high, a row 60 high at y = 580 needs 580 + 60 + 8 = 648, so the bar moves by 48.
// QScrollBar keeps the value within its range at the ends.
void LibraryRowGrid::ensureShown(int index) {
    // The page's one scroll, whichever widget holds it.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area)
            continue;
        const QRect r = rowRect(index);
        const QPoint top = mapTo(area->viewport(), r.topLeft());
        QScrollBar* bar = area->verticalScrollBar();
        if (top.y() < 8)
            bar->setValue(bar->value() + top.y() - 8);
        else if (top.y() + r.height() + 8 > area->viewport()->height())
            bar->setValue(bar->value() + top.y() + r.height() + 8 - area->viewport()->height());
        return;
    }
}

void LibraryRowGrid::keyPressEvent(QKeyEvent* event) {
    const int n = count();
    const int current = m_current < 0 ? 0 : m_current;
    switch (event->key()) {
    case Qt::Key_Right:
        setCurrentRow(m_current < 0 ? 0 : current + 1);
        return;
    case Qt::Key_Left:
        setCurrentRow(m_current < 0 ? 0 : current - 1);
        return;
    case Qt::Key_Down:
        // Down moves one line within the column. With 5 rows in 2 columns, row 2 goes to 4, but
        // row 3 has nothing below, so the key reaches QWidget, which ignores it and lets a parent
        // handle it. Up does the same on the first line.
        if (n > 0 && current + m_columns < n) {
            setCurrentRow(m_current < 0 ? 0 : current + m_columns);
            return;
        }
        break;
    case Qt::Key_Up:
        if (n > 0 && m_current >= m_columns) {
            setCurrentRow(current - m_columns);
            return;
        }
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        return;
    case Qt::Key_End:
        setCurrentRow(n - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0 && m_current < n) {
            openRow(m_current);
            return;
        }
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (m_current >= 0 && m_current < n) {
            removeRow(m_current);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void LibraryRowGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Other reasons, such as the window becoming active again, leave the ring as it was.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        m_keyboardFocus = true;
        if (m_current < 0 || m_current >= count())
            m_current = count() > 0 ? std::max(0, shownRows().first) : -1;
        if (m_current >= 0)
            ensureShown(m_current);
    }
    update();
}

void LibraryRowGrid::focusOutEvent(QFocusEvent* event) {
    // The ring depends on hasFocus(), so it has to be painted away.
    update();
    QWidget::focusOutEvent(event);
}

bool LibraryRowGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        // The button's rectangle is passed along so that the tool tip goes away once the pointer
        // leaves the button, even within the same row.
        if (row >= 0 && removeRect(rowRect(row)).contains(help->pos()))
            QToolTip::showText(help->globalPos(), removeToolTip(), this, removeRect(rowRect(row)));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

namespace {

// Serves both as the name offered in itemActions and as the key the other action methods compare
// with, so they must share this one constant.
const QString kRemoveAction = u"Remove"_s;

} // namespace

// Each row a button with open, remove and menu actions.
QString LibraryRowGrid::itemName(int index) const {
    return accessibleText(rowName(index));
}

QString LibraryRowGrid::itemDescription(int index) const {
    return accessibleText(rowDescription(index));
}

bool LibraryRowGrid::itemShown(int index) const {
    // When no rows are shown, the pair {0, -1} makes the test below false for any index.
    const auto [first, last] = shownRows();
    return index >= first && index <= last;
}

QStringList LibraryRowGrid::itemActions(int) const {
    return {QAccessibleActionInterface::pressAction(), kRemoveAction,
            QAccessibleActionInterface::showMenuAction()};
}

// The index goes to openRow and removeRow as it came, so their implementations have to check its
// range; showMenuOf checks it itself.
void LibraryRowGrid::doItemAction(int index, const QString& action) {
    if (action == QAccessibleActionInterface::pressAction())
        openRow(index);
    else if (action == kRemoveAction)
        removeRow(index);
    else if (action == QAccessibleActionInterface::showMenuAction())
        showMenuOf(index);
}

QString LibraryRowGrid::itemActionDescription(int, const QString& action) const {
    return action == kRemoveAction ? removeName() : QString();
}

QStringList LibraryRowGrid::itemKeyBindings(int, const QString& action) const {
    return action == kRemoveAction ? QStringList{u"Delete"_s} : QStringList();
}

QVariant LibraryRowGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Queries the focused item has no answer for fall back to the widget's own.
    const QVariant item = focusedItemQuery(*this, query);
    return item.isValid() ? item : QWidget::inputMethodQuery(query);
}

} // namespace ludora
