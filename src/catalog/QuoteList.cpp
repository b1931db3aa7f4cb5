/*
 * Turns the found items into painted cells and answers mouse, keyboard, menu and accessibility
 * requests by item index. The parsed lines, the drawn texts and the layout's cells share that
 * index, so setItems() rebuilds all three together. A new width rebuilds just the cells. Painting,
 * hit tests and cover loading narrow the work through rangeIn(), which searches the rows of the
 * current layout. Each paint ends by checking whether the last lines are in view, and opening or
 * copying a line goes through the callbacks the owner has set.
 */
#include "catalog/QuoteList.h"

#include "components/ButtonStyles.h"
#include "components/CoverLoader.h"
#include "components/Palette.h"
#include "components/TextLabel.h"
#include "service/JsonReaders.h"
#include "service/TextFunctions.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kPadX = 10;
constexpr int kPadY = 8;
constexpr int kCoverW = 48;
constexpr int kCoverH = 72;
constexpr int kGap = 12;
constexpr int kTextGap = 4;
constexpr int kRadius = 12;
// Counted in lines, not in rows of the grid: checkEnd() compares it with item indexes.
constexpr int kEndRows = 4;
// A line longer than this is cut for drawing (laying it out costs the square
// of its length); "Copy the line" still copies all of it.
constexpr qsizetype kMaxShownChars = 1200;

QFont lineFont() {
    return Palette::font(14, QFont::Normal, true);
}

QFont sourceFont() {
    return Palette::font(12);
}

// What remains beside the cover: a column of 440 leaves 440 - 20 - 48 - 12 = 360 for the text. The
// floor of 1 keeps the width positive in very narrow columns.
int textWidth(int columnWidth) {
    return std::max(1, columnWidth - 2 * kPadX - kCoverW - kGap);
}

} // namespace

// --- one line -----------------------------------------------------------------

QuoteLine QuoteLine::from(const QJsonObject& item) {
    QuoteLine q;
    q.line = jsonString(item, "line");
    q.title = jsonString(item, "title");
    q.issue = jsonString(item, "issue");
    q.pageNo = jsonInt(item, "page_no", 0);
    q.chapterId = jsonInt(item, "chapter_id", 0);
    q.bubble = jsonInt(item, "bubble", -1);
    q.cover = jsonString(item, "cover");
    return q;
}

QString QuoteLine::source() const {
    return title + u" · Issue "_s + issue + u" · Page "_s + QString::number(pageNo);
}

// --- the list -----------------------------------------------------------------

