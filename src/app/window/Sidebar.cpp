/*
 * Draws the main window's navigation column and turns clicks in it into changes of AppState. The
 * rows hold no navigation state of their own: a click calls AppState, its changed signal brings
 * refresh(), and that copies selection, counts and the busy mark back into the rows. The library
 * rows are rebuilt when the Api's user or flags ask for a different set, while the tab and browse
 * rows are made once. The card at the bottom follows the local reading history and opens the
 * reader where it was left. The list and the card must exist before followState() first fills
 * them.
 */
#include "app/window/Sidebar.h"

#include "app/navigation/AppState.h"
#include "app/navigation/UniqueId.h"
#include "app/window/MenuText.h"
#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/CoverImage.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kSidePadding = 10;
constexpr int kItemIndent = 14;
// Shared by the library rows' layout and the height of the blank place kept for them, so the two
// stay in step.
constexpr int kRowSpacing = 1;
// Must equal the number of rows libraryItems() adds under the "features" flag: the blank place is
// sized from it, and a mismatch would make the rows below jump when the lists arrive.
constexpr int kReadingLists = 4; // reading, planned, completed, dropped

// The product row at the top of the list: the logo and the name.
class ProductRow final : public QWidget {
public:
    explicit ProductRow(QWidget* parent = nullptr) : QWidget(parent), m_logo(u":/ludora/Logo.svg"_s) {
        // The 18 px logo with 6 px above it and 4 px below, matching the rectangle that
        // paintEvent() draws into.
        setFixedHeight(18 + 6 + 4);
        setAccessibleName(u"Ludora"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF logo(6, 6, 18, 18);
        QPainterPath clip;
        clip.addRoundedRect(logo, 4, 4);
        // The rounded clip is meant for the logo alone; restore() lifts it before the name is
        // drawn to the right.
        p.save();
        p.setClipPath(clip);
        m_logo.render(&p, logo);
        p.restore();
        p.setPen(Palette::ink());
        p.setFont(Palette::font(12, QFont::Bold));
        p.drawText(QRectF(logo.right() + 8, logo.top(), width() - logo.right() - 8, logo.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, u"Ludora"_s);
    }

private:
    QSvgRenderer m_logo;
};

// A small caption over a group of rows. It is a plain widget that takes no focus, so Tab passes it
// by.
class SectionHeader final : public QWidget {
public:
    explicit SectionHeader(QString title, QWidget* parent = nullptr)
        : QWidget(parent), m_title(std::move(title)) {
        setFixedHeight(30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Palette::ink3());
        p.setFont(Palette::font(11, QFont::DemiBold));
        // The text is centred in the lower 20 of the 30 px, which leaves more room above the
        // caption than between it and its rows.
        p.drawText(rect().adjusted(6, 10, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }

private:
    QString m_title;
};

} // namespace

// ---- CountBadge

QString CountBadge::text(qint64 n) {
    // Caps the badge's width: 99 gives "99", while 100 and anything above give "99+".
    return n < 100 ? QString::number(n) : u"99+"_s;
}

// Shared by size() and paint(), so the text is measured in the same font it is drawn in.
QFont CountBadge::font() {
    return Palette::font(10.5, QFont::Bold);
}

QSizeF CountBadge::size(qint64 n) {
    const QFontMetricsF metrics(font());
    const qreal height = metrics.height() + 3;
    // The width is never less than the height, so a short number gets a circle and not a narrow
    // oval. With a height of 17, a digit 4 wide gives max(4 + 12, 17) = 17; "99+" at 20 wide gives
    // 32.
    return {std::max(metrics.horizontalAdvance(text(n)) + 12, height), height};
}

void CountBadge::paint(QPainter& painter, const QRectF& rect, qint64 n, bool soft) {
    // The painter belongs to the caller, which goes on drawing its title with it, so pen, brush
    // and font are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(soft ? Palette::surface3() : Palette::accent());
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.setPen(soft ? Palette::ink2() : Palette::onAccent());
    painter.setFont(font());
    painter.drawText(rect, Qt::AlignCenter, text(n));
    painter.restore();
}

// ---- SidebarRow

namespace {

// A screen reader hears a row as a button that is checked (and selected)
// while its section shows; a row with a chevron is expandable, open or
// folded, and offers the fold as its toggle action.
class SidebarRowAccessible final : public QAccessibleWidget {
public:
    // The role is a push button although the row shows a checked state: the selection comes from
    // AppState through setSelected(), and a press does not toggle it.
    explicit SidebarRowAccessible(SidebarRow* row) : QAccessibleWidget(row, QAccessible::PushButton) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const SidebarRow* r = row();
        s.checkable = true;
        s.checked = r->isSelected();
        s.selectable = true;
        s.selected = r->isSelected();
        s.pressed = r->isDown();
        // Rows without a chevron leave these three unset, so they are not announced as something
        // that could be folded.
        if (r->hasDisclosure()) {
            s.expandable = true;
            s.expanded = r->isOpen();
            s.collapsed = !r->isOpen();
        }
        return s;
    }

    QStringList actionNames() const override {
        // Press comes first, as the row's main action; the toggle is offered just while there is a
        // chevron, and doAction() checks for it again.
        QStringList names{pressAction()};
        if (row()->hasDisclosure())
            names.append(toggleAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction())
            row()->click();
        else if (name == toggleAction() && row()->hasDisclosure())
            row()->toggleDisclosure();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // The cast holds because the constructor takes nothing but a SidebarRow.
    SidebarRow* row() const { return static_cast<SidebarRow*>(widget()); }
};

QAccessibleInterface* sidebarRowAccessible(const QString& key, QObject* object) {
    // Qt asks the factory by class name, so the key is compared with the full name from the meta
    // object. Returning null for other classes leaves them to Qt's other factories.
    if (key == QLatin1String(SidebarRow::staticMetaObject.className()) && object && object->isWidgetType())
        return new SidebarRowAccessible(static_cast<SidebarRow*>(object));
    return nullptr;
}

// The bits in `changed` say which states have flipped, not their new values; a screen reader
// fetches those from state(). Callers must therefore update their members before calling this.
void tellStates(QObject* object, const QAccessible::State& changed) {
    QAccessibleStateChangeEvent event(object, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

SidebarRow::SidebarRow(Kind kind, QString key, const QString& title, QString symbol, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_key(std::move(key)), m_symbol(std::move(symbol)) {
    // The initialiser of a function's static runs once per process, here with the first row built,
    // so the factory is known before a row can be asked about.
    static const bool factory = [] {
        QAccessible::installFactory(&sidebarRowAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // A click takes the focus too, so a ring left on another row goes; the
    // ring shows only for focus from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight());
}

int SidebarRow::rowHeight() const {
    // Library items and browse rows share the lower height; the blank place for the reading lists
    // is computed from the same kItemHeight.
    return m_kind == Kind::tab ? kTabHeight : kItemHeight;
}

QSize SidebarRow::sizeHint() const {
    return {160, rowHeight()};
}

void SidebarRow::setSelected(bool selected) {
    // refresh() calls this for its rows at each AppState change, so an unchanged value must cost
    // nothing: no repaint and no announcement to a screen reader.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    tellStates(this, changed);
}

// A count below 1 hides the badge; `soft` picks the quiet colours in place of the accent ones.
// While the row is busy the spinner stands in the badge's place, but the count is still kept here.
void SidebarRow::setCount(qint64 count, bool soft) {
    if (count == m_count && soft == m_soft)
        return;
    m_count = count;
    m_soft = soft;
    update();
}

void SidebarRow::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    // The timer is made the first time a row becomes busy, so rows that never spin carry none.
    if (busy && !m_spinTimer) {
        m_spinTimer = new QTimer(this);
        m_spinTimer->setInterval(50);
        connect(m_spinTimer, &QTimer::timeout, this, [this] {
            // 30 degrees every 50 ms is a full turn in 12 steps, or 0.6 s. The modulo keeps the
            // angle below 360.
            m_spin = (m_spin + 30) % 360;
            update();
        });
    }
    // Stopping the timer ends the repaints of an idle row. The angle is kept, so the next spin
    // goes on from where this one stopped.
    if (m_spinTimer)
        busy ? m_spinTimer->start() : m_spinTimer->stop();
    update();
}

void SidebarRow::setDisclosure(bool present, bool open) {
    // Compared before the members are overwritten. A different `open` on a row that has no chevron
    // and gets none is not a change worth announcing.
    const bool changed = present != m_disclosure || (present && open != m_open);
    m_disclosure = present;
    m_open = open;
    update();
    if (changed) {
        QAccessible::State states;
        states.expandable = true;
        states.expanded = true;
        states.collapsed = true;
        tellStates(this, states);
    }
}

void SidebarRow::toggleDisclosure() {
    // Updates the row first and then signals, so listeners see the new state. setDisclosure()
    // itself emits nothing, which lets a listener call it back with the same value without a loop.
    setDisclosure(true, !m_open);
    Q_EMIT disclosureToggled(m_open);
}

QRectF SidebarRow::chevronRect() const {
    // The whole height of the last 22 px, wider than the 10 px symbol, so the chevron is easy to
    // hit. Painting and hit-testing both use this rectangle; a row 220 wide has it from x = 198.
    return {width() - 22.0, 0, 22.0, static_cast<qreal>(height())};
}

void SidebarRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release on the chevron folds the list and does not reach the base class, so clicked() is
    // not emitted and neither the tab nor an open reader changes.
    if (m_disclosure && event->button() == Qt::LeftButton && chevronRect().contains(event->position())) {
        // The base class set the row down on the press and does not see this release, so the
        // pressed look has to be cleared here.
        setDown(false);
        toggleDisclosure();
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void SidebarRow::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Paints from both ends inwards: the icon moves `x` to the right, while the chevron and then the
// spinner or badge move `right` to the left, and the title takes what remains. A busy library item
// 220 wide has its icon up to 20 and its text from 28, the spinner from 202 to 214 and the text's
// end at 196, so 168 px are left for the title.
void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal vpad = m_kind == Kind::tab ? 3 : 2;
    const QRectF box = QRectF(rect()).adjusted(0, vpad, 0, -vpad);
    // Selection wins over hover, so a selected row looks the same with the pointer on it; a press
    // deepens the hover colour instead of using another one.
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accentSoft());
        p.drawRoundedRect(box, 6, 6);
    } else if (m_hover || isDown()) {
        QColor hover = Palette::surface3();
        hover.setAlphaF(isDown() ? 0.8 : 0.45);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(box, 6, 6);
    }
    if (showsFocusRing(this)) {
        QColor ring = Palette::accent();
        ring.setAlphaF(0.5);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 px pen, so the stroke stays inside the box and is not cut off at
        // the row's edges.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }

    QColor foreground = Palette::ink();
    if (m_selected)
        foreground = Palette::accent();
    else if (m_kind == Kind::libraryItem)
        foreground = Palette::ink2();

    const int iconSize = m_kind == Kind::tab ? 16 : 14;
    qreal x = 6;
    const QPixmap icon = Icons::pixmap(m_symbol, iconSize, foreground, devicePixelRatioF());
    p.drawPixmap(QPointF(x, box.center().y() - iconSize / 2.0), icon);
    x += iconSize + 8;

    qreal right = width() - 6.0;
    if (m_disclosure) {
        const QRectF chevron = chevronRect();
        const QString symbol = m_open ? u"chevron.down"_s : u"chevron.right"_s;
        const int size = 10;
        QColor tint = Palette::ink3();
        p.drawPixmap(QPointF(chevron.center().x() - size / 2.0, chevron.center().y() - size / 2.0),
                     Icons::pixmap(symbol, size, tint, devicePixelRatioF()));
        // What comes next from the right, the badge or the spinner, ends where the chevron's hit
        // area begins and so is not covered by it.
        right = chevron.left();
    }
    if (m_busy) {
        const qreal d = 12;
        const QRectF arc(right - d, box.center().y() - d / 2, d, d);
        QColor track = Palette::ink3();
        track.setAlphaF(0.25);
        p.setPen(QPen(track, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(arc);
        p.setPen(QPen(Palette::ink2(), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise when positive. The minus sign
        // makes the 100 degree arc run clockwise as m_spin grows.
        p.drawArc(arc, -m_spin * 16, 100 * 16);
        right = arc.left() - 6;
    } else if (m_count >= 1) {
        const QSizeF size = CountBadge::size(m_count);
        const QRectF badge(right - size.width(), box.center().y() - size.height() / 2, size.width(),
                           size.height());
        CountBadge::paint(p, badge, m_count, m_soft);
        right = badge.left() - 6;
    }

    p.setPen(foreground);
    p.setFont(m_kind == Kind::libraryItem ? Palette::font(12.5)
                                          : Palette::font(13, m_selected ? QFont::DemiBold : QFont::Normal));
    // In a very narrow row `right` can fall left of `x`; the width then stops at 0 instead of
    // turning negative.
    const QRectF textRect(x, box.top(), std::max(0.0, right - x), box.height());
    const QString elided = p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width()));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);
}

// ---- SidebarContinueCard

SidebarContinueCard::SidebarContinueCard(QWidget* parent)
    : QAbstractButton(parent), m_cover(new CoverImage(QString(), 40, this)) {
    // The same rectangle is written out again in paintEvent(), which places the text from its
    // right edge; change both together.
    m_cover->setGeometry(8, 8, 36, 54);
    m_cover->setCornerRadius(6);
    // Lets clicks on the picture through to the card, which is the button.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize SidebarContinueCard::sizeHint() const {
    // The 54 px cover with 8 px above and below it. The constructor fixes the height to this
    // value.
    return {200, 54 + 16};
}

void SidebarContinueCard::setEntry(const LocalHistory::Entry& entry) {
    if (entry == m_entry)
        return;
    // Reading on changes the page but usually not the cover, so the picture is set anew just when
    // its address differs.
    if (entry.cover != m_cover->url())
        m_cover->setUrl(entry.cover);
    m_entry = entry;
    setPlainToolTip(this, u"Continue "_s + bidiIsolated(entry.title) + u" (Ctrl+L)"_s);
    setAccessibleName(u"Continue "_s + entry.title);
    update();
}

QString SidebarContinueCard::issueLine(const LocalHistory::Entry& entry) {
    QString line = u"Issue "_s + entry.issueLabel;
    // The page total is left out when it is unknown. Issue 5 with 20 pages, left at page 0, reads
    // "Issue 5 · 1/20", since openPage() lifts the number to 1.
    if (entry.pageCount >= 1)
        line += u" · "_s + QString::number(openPage(entry)) + u"/"_s + QString::number(entry.pageCount);
    return line;
}

std::optional<double> SidebarContinueCard::progress(const LocalHistory::Entry& entry) {
    // No value means no bar at all and also avoids a division by zero. It differs from 0.0, which
    // draws an empty track. Page 5 of 20 gives 0.25, and a page number past the end is held at 1.
    if (entry.pageCount < 1)
        return std::nullopt;
    return std::clamp(double(entry.pageNo) / double(entry.pageCount), 0.0, 1.0);
}

qint64 SidebarContinueCard::openPage(const LocalHistory::Entry& entry) {
    // Zero and negative page numbers become 1. The click handler opens the reader at this page, so
    // the card's text and the page opened agree.
    return entry.pageNo < 2 ? 1 : entry.pageNo;
}

void SidebarContinueCard::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarContinueCard::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarContinueCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 px outline falls on whole pixels and stays within the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Palette::line(), 1));
    p.setBrush(m_hover ? Palette::surface2() : Palette::surface());
    p.drawRoundedRect(card, 12, 12);

    const QRectF cover(8, 8, 36, 54); // the cover picture is a child widget there

    const int play = 11;
    const qreal playX = width() - 8 - play;
    p.drawPixmap(QPointF(playX, height() / 2.0 - play / 2.0),
                 Icons::pixmap(u"play.fill"_s, play, Palette::accent(), devicePixelRatioF()));

    const qreal x = cover.right() + 10;
    // The text runs between the cover and the play symbol with 10 px on both sides. A card 200
    // wide has the symbol at 181 and the text from 54, so 117 px are left for it.
    const qreal textWidth = std::max(0.0, playX - 10 - x);
    const std::optional<double> bar = progress(m_entry);

    QFont eyebrow = Palette::font(9.5, QFont::Bold);
    eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    const QFont title = Palette::font(12, QFont::DemiBold);
    const QFont issue = Palette::font(11);
    const QFontMetricsF eyebrowMetrics(eyebrow), titleMetrics(title), issueMetrics(issue);
    const qreal spacing = 2;
    qreal total = eyebrowMetrics.height() + spacing + titleMetrics.height() + spacing + issueMetrics.height();
    // The bar takes 8 px: the spacing, 2 more above it and its own 4. These match the steps `y`
    // takes below, so the block stays centred with or without a bar.
    if (bar)
        total += spacing + 4 + 2;
    qreal y = height() / 2.0 - total / 2.0;

    p.setFont(eyebrow);
    p.setPen(Palette::accent());
    p.drawText(QRectF(x, y, textWidth, eyebrowMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               u"CONTINUE"_s);
    y += eyebrowMetrics.height() + spacing;
    p.setFont(title);
    p.setPen(Palette::ink());
    p.drawText(QRectF(x, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(m_entry.title, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + spacing;
    p.setFont(issue);
    p.setPen(Palette::ink2());
    p.drawText(QRectF(x, y, textWidth, issueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               issueMetrics.elidedText(issueLine(m_entry), Qt::ElideRight, textWidth));
    y += issueMetrics.height() + spacing + 2;
    if (bar) {
        const QRectF track(x, y, textWidth, 4);
        QColor back = Palette::ink3();
        back.setAlphaF(0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawRoundedRect(track, 2, 2);
        // At 0 the accent part is skipped and the empty track stands alone.
        if (*bar > 0) {
            p.setBrush(Palette::accent());
            p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * *bar, track.height()), 2, 2);
        }
    }
}

// ---- Sidebar

QList<Sidebar::LibraryItem> Sidebar::libraryItems(bool signedIn, const QJsonObject& flags) {
    // A flag that is absent counts as off, so before the service has answered the optional rows
    // are left out.
    const bool features = jsonBool(flags, "features", false);
    const bool savedPages = jsonBool(flags, "saved_pages", false);
    QList<LibraryItem> items;
    // The order here is the order on screen. Signed out with no flags it gives bookmarks, history
    // and downloads; signed in with both flags it gives nine rows, with the four reading lists
    // right before history.
    items.append({u"bookmarks"_s, u"Bookmarks"_s, u"bookmark"_s});
    if (signedIn)
        items.append({u"updates"_s, u"New issues"_s, u"bell"_s});
    if (features) {
        items.append({u"reading"_s, u"Reading"_s, u"book"_s});
        items.append({u"planned"_s, u"Want to read"_s, u"text.badge.plus"_s});
        items.append({u"completed"_s, u"Completed"_s, u"checkmark.circle"_s});
        items.append({u"dropped"_s, u"Dropped"_s, u"xmark.circle"_s});
    }
    items.append({u"history"_s, u"History"_s, u"clock.arrow.circlepath"_s});
    if (signedIn && savedPages)
        items.append({u"saved"_s, u"Saved pages"_s, u"bookmark.square"_s});
    items.append({u"downloads"_s, u"Downloads"_s, u"arrow.down.circle"_s});
    return items;
}

Sidebar::Sidebar(AppState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(u"sidebar"_s);
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    setAutoFillBackground(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The order matters: followState() ends by filling the rows, linking the card into the Tab
    // order and choosing its entry, so the list and the card must both exist by then.
    buildList(outer);
    buildContinueCard(outer);
    followState();
}

void Sidebar::buildList(QVBoxLayout* outer) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the rows; the list itself is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The sidebar paints its own surface behind the list.
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setObjectName(u"sidebarList"_s);
    // The selector names this one widget, so the transparent background is not passed on to the
    // rows inside it.
    content->setStyleSheet(u"QWidget#sidebarList { background: transparent; }"_s);
    content->setAutoFillBackground(false);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(kSidePadding, 10, kSidePadding, 10);
    m_list->setSpacing(1);
    // Set after the layout is installed, as QScrollArea needs in order to show and size its
    // content. The scroll area owns the content from here on.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_list->addWidget(new ProductRow);
    addTabRow(Tab::home);
    addTabRow(Tab::discover);
    addTabRow(Tab::library);
    buildLibraryItemsPlace();
    addTabRow(Tab::profile);
    buildBrowseRows();
    // Takes up the spare height, so the rows stay together at the top in a tall window.
    m_list->addStretch(1);
}

void Sidebar::buildLibraryItemsPlace() {
    m_libraryItemsHost = new QWidget;
    m_libraryBox = new QVBoxLayout(m_libraryItemsHost);
    m_libraryBox->setContentsMargins(kItemIndent, 0, 0, 0);
    m_libraryBox->setSpacing(kRowSpacing);
    m_list->addWidget(m_libraryItemsHost);
    // The reading lists come with the service's flags, a moment after the
    // first frame; their place is kept blank until then, so the rows below
    // do not move under the pointer.
    m_reserve = new QWidget(m_libraryItemsHost);
    // Four rows and the three gaps between them; the gaps around the place
    // are the layout's own.
    m_reserve->setFixedHeight(kReadingLists * SidebarRow::kItemHeight + (kReadingLists - 1) * kRowSpacing);
    m_reserve->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // When the service is ready already, its flags are known and no blank place is needed. The
    // reserve joins the layout later, in placeReserve().
    m_awaitingStartUp = !m_state.api().ready();
}

void Sidebar::buildBrowseRows() {
    m_list->addWidget(new SectionHeader(u"Browse"_s));
    struct Browse {
        QString key, title, symbol, sort;
    };
    const Browse browse[] = {
        {u"categories"_s, u"Categories"_s, u"square.grid.2x2"_s, {}},
        {u"popular"_s, u"Most popular"_s, u"flame"_s, u"popular"_s},
        {u"rating"_s, u"Highest rated"_s, u"star"_s, u"rating"_s},
        {u"newest"_s, u"Recently added"_s, u"sparkles"_s, u"newest"_s},
        {u"random"_s, u"Surprise me"_s, u"dice"_s, {}},
    };
    for (const Browse& b : browse) {
        auto* row = new SidebarRow(SidebarRow::Kind::browse, b.key, b.title, b.symbol);
        m_browseRows.append(row);
        m_list->addWidget(row);
        AppState* s = &m_state;
        if (b.key == "categories"_L1) {
            connect(row, &QAbstractButton::clicked, this,
                    [this, s] { run([s] { s->setShowCategories(true); }); });
        } else if (b.key == "random"_L1) {
            // openRandomComic closes an open reader itself once it has a comic.
            connect(row, &QAbstractButton::clicked, this, [s] { openRandomComic(s); });
        } else {
            // A copy for the handler: the table is local to this function and is gone by the time
            // of a click.
            const QString sort = b.sort;
            connect(row, &QAbstractButton::clicked, this, [this, s, sort] {
                run([s, sort] {
                    // Starts from default filters, so a click here sets the sort and does not
                    // carry over filters chosen earlier.
                    DiscoverFilters filters;
                    filters.sort = sort;
                    s->openDiscover(filters, false);
                });
            });
        }
    }
}

void Sidebar::buildContinueCard(QVBoxLayout* outer) {
    m_card = new SidebarContinueCard;
    auto* cardBox = new QVBoxLayout;
    cardBox->setContentsMargins(10, 0, 10, 10);
    cardBox->addWidget(m_card);
    outer->addLayout(cardBox);
    // Hidden until chooseContinueItem() finds an entry to offer, so an empty card does not show.
    m_card->hide();
    connect(m_card, &QAbstractButton::clicked, this, [this] {
        // The entry is read at the time of the click, not when the handler is connected, so the
        // card opens what it shows now. Without an entry or a valid chapter the click does
        // nothing.
        if (!m_continueItem || m_continueItem->chapterId < 1)
            return;
        // Opens over whatever is shown; the tab stays as it is.
        m_state.setReader(ReaderRequest{nextUniqueId(), m_continueItem->chapterId,
                                        SidebarContinueCard::openPage(*m_continueItem), -1});
    });
}

void Sidebar::followState() {
    connect(&m_state, &AppState::changed, this, &Sidebar::refresh);
    connect(&m_state, &AppState::refreshTickChanged, this, &Sidebar::chooseContinueItem);
    connect(&m_state.api(), &Api::changed, this, [this] {
        rebuildLibraryItems();
        // Api::changed also comes for other things than a change of user. The history is loaded
        // again just when the user's id differs, while the rows are checked each time.
        const qint64 user = signedInUserId(m_state.api());
        if (user != m_lastUser) {
            m_lastUser = user;
            chooseContinueItem();
        }
    });
    // The paint code asks Palette for its colours as it draws, so a repaint is enough to follow a
    // new appearance.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    // Set before the first fill, so the first Api::changed for the same user does not load the
    // history a second time.
    m_lastUser = signedInUserId(m_state.api());
    rebuildLibraryItems();
    chooseContinueItem();
}

void Sidebar::addTabRow(Tab tab) {
    // The tab's raw value serves as the row's key; tabRow() finds the row by it and refresh()
    // turns it back into a tab.
    auto* row = new SidebarRow(SidebarRow::Kind::tab, tabRawValue(tab), tabTitle(tab), tabSymbol(tab));
    m_tabRows.append(row);
    m_list->addWidget(row);
    connect(row, &QAbstractButton::clicked, this,
            [this, tab] { run([this, tab] { m_state.selectTab(tab); }); });
    if (tab == Tab::library) {
        row->setDisclosure(true, m_libraryOpen);
        connect(row, &SidebarRow::disclosureToggled, this, &Sidebar::setLibraryOpen);
    }
}

void Sidebar::run(const std::function<void()>& action) {
    // The reader lies over the whole window, so it is closed first; otherwise the section chosen
    // by the action would change unseen beneath it. The continue card and "Surprise me" do not go
    // through here.
    m_state.closeReaderIfOpen();
    action();
}

void Sidebar::setLibraryOpen(bool open) {
    m_libraryOpen = open;
    // Hides the host with the rows and any blank place in it, so the fold closes the gap; Tab also
    // skips hidden rows.
    m_libraryItemsHost->setVisible(open);
    if (SidebarRow* library = tabRow(Tab::library))
        library->setDisclosure(true, open);
}

void Sidebar::setDownloadsBusy(bool busy) {
    // Kept here and not just in the row, because a rebuild replaces the downloads row and
    // refresh() has to give the new one its spinner.
    m_downloadsBusy = busy;
    refresh();
}

void Sidebar::rebuildLibraryItems() {
    const Api& api = m_state.api();
    const QList<LibraryItem> items = libraryItems(api.user().has_value(), api.flags());
    QStringList keys;
    for (const LibraryItem& item : items)
        keys.append(item.key);
    // The signal often leaves the set unchanged. Keeping the rows then also keeps their focus and
    // hover. The first call gets past this, since no row exists yet and at least three are wanted.
    if (keys == libraryKeys())
        return;
    // Deleting a row takes it out of the layout and ends its connections. The list is cleared at
    // once, so the steps below do not meet dead pointers.
    qDeleteAll(m_itemRows);
    m_itemRows.clear();
    m_items = items;
    for (const LibraryItem& item : items) {
        auto* row = new SidebarRow(SidebarRow::Kind::libraryItem, item.key, item.title, item.icon);
        m_itemRows.append(row);
        m_libraryBox->addWidget(row);
        const QString key = item.key;
        connect(row, &QAbstractButton::clicked, this,
                [this, key] { run([this, key] { m_state.openLibrary(key); }); });
    }
    // New rows are appended at the end of the layout and start unselected and without counts, so
    // the blank place, the Tab order and the states are all set again.
    placeReserve();
    orderTabStops();
    refresh();
}

void Sidebar::startUpAnswered() {
    // Ends the wait whether or not the reading lists came: if the service does not offer them, the
    // blank place closes now.
    m_awaitingStartUp = false;
    placeReserve();
}

void Sidebar::placeReserve() {
    // Taken out first, so that the index of History is counted without it. Signed out, the rows
    // are bookmarks, history and downloads; History is at 1, and the blank goes in there, between
    // bookmarks and history.
    m_libraryBox->removeWidget(m_reserve);
    // Once the real reading rows are there they fill the place themselves, even if the start-up is
    // still running.
    const bool shown = m_awaitingStartUp && !row(u"reading"_s);
    if (shown) {
        // Where the reading lists go: before History.
        const SidebarRow* history = row(u"history"_s);
        const int at = history ? m_libraryBox->indexOf(history) : m_libraryBox->count();
        m_libraryBox->insertWidget(at, m_reserve);
    }
    m_reserve->setVisible(shown);
    // Settle the rows now: a layout request left for later can be overtaken
    // by the next page's own layouts, leaving the old gap on screen.
    m_libraryBox->activate();
}

void Sidebar::orderTabStops() {
    // New rows join the end of the window's focus chain; Tab follows the eye.
    QList<QWidget*> stops;
    for (SidebarRow* row : std::as_const(m_tabRows)) {
        stops.append(row);
        // The library's items stand right under its row on screen, so they are linked in directly
        // after it and before Profile.
        if (row->key() == tabRawValue(Tab::library)) {
            for (SidebarRow* item : std::as_const(m_itemRows))
                stops.append(item);
        }
    }
    for (SidebarRow* row : std::as_const(m_browseRows))
        stops.append(row);
    stops.append(m_card);
    // setTabOrder() links one pair at a time, so the chain is built from neighbours, front to
    // back.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// Read from the rows that exist, so rebuildLibraryItems() compares against what is on screen. The
// order counts in that comparison too.
QStringList Sidebar::libraryKeys() const {
    QStringList keys;
    for (const SidebarRow* row : m_itemRows)
        keys.append(row->key());
    return keys;
}

// Looks through the library items and then the browse rows; tab rows are found with tabRow(). Null
// when there is no such row, as for "reading" before the flags arrive, which placeReserve() relies
// on.
SidebarRow* Sidebar::row(const QString& key) const {
    for (SidebarRow* row : m_itemRows) {
        if (row->key() == key)
            return row;
    }
    for (SidebarRow* row : m_browseRows) {
        if (row->key() == key)
            return row;
    }
    return nullptr;
}

SidebarRow* Sidebar::tabRow(Tab tab) const {
    for (SidebarRow* row : m_tabRows) {
        if (row->key() == tabRawValue(tab))
            return row;
    }
    return nullptr;
}

void Sidebar::refresh() {
    for (SidebarRow* row : std::as_const(m_tabRows)) {
        // Dereferenced without a check, which relies on the key coming from tabRawValue() in
        // addTabRow().
        const Tab tab = *tabFromRawValue(row->key());
        row->setSelected(m_state.tab() == tab);
        row->setCount(tab == Tab::library ? m_state.unreadUpdates() : 0, false);
    }
    // With a page open on top of the library no section is marked, while the Library tab itself
    // stays selected.
    const bool libraryRoot = m_state.tab() == Tab::library && m_state.currentStack().isEmpty();
    for (SidebarRow* row : std::as_const(m_itemRows)) {
        const QString& key = row->key();
        row->setSelected(libraryRoot && m_state.librarySection() == key);
        const bool updates = key == "updates"_L1;
        // Unread updates come from their own counter and get the accent badge, as on the Library
        // tab. The other rows use the library counts in soft colours; a key without a count gives
        // 0 and so no badge.
        const qint64 count = updates ? m_state.unreadUpdates() : m_state.libraryCounts().value(key, 0);
        row->setCount(count, !updates);
        row->setBusy(key == "downloads"_L1 && m_downloadsBusy);
    }
}

void Sidebar::chooseContinueItem() {
    // Cleared first, so that after a change of user or an emptied history the old entry cannot be
    // opened any more.
    m_continueItem.reset();
    const QList<LocalHistory::Entry> entries = LocalHistory::load(m_state.api());
    for (const LocalHistory::Entry& entry : entries) {
        // Takes the first entry that names a chapter, in the order the history is loaded, and
        // passes over those the reader could not be opened with.
        if (entry.chapterId >= 1) {
            m_continueItem = entry;
            break;
        }
    }
    if (m_continueItem)
        m_card->setEntry(*m_continueItem);
    m_card->setVisible(m_continueItem.has_value());
}

void Sidebar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The history is read again when the sidebar comes back, so the card is up to date after a
    // time hidden.
    chooseContinueItem();
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::surface());
    // A 1 px line in the last column, drawn over the surface, separates the sidebar from the
    // detail column.
    p.fillRect(QRectF(width() - 1, 0, 1, height()), Palette::line());
}

} // namespace ludora
