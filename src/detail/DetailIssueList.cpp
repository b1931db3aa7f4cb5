/*
 * Paints all issues as rows of a single widget. refresh() turns the model into m_rows, with texts,
 * top and height for each row, and painting, hit testing and accessibility read from that list.
 * rowAt() and paintEvent() search it by halving, so the tops must stay in ascending order. The
 * mouse drives setHover(), the keys drive setCurrent(), and both open an issue through openItem().
 * A row index of -1 means no row, and the page is always given issue ids, not indexes.
 */
#include "detail/DetailIssueList.h"

#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/TextLabel.h"
#include "detail/DetailPage.h"
#include "detail/DetailWidgets.h"
#include "service/TextFunctions.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 9;
constexpr int kSymbolFrame = 22;
constexpr int kGap = 12;
constexpr int kTextGap = 2;
constexpr int kBarHeight = 4;
constexpr int kBarMaxWidth = 220;

// Made at the first call and then kept. Heights, shortened texts and painting share these fonts,
// so what is measured is what is drawn.
const QFont& nameFont() {
    static const QFont font = Palette::font(14, QFont::DemiBold);
    return font;
}
const QFont& smallFont() {
    static const QFont font = Palette::font(12);
    return font;
}

} // namespace

DetailIssueList::DetailIssueList(DetailPage& view, QWidget* parent)
    : DetailPaintedRows(parent), m_view(view) {
    installPaintedItemsAccessibility();
    // Without tracking, move events arrive only while a button is held, and the hover would not
    // follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    setAccessibleName(u"Issues"_s);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The rows store no colours, so a repaint is enough. qOverload picks the update() that takes
    // no arguments.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// Adds up the same parts as block in paintRow(), and the two must change together. With a name
// line of 18 and a small line of 15, a row with only a subtitle has 18 + 2 + 15 = 35 of text and
// is 53 high; a name alone is raised to the symbol's 22 and gives 40.
int DetailIssueList::heightOf(const DetailTexts::IssueInfo& info) const {
    int text = textLineHeight(nameFont());
    const int small = textLineHeight(smallFont());
    if (!info.subtitle.isEmpty())
        text += kTextGap + small;
    if (!info.line.isEmpty())
        text += kTextGap + small;
    if (info.progress)
        text += kTextGap + 2 + kBarHeight;
    return std::max(text, kSymbolFrame) + 2 * kPadY;
}

void DetailIssueList::refresh() {
    const DetailModel& model = m_view.model();
    const QList<Issue>& issues = model.issues();
    const auto& active = m_view.downloads().active();
    // Most passes of the page change other sections: the rows stay as built.
    Inputs inputs{issues,         model.readIds(), model.finished(),   model.downloaded(),
                  model.resume(), active,          model.comic().title};
    // Whatever a row's texts or height depend on has to be among the inputs, or a change in it
    // alone would stop here and not be shown.
    if (m_inputs == inputs)
        return;
    m_inputs = std::move(inputs);
    // Read before m_rows is replaced, since m_current is an index into the old list. 0 stands for
    // no focused row.
    const qint64 focusedId = m_current >= 0 && m_current < m_rows.size() ? m_rows.at(m_current).id : 0;
    QList<Row> rows;
    rows.reserve(issues.size());
    int top = 0;
    for (const Issue& issue : issues) {
        Row row;
        row.id = issue.id;
        row.readMark = DetailTexts::isIssueRead(model, issue.id, issue.read);
        row.info = DetailTexts::issueInfo(model, issue, active, informativeTitle(issue, model.comic().title));
        row.height = heightOf(row.info);
        row.top = top;
        top += row.height + kRowSpacing;
        rows.append(std::move(row));
    }
    // Each row added a spacing after itself, so the last one is taken off again: rows of 53 and 40
    // give 93 plus one spacing.
    const int total = rows.isEmpty() ? 0 : top - kRowSpacing;
    const bool sameShape = rows.size() == m_rows.size() && total == m_total;
    // Starts from sameShape because the loop looks up both lists by the same index, which needs
    // equal lengths. The shape decides whether the layout must ask for the height again, the ids
    // whether assistive tools hear of new items.
    bool sameIds = sameShape;
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows.at(i).id == m_rows.at(i).id;
    m_rows = std::move(rows);
    m_total = total;
    // The keyboard stays on the same issue when the list changes around it.
    m_current = -1;
    for (qsizetype i = 0; focusedId && i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == focusedId) {
            m_current = int(i);
            break;
        }
    }
    // The hover belongs to a place under the mouse and not to an issue, so the index is kept
    // unless it is now past the end.
    if (m_hover >= m_rows.size())
        m_hover = -1;
    if (!sameShape)
        updateGeometry();
    if (!sameIds)
        announceItemsChanged(this);
    update();
}