QuoteList::QuoteList(QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_covers(new CoverLoader(this, cache)) {
    installPaintedItemsAccessibility();
    setObjectName(u"quoteList"_s);
    setAccessibleName(u"Lines found"_s);
    // Without tracking, move events come only while a button is held, and the hover would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_covers, &CoverLoader::coverReady, this, qOverload<>(&QWidget::update));
    QPointer<QuoteList> self(this);
    // Tells the loader whether a cover is still wanted, by looking through the lines in view at
    // the time of the call. The guarded pointer covers a call made after the list is gone.
    m_covers->setOnScreen([self](const QString& url) {
        if (!self)
            return false;
        const auto [lo, hi] = self->rangeIn(self->shownRect());
        for (int i = lo; i <= hi; ++i) {
            if (self->m_lines[i].cover == url)
                return true;
        }
        return false;
    });
    // Colours are read from Palette during each paint, so a repaint is enough when the appearance
    // changes.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QuoteList::~QuoteList() = default;

void QuoteList::setItems(const QList<QJsonObject>& items) {
    m_lines.clear();
    m_shown.clear();
    m_lines.reserve(items.size());
    m_shown.reserve(items.size());
    for (const QJsonObject& item : items) {
        m_lines.append(QuoteLine::from(item));
        m_shown.append(u"“"_s + shortenedText(m_lines.last().line, kMaxShownChars) + u"”"_s);
    }
    // A list shorter than at the last report, or an empty one, counts as a fresh result, so the
    // end may be reported again. When lines are appended, say 20 growing to 40, the old count
    // stays and checkEnd() sees that it differs.
    if (items.size() < m_endAskedAt || items.isEmpty()) {
        m_endAskedAt = -1;
        m_endShown = false;
    }
    m_hover = -1;
    m_pressed = -1;
    // The current index survives appended lines and is pulled back to the last line of a shorter
    // list, or to -1 when the list is empty.
    if (m_current >= m_lines.size())
        m_current = int(m_lines.size()) - 1;
    // The default width of -1 makes relayout() measure again. With the old layout kept, an
    // unchanged widget width would leave cells that belong to the previous lines.
    m_layout = {};
    relayout();
    announceItemsChanged(this);
}

int QuoteList::columns(int width) {
    // Each column but the last needs a gap, so one gap is added before dividing: 892 gives 904 /
    // 452 = 2 columns, 891 gives 1. Narrower widths still get one.
    return std::max(1, (width + kColumnGap) / (kMinColumn + kColumnGap));
}

int QuoteList::lineHeightAt(int index, int columnWidth) const {
    // Must use the same font, width and texts as paintEvent(), or the drawn lines would not fit
    // the cell. Text shorter than the cover leaves the height at 2 * 8 + 72 = 88.
    const int lines = int(elidedLines(m_shown[index], lineFont(), textWidth(columnWidth), 0).size());
    const int text =
        std::max(1, lines) * textLineHeight(lineFont()) + kTextGap + textLineHeight(sourceFont());
    return 2 * kPadY + std::max(kCoverH, text);
}

QuoteList::Layout QuoteList::layoutFor(int width) const {
    Layout out;
    out.width = width;
    const int cols = columns(width);
    out.columns = cols;
    const int colW = std::max(1, (width - kColumnGap * (cols - 1)) / cols);
    out.cells.reserve(m_lines.size());
    int y = 0;
    for (qsizetype start = 0; start < m_lines.size(); start += cols) {
        const qsizetype end = std::min<qsizetype>(start + cols, m_lines.size());
        int rowH = 0;
        // The tallest line sets the row's height, which has to be known before the next row's top.
        for (qsizetype i = start; i < end; ++i)
            rowH = std::max(rowH, lineHeightAt(int(i), colW));
        for (qsizetype i = start; i < end; ++i) {
            const int col = int(i - start);
            // Each line takes its own height, top-aligned in its row.
            out.cells.append(QRect(col * (colW + kColumnGap), y, colW, lineHeightAt(int(i), colW)));
        }
        out.rowTops.append(y);
        out.rowHeights.append(rowH);
        y += rowH + kRowGap;
    }
    // The loop adds a gap after each row; the one after the last row is taken off again.
    out.height = m_lines.isEmpty() ? 0 : y - kRowGap;
    return out;
}

void QuoteList::relayout() {
    const int w = width();
    if (m_layout.width != w)
        m_layout = layoutFor(w);
    updateGeometry();
    update();
}

int QuoteList::heightForWidth(int width) const {
    // The stored layout answers for the current width. Other widths are measured on the side, so a
    // parent trying out sizes doesn't disturb the cells used for painting and hit tests.
    if (width == m_layout.width)
        return m_layout.height;
    return layoutFor(width).height;
}

QSize QuoteList::sizeHint() const {
    return {kMinColumn, heightForWidth(std::max(width(), kMinColumn))};
}

void QuoteList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height depends on the width, so the parent layout has to be told to ask for it again.
    if (m_layout.width != width()) {
        m_layout = layoutFor(width());
        updateGeometry();
    }
}

QRect QuoteList::itemRect(int index) const {
    return index >= 0 && index < m_layout.cells.size() ? m_layout.cells[index] : QRect();
}

int QuoteList::indexAt(const QPoint& pos) const {
    // The range narrows the search to one row. Gaps between cells and the space below a shorter
    // cell in its row belong to no item and give -1.
    const auto [lo, hi] = rangeIn(QRect(pos, QSize(1, 1)));
    for (int i = lo; i <= hi; ++i) {
        if (m_layout.cells[i].contains(pos))
            return i;
    }
    return -1;
}

std::pair<int, int> QuoteList::rangeIn(const QRect& area) const {
    const Layout& l = m_layout;
    if (l.cells.isEmpty() || area.isEmpty())
        return {0, -1};
    // The rows that reach into the area, by their tops and heights.
    const auto first = std::partition_point(l.rowTops.begin(), l.rowTops.end(), [&](const int& top) {
        // The element's address gives its row number, needed to look up the height. This works
        // only because the lambda takes the top by reference.
        const auto row = &top - l.rowTops.data();
        return top + l.rowHeights[row] - 1 < area.top();
    });
    const auto last =
        std::partition_point(first, l.rowTops.end(), [&](int top) { return top <= area.bottom(); });
    // The area lies in a gap between rows, or above or below them all.
    if (first == last)
        return {0, -1};
    // Whole rows are returned, cut at the last item: with 7 items in 2 columns, rows 1 to 3 give
    // items 2 to min(7, 8) - 1 = 6.
    const int lo = int(first - l.rowTops.begin()) * l.columns;
    const int hi = std::min(int(l.cells.size()), int(last - l.rowTops.begin()) * l.columns) - 1;
    return {lo, hi};
}

QRect QuoteList::shownRect() const {
    return visibleRegion().boundingRect();
}

void QuoteList::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [lo, hi] = rangeIn(event->rect());
    const qreal dpr = devicePixelRatioF();
    const QFont line = lineFont();
    const QFont source = sourceFont();
    const int lineH = textLineHeight(line);
    const bool ring = hasFocus() && showsFocusRing(this);
    for (int i = lo; i <= hi; ++i) {
        const QRect cell = m_layout.cells[i];
        const QRectF box = QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5);
        if (i == m_hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::surface2());
            p.drawRoundedRect(box, kRadius, kRadius);
        }
        if (ring && i == m_current) {
            p.setPen(QPen(Palette::accent(), 1.5));
            p.setBrush(Qt::NoBrush);
            // The pen is 1.5 wide and centred on its path, so the inset of 0.75 keeps the ring's
            // outer edge on the box.
            p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
        }
        const QRect cover(cell.left() + kPadX, cell.top() + kPadY, kCoverW, kCoverH);
        const QPixmap picture = m_covers->cover(m_lines[i].cover, cover.size(), 6, dpr);
        if (picture.isNull()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::surface3());
            p.drawRoundedRect(QRectF(cover), 6, 6);
        } else {
            p.save();
            p.setOpacity(m_covers->opacity(m_lines[i].cover));
            p.drawPixmap(cover.topLeft(), picture);
            p.restore();
        }
        // QRect::right() is the last pixel inside the cover, hence the extra 1.
        const int x = cover.right() + 1 + kGap;
        const int w = textWidth(cell.width());
        int y = cell.top() + kPadY;
        p.setFont(line);
        p.setPen(Palette::ink());
        for (const QString& text : elidedLines(m_shown[i], line, w, 0)) {
            p.drawText(QRect(x, y, w, lineH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            y += lineH;
        }
        y += kTextGap;
        p.setFont(source);
        p.setPen(Palette::ink2());
        const QString where = QFontMetrics(source).elidedText(m_lines[i].source(), Qt::ElideRight, w);
        p.drawText(QRect(x, y, w, textLineHeight(source)),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, where);
    }
    if (m_covers->isFading())
        QTimer::singleShot(16, this, qOverload<>(&QWidget::update));
    // Uses the part in view rather than the event's rectangle, which may be just a strip that
    // needs repainting.
    checkEnd(rangeIn(shownRect()).second);
}

