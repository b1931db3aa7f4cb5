/*
 * Draws a list of comments in a single widget, with no child widget per row. measureRow() sizes a
 * row, geometryFor() stacks the sizes into a cache per width, and painting, hit testing and
 * scrolling take their rectangles from there. relayout() drops the caches and has to run whenever
 * something that affects a height changes. Rows are addressed by index, but uncovered and reported
 * comments are remembered by id, so these marks survive a new set of items. Mouse, keyboard and
 * accessibility actions end in the same few methods, which check the row themselves.
 */
#include "comments/CommentList.h"

#include "components/ButtonStyles.h"
#include "components/CommentRow.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kAvatar = 32;
constexpr int kGap = 12;      // avatar to text
constexpr int kMarginY = 6;   // above and below a row's content
constexpr int kMetaGap = 4;   // meta line to text
constexpr int kReport = 24;   // the report button's side
constexpr int kCoverPad = 10; // inside the cover
constexpr int kCoverIcon = 13;
constexpr int kCardInset = 6;
constexpr int kDividerInset = 16;
// Laying out text costs the square of its length; what is shown of one
// comment is cut well past anything the service lets people post.
constexpr qsizetype kMaxShownChars = 10'000;

// The order must match the table in color(), which is indexed by these values.
enum Role { ink, ink2, ink3, line, accent, onAccent, surface2, surface3 };

QFont nameFont() {
    return Palette::font(13, QFont::DemiBold);
}
QFont metaFont() {
    return Palette::font(11.5);
}
QFont bodyFont() {
    return Palette::font(13);
}
QFont coverFont() {
    return Palette::font(12.5, QFont::Normal, true);
}