// Keeps the result of the title test for each issue id and repeats the test only when one of its
// three texts has changed. The first lookup creates the entry, and its tested flag tells it from a
// real result for empty texts.
bool DetailIssueList::informativeTitle(const Issue& issue, const QString& comicTitle) {
    TitleTest& test = m_titleTests[issue.id];
    if (!test.tested || test.title != issue.title || test.label != issue.label ||
        test.comicTitle != comicTitle)
        test = {issue.title, issue.label, comicTitle,
                issueTitleIsInformative(issue.title, issue.label, comicTitle), true};
    return test.informative;
}

QSize DetailIssueList::sizeHint() const {
    return {400, m_total};
}

QSize DetailIssueList::minimumSizeHint() const {
    return {200, m_total};
}

// Texts are shortened and do not wrap, so the width has no effect on the height.
int DetailIssueList::heightForWidth(int) const {
    return m_total;
}

int DetailIssueList::rowAt(const QPoint& pos) const {
    if (pos.x() < 0 || pos.x() >= width() || pos.y() < 0)
        return -1;
    // The first row whose bottom is below the point.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), pos.y(),
                                     [](int y, const Row& row) { return y < row.top + row.height; });
    // The row found may begin below the point, which then lies in the gap between two rows. If row
    // 0 covers 0 to 52 and row 1 begins at 55, y = 53 finds row 1 but hits nothing.
    if (it == m_rows.end() || pos.y() < it->top)
        return -1;
    return int(it - m_rows.begin());
}

QRect DetailIssueList::rowRect(int row) const {
    // An empty rectangle makes update() do nothing, so setHover() and setCurrent() can pass -1
    // without a check of their own.
    if (row < 0 || row >= m_rows.size())
        return {};
    return {0, m_rows.at(row).top, width(), m_rows.at(row).height};
}

QString DetailIssueList::itemName(int index) const {
    if (index < 0 || index >= m_rows.size())
        return {};
    const auto& info = m_rows.at(index).info;
    return info.subtitle.isEmpty() ? info.name : info.name + u", "_s + info.subtitle;
}

QString DetailIssueList::itemDescription(int index) const {
    if (index < 0 || index >= m_rows.size())
        return {};
    const auto& info = m_rows.at(index).info;
    if (!info.line.isEmpty())
        return info.line;
    // On screen the read state is only a symbol, so it is put into words when there is no line to
    // speak.
    return info.read ? u"Read"_s : u"Not read"_s;
}

void DetailIssueList::openItem(int index) {
    if (index >= 0 && index < m_rows.size())
        m_view.openIssue(m_rows.at(index).id);
}

void DetailIssueList::focusItem(int index) {
    // Focus comes first: focusInEvent() may choose row 0 when there is no current row, and
    // setCurrent() then moves on to the wanted one.
    setFocus(Qt::OtherFocusReason);
    setCurrent(index);
}

// For callers without a mouse position: the menu opens near the lower left corner of the row.
void DetailIssueList::showItemMenu(int index) {
    if (index < 0 || index >= m_rows.size())
        return;
    const QRect r = rowRect(index);
    m_view.showIssueMenu(m_rows.at(index).id, m_rows.at(index).readMark,
                         mapToGlobal(QPoint(r.left() + 40, r.bottom() - 4)));
}

void DetailIssueList::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    // The first row that reaches into the exposed part, found by halving.
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), exposed.top(),
                                        [](const Row& row, int y) { return row.top + row.height < y; });
    m_painted = 0;
    // bottom() is the last exposed line itself, hence the test with <=. m_painted counts the rows
    // drawn in this pass.
    for (auto it = first; it != m_rows.end() && it->top <= exposed.bottom(); ++it) {
        paintRow(p, *it, int(it - m_rows.begin()));
        ++m_painted;
    }
}