void QuoteList::checkEnd(int lastShown) {
    // Each time one of the last rows comes into view, and again when more
    // rows came while it stayed in view.
    const qsizetype n = m_lines.size();
    // With 20 lines, index 16 is the first that counts as the end. Scrolling away clears
    // m_endShown, so coming back asks again even if the count is the same.
    const bool shown = lastShown >= 0 && lastShown >= n - kEndRows;
    const bool ask = shown && (!m_endShown || m_endAskedAt != n);
    m_endShown = shown;
    if (!ask)
        return;
    m_endAskedAt = n;
    // Not from inside the paint: the answer may change the list.
    QTimer::singleShot(0, this, &QuoteList::reachedEnd);
}

void QuoteList::setHover(int index) {
    if (index == m_hover)
        return;
    m_hover = index;
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void QuoteList::mouseMoveEvent(QMouseEvent* event) {
    setHover(indexAt(event->position().toPoint()));
}

void QuoteList::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHover(-1);
}

void QuoteList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressed = indexAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void QuoteList::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    // The press is forgotten on each release, whatever the button, so an item opens only when the
    // left button goes down and up on it.
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() == Qt::LeftButton && index >= 0 && index == pressed) {
        setCurrent(index);
        openItem(index);
    }
    QWidget::mouseReleaseEvent(event);
}