// Both measuring and drawing use this form of the text, so they break it alike. The pairs go
// first: turning a lone \r into \n before them would make two breaks of the one in "a\r\nb".
// QTextLayout lays out a single paragraph and breaks at a line separator, not at \n.
QString shownBody(const QString& body) {
    QString text = shortenedText(body, kMaxShownChars);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Lays a text out in lines of `width`, breaking long words where needed.
void layOut(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // QTextLayout does not stack its lines; each gets its position here, below the heights of
    // those before it.
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

int layoutHeight(const QTextLayout& layout) {
    qreal h = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        h += layout.lineAt(i).height();
    return qCeil(h);
}

} // namespace

CommentListStyle CommentListStyle::pane() {
    CommentListStyle s;
    s.dark = true;
    s.spacing = 4;
    s.underline = true;
    return s;
}

CommentListStyle CommentListStyle::discussion() {
    CommentListStyle s;
    s.padX = 16;
    s.padY = 4;
    s.card = true;
    s.dividers = true;
    s.hover = true;
    return s;
}

CommentList::CommentList(CommentListStyle style, QWidget* parent) : QWidget(parent), m_style(style) {
    // Before anything that announces the widget: a screen reader's first
    // look would otherwise keep the plain interface that hides the rows.
    installPaintedItemsAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // setHover() repaints the rows concerned, so Qt's repaint of the whole widget on enter and
    // leave is turned off.
    setAttribute(Qt::WA_Hover, false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(u"Comments"_s);
    trackKeyboardFocus(this);
    // Colours are looked up while painting and none is kept in the cached layouts, so a repaint is
    // enough.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

CommentList::~CommentList() = default;

QColor CommentList::color(int role) const {
    static constexpr Palette::Role roles[] = {
        Palette::Role::ink,    Palette::Role::ink2,     Palette::Role::ink3,     Palette::Role::line,
        Palette::Role::accent, Palette::Role::onAccent, Palette::Role::surface2, Palette::Role::surface3,
    };
    return Palette::color(roles[role], m_style.dark || Palette::isDark());
}

void CommentList::setItems(const QList<CommentItem>& items) {
    QSet<qint64> ids;
    for (const CommentItem& item : items)
        ids.insert(item.id);
    // A comment uncovered earlier stays so while its id is in the list; an id that drops out is
    // forgotten, and a spoiler that returns is covered again.
    m_shown.intersect(ids);
    m_items = items;
    // The current row is kept by position, not by comment: at row 7, a new list of five moves it
    // to 4, and an empty one to -1.
    if (m_current >= count())
        m_current = count() - 1;
    if (m_hover >= count())
        m_hover = -1;
    relayout();
}

void CommentList::setCanReport(bool canReport) {
    if (canReport == m_canReport)
        return;
    // The flag can make the meta line taller, so the rows are measured again; setReported() below
    // changes no size and just repaints.
    m_canReport = canReport;
    relayout();
}

void CommentList::setReported(const QSet<qint64>& ids) {
    if (ids == m_reported)
        return;
    m_reported = ids;
    update();
}

bool CommentList::isReported(int row) const {
    return row >= 0 && row < count() && m_reported.contains(m_items[row].id);
}

bool CommentList::isCovered(int row) const {
    if (row < 0 || row >= count())
        return false;
    const CommentItem& item = m_items[row];
    return (item.spoiler || item.ahead) && !m_shown.contains(item.id);
}

void CommentList::uncover(int row) {
    if (!isCovered(row))
        return;
    // Cover and text can differ in height, which shifts the rows below, hence a full relayout
    // rather than a repaint.
    m_shown.insert(m_items[row].id);
    relayout();
}

void CommentList::relayout() {
    // Layouts are keyed by row number, so after a change of items they would show another
    // comment's text.
    m_geometries.clear();
    m_layouts.clear();
    updateGeometry();
    update();
}

int CommentList::contentLeft() const {
    return m_style.insetX + m_style.padX;
}

int CommentList::contentWidth(int width) const {
    return qMax(40, width - 2 * contentLeft());
}

int CommentList::textWidth(int width) const {
    // The floors keep the wrap width positive in a very narrow widget: at the least content width
    // of 40, the avatar and gap take 44, so 20 is used instead of -4.
    return qMax(20, contentWidth(width) - kAvatar - kGap);
}

int CommentList::metaHeight() const {
    const int text = qMax(textLineHeight(nameFont()), textLineHeight(metaFont()));
    return m_canReport ? qMax(text, kReport) : text;
}

int CommentList::bodyHeight(const CommentItem& item, int width) const {
    const QString text = shownBody(item.body);
    if (text.isEmpty())
        return 0;
    const int available = textWidth(width);
    const QFontMetricsF metrics(bodyFont());
    // Most comments are a line: no layout needed to know it.
    if (!text.contains(QChar::LineSeparator) && text.size() < 400 &&
        metrics.horizontalAdvance(text) <= available)
        return qCeil(metrics.height());
    QTextLayout layout(text, bodyFont());
    layOut(layout, available);
    return layoutHeight(layout);
}

int CommentList::coverHeight(const CommentItem& item, int width) const {
    const QFontMetrics metrics(coverFont());
    // The text has what the padding on both sides, the icon and a gap of 6 leave over: of 224,
    // that is 224 - 20 - 13 - 6 = 185.
    const int inner = qMax(1, textWidth(width) - 2 * kCoverPad - kCoverIcon - 6);
    const QRect r =
        metrics.boundingRect(QRect(0, 0, inner, 100000), Qt::TextWordWrap, CommentRow::coverText(item));
    return qMax(r.height(), kCoverIcon) + 2 * kCoverPad;
}

int CommentList::measureRow(int row, int width) const {
    const CommentItem& item = m_items[row];
    const int body = isCovered(row) ? coverHeight(item, width) : bodyHeight(item, width);
    // The avatar sets the least height. With a meta line of 24 and a body of 16 the content is 44;
    // with padY 4 and no underline the row is 8 + 12 + 44 = 64. bodyRect() takes the same parts
    // off again, so the two must change together.
    const int content = qMax(kAvatar, metaHeight() + kMetaGap + body);
    return 2 * m_style.padY + 2 * kMarginY + content + (m_style.underline ? 1 : 0);
}

// Returns a reference into the cache, which may go stale when another width is inserted.
// paintEvent() can hold one while it paints because the row methods it calls ask for the same
// width.
const CommentList::Geometry& CommentList::geometryFor(int width) const {
    if (const auto found = m_geometries.constFind(width); found != m_geometries.constEnd())
        return *found;
    // Layouts may probe several widths, so the cache is kept small. The entry for the current
    // width is copied out before the clear and put back, since painting and hit testing need it.
    if (m_geometries.size() >= 4) {
        const Geometry shown = m_geometries.value(this->width());
        const bool keep = m_geometries.contains(this->width());
        m_geometries.clear();
        if (keep)
            m_geometries.insert(this->width(), shown);
    }
    Geometry g;
    g.tops.reserve(count());
    g.heights.reserve(count());
    // A divider takes one pixel of the gap. Without a card and with a gap of 4, rows of 60 and 80
    // start at 0 and 64 and the total is 144; a card moves them to 6 and 70 and makes it 156.
    const int gap = m_style.spacing + (m_style.dividers ? 1 : 0);
    int y = m_style.card ? kCardInset : 0;
    for (int i = 0; i < count(); ++i) {
        if (i > 0)
            y += gap;
        const int h = measureRow(i, width);
        g.tops.append(y);
        g.heights.append(h);
        y += h;
    }
    g.height = count() == 0 ? 0 : y + (m_style.card ? kCardInset : 0);
    return *m_geometries.insert(width, g);
}

int CommentList::heightForWidth(int width) const {
    return geometryFor(width).height;
}

QSize CommentList::sizeHint() const {
    const int w = width() > 0 ? width() : 320;
    return {w, heightForWidth(w)};
}

QSize CommentList::minimumSizeHint() const {
    return {120, 0};
}

void CommentList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layouts were wrapped for the old width; the geometry is keyed by width and can stay.
    m_layouts.clear();
}

QRect CommentList::rowRect(int row) const {
    if (row < 0 || row >= count())
        return {};
    const Geometry& g = geometryFor(width());
    return {m_style.insetX, g.tops[row], width() - 2 * m_style.insetX, g.heights[row]};
}

int CommentList::rowAt(const QPoint& pos) const {
    if (count() == 0 || pos.x() < m_style.insetX || pos.x() >= width() - m_style.insetX)
        return -1;
    const Geometry& g = geometryFor(width());
    // Finds the first row starting below the point; the one before is the candidate. With tops 0
    // and 64 and a first row 60 high, y = 62 picks row 0, whose rectangle then refuses it, as 62
    // lies in the gap.
    const auto it = std::upper_bound(g.tops.cbegin(), g.tops.cend(), pos.y());
    const int row = int(it - g.tops.cbegin()) - 1;
    if (row < 0 || !rowRect(row).contains(pos))
        return -1;
    return row;
}

QRect CommentList::reportRect(int row) const {
    // An empty rectangle contains no point, so callers may pass on the -1 from rowAt() without a
    // check of their own.
    if (!m_canReport || row < 0 || row >= count())
        return {};
    const QRect r = rowRect(row);
    const int right = r.right() - m_style.padX;
    const int top = r.top() + m_style.padY + kMarginY + (metaHeight() - kReport) / 2;
    return {right - kReport + 1, top, kReport, kReport};
}

QRect CommentList::bodyRect(int row) const {
    if (row < 0 || row >= count())
        return {};
    const QRect r = rowRect(row);
    const int left = r.left() + m_style.padX + kAvatar + kGap;
    const int top = r.top() + m_style.padY + kMarginY + metaHeight() + kMetaGap;
    const int bottom = r.bottom() - m_style.padY - kMarginY - (m_style.underline ? 1 : 0);
    return {QPoint(left, top), QPoint(r.right() - m_style.padX, bottom)};
}

QRect CommentList::coverRect(int row) const {
    if (!isCovered(row))
        return {};
    const QRect body = bodyRect(row);
    return {body.left(), body.top(), body.width(), coverHeight(m_items[row], width())};
}

// The cache owns the result; the pointer is good until a later call clears the cache, so use it at
// once.
QTextLayout* CommentList::bodyLayout(int row) const {
    if (const auto found = m_layouts.find(row); found != m_layouts.end())
        return found->second.get();
    // A screenful or two is what a frame draws; the rest is laid out again.
    if (m_layouts.size() >= kKeptLayouts)
        m_layouts.clear();
    auto layout = std::make_unique<QTextLayout>(shownBody(m_items[row].body), bodyFont());
    layOut(*layout, textWidth(width()));
    return m_layouts.emplace(row, std::move(layout)).first->second.get();
}

void CommentList::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    m_lastPainted = 0;
    if (count() == 0)
        return;
    const Geometry& g = geometryFor(width());
    if (m_style.card) {
        p.save();
        p.setClipRect(exposed);
        // The card is painted at full height and clipped, so its rounded corners appear at the
        // ends of the list and not at the edges of an exposed part.
        cardBackground(
            p,
            QRectF(m_style.insetX, 0, width() - 2 * m_style.insetX, g.height).adjusted(0.5, 0.5, -0.5, -0.5),
            Palette::surface(), 16);
        p.restore();
    }
    // The row holding the exposed top, then on until past its bottom.
    const auto first = std::upper_bound(g.tops.cbegin(), g.tops.cend(), exposed.top());
    // Looking one pixel past the bottom is for the divider, which a row draws just above itself:
    // with an exposed bottom of 99, a row starting at 100 has its divider on 99.
    for (int row = qMax(0, int(first - g.tops.cbegin()) - 1);
         row < count() && g.tops[row] <= exposed.bottom() + 1; ++row) {
        paintRow(p, row, rowRect(row));
        ++m_lastPainted;
    }
}

void CommentList::paintRow(QPainter& p, int row, const QRect& r) {
    const CommentItem& item = m_items[row];
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_style.hover && row == m_hover) {
        QColor fill = color(surface2);
        fill.setAlphaF(0.6f);
        p.fillRect(r, fill);
    }
    if (m_style.dividers && row > 0) {
        p.fillRect(QRect(r.left() + kDividerInset, r.top() - 1, r.width() - 2 * kDividerInset, 1),
                   color(line));
    }
    if (m_style.underline) {
        QColor c = color(line);
        c.setAlphaF(0.6f);
        // On the row's last pixel line, which measureRow() adds for it.
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    }

    const int left = r.left() + m_style.padX;
    const int top = r.top() + m_style.padY + kMarginY;
    // The author's initial.
    const QRect avatar(left, top, kAvatar, kAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(color(accent));
    p.drawEllipse(avatar);
    p.setFont(Palette::font(13, QFont::Bold));
    p.setPen(color(onAccent));
    p.drawText(avatar, Qt::AlignCenter | Qt::TextSingleLine, CommentRow::initial(item.name));

    // Name, then when and about which issue, then the report button.
    const int textLeft = left + kAvatar + kGap;
    const int right = r.right() - m_style.padX;
    const int meta = metaHeight();
    const QRect report = reportRect(row);
    const int available = (report.isEmpty() ? right + 1 : report.left() - 8) - textLeft;
    const QFontMetrics nameMetrics(nameFont());
    const QFontMetrics metaMetrics(metaFont());
    const QString when = item.timeAgo();
    const int whenWidth = metaMetrics.horizontalAdvance(when);
    // The name gives way to the time only past half the line.
    const int nameRoom = qMax(available / 2, available - whenWidth - 8);
    const QString fullName = bidiIsolated(item.name);
    const QString name = nameMetrics.horizontalAdvance(fullName) <= nameRoom
                             ? fullName
                             : nameMetrics.elidedText(fullName, Qt::ElideRight, qMax(0, nameRoom));
    // Centres ascent and descent in the meta line: 24 high with 13 and 3 gives 17, so the letters
    // run from 4 to 20. The time is drawn on the same baseline.
    const int baseline = top + (meta + nameMetrics.ascent() - nameMetrics.descent()) / 2;
    p.setFont(nameFont());
    p.setPen(color(ink));
    p.drawText(QPoint(textLeft, baseline), name);
    const int whenLeft = textLeft + nameMetrics.horizontalAdvance(name) + 8;
    p.setFont(metaFont());
    p.setPen(color(ink2));
    p.drawText(QPoint(whenLeft, baseline),
               metaMetrics.elidedText(when, Qt::ElideRight, qMax(0, textLeft + available - whenLeft)));
    if (!report.isEmpty()) {
        const bool reported = m_reported.contains(item.id);
        if (row == m_hover && m_hoverReport && !reported) {
            QColor circle = color(surface3);
            circle.setAlphaF(0.7f);
            p.setPen(Qt::NoPen);
            p.setBrush(circle);
            p.drawEllipse(report);
        }
        if (reported)
            p.setOpacity(0.5);
        const QPixmap flag =
            Icons::pixmap(reported ? u"flag.fill"_s : u"flag"_s, 13, color(ink3), devicePixelRatioF());
        p.drawPixmap(QPointF(report.center().x() + 0.5 - 6.5, report.center().y() + 0.5 - 6.5), flag);
        // Back to full strength, or the body below would be drawn faded too.
        p.setOpacity(1);
    }

    // The text, or the cover over it.
    const QRect body = bodyRect(row);
    if (isCovered(row)) {
        const QRect cover = coverRect(row);
        QPainterPath path;
        path.addRoundedRect(QRectF(cover), 8, 8);
        p.fillPath(path, color(surface3));
        const QFontMetrics metrics(coverFont());
        // Level with the first line of the text, not the middle of a cover that wraps.
        const int firstLine = cover.top() + kCoverPad + (metrics.height() - kCoverIcon) / 2;
        p.drawPixmap(QPointF(cover.left() + kCoverPad, firstLine),
                     Icons::pixmap(u"eye.slash"_s, kCoverIcon, color(ink2), devicePixelRatioF()));
        p.setFont(coverFont());
        p.setPen(color(ink2));
        const int textX = cover.left() + kCoverPad + kCoverIcon + 6;
        p.drawText(QRect(textX, cover.top() + kCoverPad, cover.right() - kCoverPad - textX, cover.height()),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, CommentRow::coverText(item));
    } else if (!item.body.isEmpty()) {
        p.setPen(color(ink));
        bodyLayout(row)->draw(&p, body.topLeft());
    }

    // Last, so that the ring lies over the cover and the text.
    if (row == m_current && showsFocusRing(this)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color(accent), 1.5));
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
    }
    p.restore();
}