// The row is not const because its shortened texts are cached in it while painting.
void DetailIssueList::paintRow(QPainter& p, Row& row, int index) {
    const DetailTexts::IssueInfo& info = row.info;
    const QRectF r(0, row.top, width(), row.height);
    const qreal dpr = devicePixelRatioF();
    const bool hovered = index == m_hover;
    if (info.current || hovered) {
        p.setPen(Qt::NoPen);
        // The current issue keeps its accent even while the mouse is over it.
        p.setBrush(info.current ? Palette::accentSoft() : Palette::surface2());
        p.drawRoundedRect(r, 12, 12);
    }
    // m_current is the keyboard's row and has nothing to do with info.current, so a row can show
    // both marks.
    if (hasFocus() && index == m_current && showsFocusRing(this)) {
        p.setPen(QPen(Palette::accent(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    }

    // The state symbol.
    const QRectF symbolBox(kPadX, r.top(), kSymbolFrame, r.height());
    if (info.current || info.read) {
        QColor tint = info.current ? Palette::accent() : Palette::ink();
        if (!info.current)
            tint.setAlphaF(0.75f);
        const QPixmap pix =
            Icons::pixmap(info.current ? u"play.circle.fill"_s : u"checkmark.circle.fill"_s, 17, tint, dpr);
        // The pixmap's size is in device pixels: 34 at a ratio of 2 is drawn 17 wide.
        const QSizeF shown = QSizeF(pix.size()) / pix.devicePixelRatio();
        p.drawPixmap(
            QPointF(symbolBox.center().x() - shown.width() / 2, symbolBox.center().y() - shown.height() / 2),
            pix);
    } else {
        p.setPen(QPen(Palette::ink3(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(symbolBox.center(), 7.5, 7.5);
    }

    // The marks on the right.
    qreal right = r.right() - kPadX;
    {
        QColor tint = Palette::ink3();
        const QPixmap pix = Icons::pixmap(u"chevron.right"_s, 11, tint, dpr);
        const QSizeF shown = QSizeF(pix.size()) / pix.devicePixelRatio();
        p.setOpacity(hovered ? 1.0 : 0.5);
        p.drawPixmap(QPointF(right - shown.width(), r.center().y() - shown.height() / 2), pix);
        p.setOpacity(1);
        // Each mark moves the right edge inwards, so the texts get the width that is left and end
        // before the marks.
        right -= shown.width() + kGap;
    }
    if (info.downloaded) {
        const QPixmap pix = Icons::pixmap(u"arrow.down.circle.fill"_s, 13, Palette::success(), dpr);
        const QSizeF shown = QSizeF(pix.size()) / pix.devicePixelRatio();
        p.drawPixmap(QPointF(right - shown.width(), r.center().y() - shown.height() / 2), pix);
        right -= shown.width() + kGap;
    }

    // The texts, dimmed when read (and not the current issue).
    const qreal left = kPadX + kSymbolFrame + kGap;
    const qreal textWidth = std::max(0.0, right - left);
    const int nameHeight = textLineHeight(nameFont());
    const int smallHeight = textLineHeight(smallFont());
    const int block = nameHeight + (info.subtitle.isEmpty() ? 0 : kTextGap + smallHeight) +
                      (info.line.isEmpty() ? 0 : kTextGap + smallHeight) +
                      (info.progress ? kTextGap + 2 + kBarHeight : 0);
    // Centres the texts when the symbol set the row's height: a block of 18 in a row of 40 starts
    // 11 below the top.
    qreal y = r.top() + (r.height() - block) / 2;
    p.setOpacity(info.read && !info.current ? 0.65 : 1.0);
    // Measuring text is costly, so it is done again only when the available width changes.
    // refresh() builds new rows, so new texts do not meet old shortened ones.
    if (row.shownWidth != textWidth) {
        const auto elided = [&](const QString& text, const QFont& font) {
            return text.isEmpty() ? QString()
                                  : QFontMetricsF(font).elidedText(text, Qt::ElideRight, textWidth);
        };
        row.shownWidth = textWidth;
        row.shownName = elided(info.name, nameFont());
        row.shownSubtitle = elided(info.subtitle, smallFont());
        row.shownLine = elided(info.line, smallFont());
    }
    // Draws one line and moves y below it, so the order of the calls is the order on screen.
    auto line = [&](const QString& shown, const QFont& font, const QColor& color, int height) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(left, y, textWidth, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   shown);
        y += height + kTextGap;
    };
    line(row.shownName, nameFont(), Palette::ink(), nameHeight);
    if (!info.subtitle.isEmpty())
        line(row.shownSubtitle, smallFont(), Palette::ink2(), smallHeight);
    if (!info.line.isEmpty())
        line(row.shownLine, smallFont(), info.current ? Palette::accent() : Palette::ink2(), smallHeight);
    if (info.progress) {
        // The extra 2 above the bar is the one counted in heightOf().
        DetailProgressBar::paint(p, QRectF(left, y + 2, std::min<qreal>(kBarMaxWidth, textWidth), kBarHeight),
                                 *info.progress);
    }
    p.setOpacity(1);
}

// Repaints only the row that loses the hover and the one that gains it.
void DetailIssueList::setHover(int row) {
    if (row == m_hover)
        return;
    const QRect old = rowRect(m_hover);
    m_hover = row;
    update(old);
    update(rowRect(row));
    setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DetailIssueList::setCurrent(int row) {
    if (m_rows.isEmpty())
        row = -1;
    else
        row = std::clamp(row, 0, int(m_rows.size()) - 1);
    if (row == m_current)
        return;
    const QRect old = rowRect(m_current);
    m_current = row;
    update(old);
    update(rowRect(row));
    ensureRowVisible(row);
    announceFocusedItem(this, row);
}

void DetailIssueList::ensureRowVisible(int row) {
    if (row < 0)
        return;
    // Climbs to the nearest scroll area that has content; without one nothing scrolls.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget())
            continue;
        const QRect r = rowRect(row);
        const QPoint centre = mapTo(area->widget(), r.center());
        // The point is the row's centre, so a margin of half its height brings the whole row into
        // view and 12 more leaves some air. For a row of 53 the margin is 26 + 12 = 38.
        area->ensureVisible(centre.x(), centre.y(), 0, r.height() / 2 + 12);
        return;
    }
}

void DetailIssueList::mouseMoveEvent(QMouseEvent* event) {
    setHover(rowAt(event->position().toPoint()));
    DetailPaintedRows::mouseMoveEvent(event);
}

void DetailIssueList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = rowAt(event->position().toPoint());
        // Set directly and not through setCurrent(), so a press neither scrolls the list nor
        // announces the row.
        if (m_pressed >= 0)
            m_current = m_pressed;
    }
    DetailPaintedRows::mousePressEvent(event);
}

void DetailIssueList::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = m_pressed;
    m_pressed = -1;
    // A click counts only when the button is released on the row where it was pressed; moving to
    // another row first cancels it.
    if (event->button() == Qt::LeftButton && pressed >= 0 && pressed == rowAt(event->position().toPoint()))
        openItem(pressed);
    DetailPaintedRows::mouseReleaseEvent(event);
}

void DetailIssueList::leaveEvent(QEvent* event) {
    setHover(-1);
    DetailPaintedRows::leaveEvent(event);
}

void DetailIssueList::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // A menu asked for by key belongs to the keyboard's row, wherever the mouse is. Without a
        // current row it is the first one, and showItemMenu() ignores an empty list.
        showItemMenu(m_current >= 0 ? m_current : 0);
        return;
    }
    const int row = rowAt(event->pos());
    if (row < 0)
        return;
    m_view.showIssueMenu(m_rows.at(row).id, m_rows.at(row).readMark, event->globalPos());
}