void QuoteList::openItem(int index) {
    if (index < 0 || index >= m_lines.size() || !m_open)
        return;
    const QuoteLine q = m_lines[index]; // the call may replace the list
    m_open(q);
}

void QuoteList::showItemMenu(int index, const QPoint& globalPos) {
    if (index < 0 || index >= m_lines.size())
        return;
    // exec() runs an event loop in which the list may be replaced, so the actions hold a copy of
    // the line instead of its index.
    const QuoteLine q = m_lines[index];
    QPointer<QuoteList> self(this);
    QMenu menu(this);
    menu.addAction(u"Read from this page"_s, this, [self, q] {
        if (self && self->m_open)
            self->m_open(q);
    });
    menu.addAction(u"Copy the line"_s, this, [self, q] {
        if (self && self->m_copy)
            self->m_copy(q);
    });
    menu.exec(globalPos);
}

void QuoteList::contextMenuEvent(QContextMenuEvent* event) {
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    // The menu key has no pointer position to go by, so it acts on the current item and the menu
    // opens at that item's centre.
    const int index = keyboard ? m_current : indexAt(event->pos());
    if (index < 0)
        return;
    showItemMenu(index, keyboard ? mapToGlobal(itemRect(index).center()) : event->globalPos());
}

void QuoteList::setCurrent(int index) {
    // -1 is accepted and clears the current item without scrolling or announcing anything.
    if (index < -1 || index >= m_lines.size() || index == m_current)
        return;
    m_current = index;
    update();
    if (index < 0)
        return;
    // Keep it in view of the page's scroll.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            const QRect r = itemRect(index);
            const QPoint inArea = mapTo(area->widget(), r.center());
            // ensureVisible() takes a point and margins around it. The centre with half the cell's
            // size plus 8 brings in the whole cell and a small border: 228 and 52 for a cell of
            // 440 by 88.
            area->ensureVisible(inArea.x(), inArea.y(), r.width() / 2 + 8, r.height() / 2 + 8);
            break;
        }
    }
    announceFocusedItem(this, index);
}

// Each line a button named by the line as drawn, its source as the description.
QString QuoteList::itemName(int index) const {
    return m_shown[index];
}

QString QuoteList::itemDescription(int index) const {
    return m_lines[index].source();
}

bool QuoteList::itemShown(int index) const {
    return shownRect().intersects(itemRect(index));
}

void QuoteList::focusItem(int index) {
    // Taking the focus with no current item selects the first one in focusInEvent(); setCurrent()
    // comes after it, so the requested item wins.
    setFocus(Qt::OtherFocusReason);
    setCurrent(index);
}

void QuoteList::keyPressEvent(QKeyEvent* event) {
    const int cols = columns(width());
    const int n = int(m_lines.size());
    if (n == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int at = std::max(0, m_current);
    switch (event->key()) {
    case Qt::Key_Right:
        setCurrent(std::min(n - 1, at + 1));
        return;
    case Qt::Key_Left:
        setCurrent(std::max(0, at - 1));
        return;
    case Qt::Key_Down:
        // With no current item, Down selects the first. Otherwise it moves one row and stops at
        // the last item: from 5 of 7 lines in 2 columns, 7 is cut to 6.
        setCurrent(m_current < 0 ? 0 : std::min(n - 1, at + cols));
        return;
    case Qt::Key_Up:
        setCurrent(std::max(0, at - cols));
        return;
    case Qt::Key_Home:
        setCurrent(0);
        return;
    case Qt::Key_End:
        setCurrent(n - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0) {
            openItem(m_current);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void QuoteList::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Gives the ring and the Return key an item to act on as soon as the list is focused.
    if (m_current < 0 && !m_lines.isEmpty())
        setCurrent(0);
    update();
}

void QuoteList::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool QuoteList::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (indexAt(help->pos()) >= 0)
            QToolTip::showText(help->globalPos(), u"Read from this page"_s, this);
        else
            QToolTip::hideText();
        // Reports the event as handled, so QWidget doesn't show a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

QVariant QuoteList::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QVariant item = focusedItemQuery(*this, query);
    return item.isValid() ? item : QWidget::inputMethodQuery(query);
}

} // namespace ludora