void CommentList::setHover(int row, bool overReport, bool overCover) {
    const bool canClick = overCover || (overReport && !isReported(row));
    // Set before the early return: moving from a cover to the plain part of the same row changes
    // the cursor but neither compared value.
    setCursor(canClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (row == m_hover && overReport == m_hoverReport)
        return;
    const int old = m_hover;
    m_hover = row;
    m_hoverReport = overReport;
    if (old >= 0)
        update(rowRect(old).adjusted(0, -1, 0, 1));
    if (row >= 0)
        update(rowRect(row).adjusted(0, -1, 0, 1));
}

void CommentList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    setHover(row, reportRect(row).contains(pos), coverRect(row).contains(pos));
}

void CommentList::leaveEvent(QEvent* event) {
    setHover(-1, false, false);
    QWidget::leaveEvent(event);
}

void CommentList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int row = rowAt(event->position().toPoint());
    m_pressed = row;
    if (row >= 0)
        setCurrentRow(row);
}

void CommentList::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared on any release, so a press counts once. The click acts if it ends on the row where
    // it began; dragging off cancels it.
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    if (row < 0 || row != pressed)
        return;
    if (coverRect(row).contains(pos))
        uncover(row);
    else if (reportRect(row).contains(pos))
        reportRow(row);
}