void DetailIssueList::keyPressEvent(QKeyEvent* event) {
    const int rows = int(m_rows.size());
    if (rows == 0) {
        DetailPaintedRows::keyPressEvent(event);
        return;
    }
    // Estimates the rows in view at 60 each: a window 900 high moves by 15 rows. The lower limit
    // of 1 keeps the page keys moving in a tiny window.
    const int page = std::max(1, (parentWidget() ? window()->height() : 400) / 60);
    switch (event->key()) {
    case Qt::Key_Down:
        setCurrent(m_current < 0 ? 0 : m_current + 1);
        break;
    case Qt::Key_Up:
        setCurrent(m_current < 0 ? 0 : m_current - 1);
        break;
    case Qt::Key_PageDown:
        setCurrent(m_current + page);
        break;
    case Qt::Key_PageUp:
        setCurrent(m_current - page);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(rows - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        openItem(m_current >= 0 ? m_current : 0);
        break;
    default:
        DetailPaintedRows::keyPressEvent(event);
        // Returns before accept(), so a key that the list does not use is left as the base class
        // handled it.
        return;
    }
    event->accept();
}

void DetailIssueList::focusInEvent(QFocusEvent* event) {
    // Gives the keyboard a row to start from. An earlier one is kept, because losing the focus
    // does not clear m_current.
    if (m_current < 0 && !m_rows.isEmpty())
        m_current = 0;
    update(rowRect(m_current));
    DetailPaintedRows::focusInEvent(event);
    announceFocusedItem(this, m_current);
}

void DetailIssueList::focusOutEvent(QFocusEvent* event) {
    // Only the focus ring has to go; the row stays current for the next time.
    update(rowRect(m_current));
    DetailPaintedRows::focusOutEvent(event);
}

bool DetailIssueList::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row >= 0)
            QToolTip::showText(help->globalPos(), plainToolTip(m_rows.at(row).info.help), this, rowRect(row));
        else
            QToolTip::hideText();
        return true;
    }
    return DetailPaintedRows::event(event);
}

} // namespace ludora
