/*
 * Lays out, paints and operates a wrapping grid of squares, one per cell handed to setCells.
 * Painting, hit testing and height all rest on the column count for a width, so cellRect and
 * cellAt stay each other's inverse. Mouse, keyboard and assistive technology meet in the same few
 * calls: setCurrent moves the keyboard's square, while openItem and showItemMenu pass the issue on
 * to the page. The hover, pressed and current indexes are -1 when there is none.
 */
#include "detail/DetailReadingMap.h"

#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "detail/DetailPage.h"
#include "detail/DetailTexts.h"
#include "service/TextFunctions.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kTop = 2;
// Room under the last row for the friend badge, which ends 4 pixels below its square.
constexpr int kBottom = 4;
// Room for the friend badge, which reaches past the first column's edge.
constexpr int kLeft = 4;

const QColor kCoral(255, 112, 89);
const QColor kYellow(245, 199, 106);
const QColor kFriendBlue(134, 182, 255);
const QColor kOnCoral(27, 13, 9);
const QColor kOnBlue(11, 16, 32);

// A square's face (its fill and number) drawn once per size, colours and
// label: a long series shows hundreds of them and paints them on every frame.
QPixmap squareFace(QSize size, qreal dpr, const QColor& fill, const QColor& ink, const QString& label) {
    // All arguments go into the key, so a changed theme colour or another screen's scale gets a
    // picture of its own. The label comes last, so a '|' inside it cannot pass for another field.
    const QString key = u"map|"_s % QString::number(size.width()) % u'x' % QString::number(size.height()) %
                        u'@' % QString::number(dpr) % u'|' % QString::number(fill.rgba(), 16) % u'|' %
                        QString::number(ink.rgba(), 16) % u'|' % label;
    QPixmap face;
    if (QPixmapCache::find(key, &face))
        return face;
    // Sized in device pixels, then told its ratio, so the drawing below keeps to logical units: a
    // 36 pixel square at a ratio of 2 is 72 pixels wide.
    face = QPixmap(size * dpr);
    face.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined; without this the corners outside the rounded shape
    // would show leftovers.
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    p.drawRoundedRect(r, 8, 8);
    p.setFont(Palette::font(10.5, QFont::DemiBold));
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, leftCharacters(label, 4));
    p.end();
    QPixmapCache::insert(key, face);
    return face;
}

} // namespace