void CommentList::reportRow(int row) {
    // Asks through a signal and marks nothing; the flag changes when setReported() brings the id.
    if (!m_canReport || row < 0 || row >= count() || isReported(row))
        return;
    Q_EMIT reportRequested(m_items[row]);
}

void CommentList::copyRow(int row) {
    if (row < 0 || row >= count())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The whole body as it was given, without the cut and the line separators of the drawn text.
    clipboard->setText(m_items[row].body);
    Q_EMIT copied(m_items[row]);
}

void CommentList::showMenu(int row, const QPoint& globalPos) {
    if (row < 0 || row >= count())
        return;
    QMenu menu(this);
    menu.addAction(u"Copy comment"_s, this, [this, row] { copyRow(row); });
    if (m_canReport) {
        const bool reported = isReported(row);
        QAction* report = menu.addAction(reported ? u"Reported"_s : u"Report comment…"_s, this,
                                         [this, row] { reportRow(row); });
        report->setEnabled(!reported);
    }
    // Blocks until the menu closes. The actions go by row number, which copyRow() and reportRow()
    // check against the list as it is then.
    menu.exec(globalPos);
}

void CommentList::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key has no pointer position to go by, so it acts on the current row and opens
    // beside it.
    int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos()) : m_current;
    if (row < 0)
        return;
    setCurrentRow(row);
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : mapToGlobal(rowRect(row).topLeft() + QPoint(contentLeft() + kAvatar, 12));
    showMenu(row, at);
}

void CommentList::setCurrentRow(int row) {
    // Clamping lets the keys overshoot: Page Down from row 8 of 10 asks for 13 and gets 9. A
    // negative row becomes 0, so in a filled list the current row can't be cleared here.
    row = count() == 0 ? -1 : std::clamp(row, 0, count() - 1);
    if (row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    if (old >= 0)
        update(rowRect(old));
    if (row >= 0) {
        update(rowRect(row));
        ensureRowVisible(row);
        announceFocusedItem(this, row);
    }
}

void CommentList::ensureRowVisible(int row) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget())
            continue;
        const QRect r = rowRect(row);
        const QPoint inContent = mapTo(area->widget(), r.center());
        // The margin is measured from the centre: for a row of 60 it is 38, the half row plus 8 to
        // spare on either side.
        area->ensureVisible(inContent.x(), inContent.y(), 0, r.height() / 2 + 8);
        return;
    }
}

void CommentList::keyPressEvent(QKeyEvent* event) {
    if (count() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int current = m_current < 0 ? 0 : m_current;
    switch (event->key()) {
    case Qt::Key_Down:
        // With no current row, Down goes to the first instead of skipping it.
        setCurrentRow(m_current < 0 ? 0 : current + 1);
        break;
    case Qt::Key_Up:
        setCurrentRow(current - 1);
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(count() - 1);
        break;
    case Qt::Key_PageDown:
        setCurrentRow(current + 5);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(current - 5);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        uncover(current);
        setCurrentRow(current);
        break;
    default:
        if (event->matches(QKeySequence::Copy)) {
            copyRow(current);
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CommentList::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Gives the keyboard a starting row. It is set directly, not through setCurrentRow(), so this
    // step neither scrolls nor announces.
    if (m_current < 0 && count() > 0)
        m_current = 0;
    if (m_current >= 0)
        update(rowRect(m_current));
}

void CommentList::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_current >= 0)
        update(rowRect(m_current));
}

bool CommentList::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (reportRect(row).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), isReported(row) ? u"Reported"_s : u"Report comment"_s, this,
                               reportRect(row));
        } else {
            QToolTip::hideText();
            // Ignored, so Qt goes on to offer the tooltip request to the parent.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

QString CommentList::rowName(int row) const {
    if (row < 0 || row >= count())
        return {};
    const CommentItem& item = m_items[row];
    // Read aloud: the direction marks of the drawn line are noise.
    return withoutBidiControls(item.name + u", "_s + item.timeAgo());
}

QString CommentList::rowDescription(int row) const {
    if (row < 0 || row >= count())
        return {};
    // A covered comment yields its cover text, so a screen reader doesn't read out what the screen
    // hides.
    return isCovered(row) ? CommentRow::coverText(m_items[row]) : m_items[row].body;
}

// A comment: its author and time as the name, its text (or why it is
// covered) as the description; actions uncover, focus and show its menu.
QStringList CommentList::itemActions(int row) const {
    using A = QAccessibleActionInterface;
    QStringList names{A::setFocusAction(), A::showMenuAction()};
    // Press comes first in the list, and just while there is something to uncover.
    if (isCovered(row))
        names.prepend(A::pressAction());
    return names;
}

void CommentList::doItemAction(int row, const QString& action) {
    using A = QAccessibleActionInterface;
    if (action == A::pressAction())
        uncover(row);
    else if (action == A::setFocusAction())
        setCurrentRow(row);
    else if (action == A::showMenuAction())
        showMenu(row, mapToGlobal(rowRect(row).center()));
}

// The report flag, a button inside its row while reporting is offered:
// "Report comment", or "Reported" and unavailable once sent.
int CommentList::partCount(int) const {
    return canReport() ? 1 : 0;
}

QString CommentList::partName(int row, int) const {
    return isReported(row) ? u"Reported"_s : u"Report comment"_s;
}

QAccessible::State CommentList::partState(int row, int) const {
    QAccessible::State s;
    s.disabled = isReported(row);
    return s;
}

QStringList CommentList::partActions(int row, int) const {
    return isReported(row) ? QStringList() : QStringList{QAccessibleActionInterface::pressAction()};
}

void CommentList::doPartAction(int row, int, const QString& action) {
    if (action == QAccessibleActionInterface::pressAction())
        reportRow(row);
}

QVariant CommentList::inputMethodQuery(Qt::InputMethodQuery query) const {
    // An answer for the focused row comes first; an invalid one falls back to the widget's own.
    const QVariant item = focusedItemQuery(*this, query);
    return item.isValid() ? item : QWidget::inputMethodQuery(query);
}

} // namespace ludora