DetailReadingMap::DetailReadingMap(DetailPage& view, QWidget* parent)
    : DetailPaintedRows(parent), m_view(view) {
    installPaintedItemsAccessibility();
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    setAccessibleName(u"Reading map"_s);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DetailReadingMap::setCells(const QList<DetailModel::MapCell>& cells) {
    // The same cells again cause no repaint and no announcement.
    if (cells == m_cells)
        return;
    const bool sameCount = cells.size() == m_cells.size();
    m_cells = cells;
    // The current square stays on the map when the list shrinks: index 9 becomes 4 with five cells
    // left, and -1 with none. The hover is dropped instead, as the pointer is not over the last
    // square.
    if (m_current >= m_cells.size())
        m_current = m_cells.isEmpty() ? -1 : int(m_cells.size()) - 1;
    if (m_hover >= m_cells.size())
        m_hover = -1;
    // The height depends on the number of cells alone, so a changed state needs just a repaint.
    if (!sameCount)
        updateGeometry();
    announceItemsChanged(this);
    update();
}

int DetailReadingMap::columns(int width) const {
    // Each square but the last needs a gap after it; adding one spacing to the width evens that
    // out. A width of 300 gives (300 - 4 + 6) / 42 = 7 columns. The minimum of 1 keeps the callers
    // from dividing by zero.
    return std::max(1, (width - kLeft + kSpacing) / (kSquare + kSpacing));
}

QRect DetailReadingMap::cellRect(int index) const {
    if (index < 0 || index >= m_cells.size())
        return {};
    const int cols = columns(width());
    // Cells fill row by row: with 7 columns, index 9 is column 2 of row 1, at x 88 and y 44.
    return {kLeft + (index % cols) * (kSquare + kSpacing), kTop + (index / cols) * (kSquare + kSpacing),
            kSquare, kSquare};
}

int DetailReadingMap::cellAt(const QPoint& pos) const {
    const int cols = columns(width());
    // Tested before dividing, because integer division rounds towards zero: 3 pixels left of the
    // first column would still come out as column 0.
    if (pos.x() < kLeft || pos.y() < kTop)
        return -1;
    const int col = (pos.x() - kLeft) / (kSquare + kSpacing);
    const int row = (pos.y() - kTop) / (kSquare + kSpacing);
    // The strip right of the last column would otherwise count as the first square of the next
    // row.
    if (col >= cols)
        return -1;
    const int index = row * cols + col;
    // The division counts the gap after a square as part of it, so the square itself must contain
    // the point.
    return index < m_cells.size() && cellRect(index).contains(pos) ? index : -1;
}

int DetailReadingMap::heightForWidth(int width) const {
    if (m_cells.isEmpty())
        return 0;
    const int cols = columns(width);
    // Rounds up, so a part-filled row counts: 15 cells in 7 columns make 3 rows, 126 pixels high
    // with gaps and margins.
    const int rows = int((m_cells.size() + cols - 1) / cols);
    return kTop + rows * kSquare + (rows - 1) * kSpacing + kBottom;
}

QSize DetailReadingMap::sizeHint() const {
    return {300, heightForWidth(300)};
}

QSize DetailReadingMap::minimumSizeHint() const {
    return {kLeft + kSquare, 0};
}

QString DetailReadingMap::itemName(int index) const {
    return index >= 0 && index < m_cells.size() ? m_cells.at(index).help() : QString();
}

QString DetailReadingMap::itemDescription(int) const {
    return {};
}

void DetailReadingMap::openItem(int index) {
    if (index >= 0 && index < m_cells.size())
        m_view.openIssue(m_cells.at(index).id);
}

void DetailReadingMap::focusItem(int index) {
    // Focus comes first: focusedItem answers -1 without it, so setCurrent would announce a square
    // the map does not yet report as focused.
    setFocus(Qt::OtherFocusReason);
    setCurrent(index);
}

void DetailReadingMap::showItemMenu(int index) {
    if (index < 0 || index >= m_cells.size())
        return;
    const DetailModel::MapCell& cell = m_cells.at(index);
    // No pointer position comes with this call, so the menu opens at the square's lower left
    // corner.
    m_view.showIssueMenu(cell.id, cell.read, mapToGlobal(cellRect(index).bottomLeft()));
}

void DetailReadingMap::paintSquare(QPainter& p, const QRect& whole, const DetailModel::MapCell& cell,
                                   qreal dpr) {
    // The caller's painter gets its state back, and an opacity it has set, such as that of a
    // hovered square, applies to the whole drawing.
    p.save();
    const QRectF r(whole);
    p.drawPixmap(whole.topLeft(), squareFace(whole.size(), dpr, cell.read ? kCoral : Palette::surface3(),
                                             cell.read ? kOnCoral : Palette::ink2(), cell.label));
    p.setRenderHint(QPainter::Antialiasing);
    if (cell.current) {
        p.setPen(QPen(cell.read ? Palette::ink() : Palette::accent(), 2.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the 2.5 pen, so the outline stays inside the square.
        p.drawRoundedRect(r.adjusted(1.25, 1.25, -1.25, -1.25), 7, 7);
    }
    if (cell.saved >= 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QRectF(r.right() - 3 - 8, r.top() + 3, 8, 8));
    }
    if (!cell.friendNames.isEmpty()) {
        // The badge hangs 4 pixels out at the left and the bottom: on a square at the origin it
        // spans -4 to 12 across and 24 to 40 down.
        const QRectF badge(r.left() - 4, r.bottom() - 16 + 4, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kFriendBlue);
        p.drawEllipse(badge);
        p.setFont(Palette::font(9, QFont::Bold));
        p.setPen(kOnBlue);
        p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine,
                   leftCharacters(cell.friendNames, 1).toUpper());
    }
    p.restore();
}

void DetailReadingMap::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < m_cells.size(); ++i) {
        const QRect r = cellRect(i);
        // The test area is widened by the badge's overhang; otherwise repainting just the gap
        // beside a square would leave out the badge's part there.
        if (!r.adjusted(-4, 0, 0, 4).intersects(exposed))
            continue;
        const QRectF square(r);
        if (i == m_hover)
            p.setOpacity(0.85);
        paintSquare(p, r, m_cells.at(i), dpr);
        // Reset at once, so the focus ring and the following squares are not dimmed.
        p.setOpacity(1);
        if (hasFocus() && i == m_current && showsFocusRing(this)) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Palette::accent(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(square.adjusted(-2.5, -2.5, 2.5, 2.5), 10, 10);
            p.restore();
        }
    }
}

// Takes any index and clamps it, which the arrow keys rely on: with 15 cells in 7 columns, Down
// from 10 asks for 17 and lands on 14. The empty map is handled apart, as std::clamp needs a valid
// range.
void DetailReadingMap::setCurrent(int index) {
    if (m_cells.isEmpty())
        index = -1;
    else
        index = std::clamp(index, 0, int(m_cells.size()) - 1);
    if (index == m_current)
        return;
    m_current = index;
    update();
    announceFocusedItem(this, index);
}

void DetailReadingMap::mouseMoveEvent(QMouseEvent* event) {
    const int at = cellAt(event->position().toPoint());
    // Repaints when the pointer enters another square or a gap, not on each move within one.
    if (at != m_hover) {
        m_hover = at;
        setCursor(at >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    DetailPaintedRows::mouseMoveEvent(event);
}

void DetailReadingMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressed = cellAt(event->position().toPoint());
    DetailPaintedRows::mousePressEvent(event);
}

void DetailReadingMap::mouseReleaseEvent(QMouseEvent* event) {
    // The press is forgotten before anything opens. A click needs press and release on the same
    // square; the test for >= 0 keeps two misses, -1 and -1, from matching.
    const int pressed = m_pressed;
    m_pressed = -1;
    if (event->button() == Qt::LeftButton && pressed >= 0 && pressed == cellAt(event->position().toPoint()))
        openItem(pressed);
    DetailPaintedRows::mouseReleaseEvent(event);
}

void DetailReadingMap::leaveEvent(QEvent* event) {
    m_hover = -1;
    update();
    DetailPaintedRows::leaveEvent(event);
}

void DetailReadingMap::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The menu key has no square under a pointer, so the current one is used, or the first;
        // showItemMenu turns index 0 down on an empty map.
        showItemMenu(m_current >= 0 ? m_current : 0);
        return;
    }
    const int at = cellAt(event->pos());
    if (at < 0)
        return;
    m_view.showIssueMenu(m_cells.at(at).id, m_cells.at(at).read, event->globalPos());
}

void DetailReadingMap::keyPressEvent(QKeyEvent* event) {
    if (m_cells.isEmpty()) {
        DetailPaintedRows::keyPressEvent(event);
        return;
    }
    const int cols = columns(width());
    // With no current square yet, the keys count from the first.
    const int at = std::max(0, m_current);
    switch (event->key()) {
    case Qt::Key_Right:
        setCurrent(at + 1);
        break;
    case Qt::Key_Left:
        setCurrent(at - 1);
        break;
    case Qt::Key_Down:
        setCurrent(at + cols);
        break;
    case Qt::Key_Up:
        setCurrent(at - cols);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(int(m_cells.size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        openItem(at);
        break;
    default:
        DetailPaintedRows::keyPressEvent(event);
        return;
    }
    // Handled keys end here even when the square did not change, so an arrow at either end does
    // not go on to scroll the area around the map.
    event->accept();
}

void DetailReadingMap::focusInEvent(QFocusEvent* event) {
    // Set directly rather than through setCurrent, so the square is announced once, after the base
    // class has handled the focus.
    if (m_current < 0 && !m_cells.isEmpty())
        m_current = 0;
    update();
    DetailPaintedRows::focusInEvent(event);
    announceFocusedItem(this, m_current);
}

void DetailReadingMap::focusOutEvent(QFocusEvent* event) {
    update();
    DetailPaintedRows::focusOutEvent(event);
}

bool DetailReadingMap::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int at = cellAt(help->pos());
        if (at >= 0)
            QToolTip::showText(help->globalPos(), plainToolTip(m_cells.at(at).help()), this, cellRect(at));
        else
            QToolTip::hideText();
        // Handled either way, so QWidget does not go on to its own tool tip. The rectangle given
        // above takes the tip away once the pointer leaves the square.
        return true;
    }
    return DetailPaintedRows::event(event);
}

} // namespace ludora
