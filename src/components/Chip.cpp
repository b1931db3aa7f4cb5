/*
 * Draws capsule chips and lays them out in a sideways-scrolling row that acts as one keyboard
 * stop. A click runs the chip's action; when the owner answers with setOn, the onChanged signal
 * makes the row bring the chip into view. The row watches its content and its chips through an
 * event filter, which passes geometry changes, focus moves and arrow keys to the methods here.
 * Reveals wait for the event loop, since positions are known only after layout.
 */
#include "components/Chip.h"
#include "components/ButtonStyles.h"

#include "components/Icons.h"
#include "components/Palette.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace ludora {

namespace {
constexpr int kIconSize = 11;
constexpr int kIconGap = 6;
constexpr int kPadX = 14;
constexpr int kPadY = 7;

QFont chipFont() {
    return Palette::font(13, QFont::Medium);
}
} // namespace

Chip::Chip(const QString& title, std::optional<QString> icon, bool on, std::function<void()> action,
           QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_icon(std::move(icon)), m_on(on),
      m_action(std::move(action)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
    setAccessibleName(title);
    // m_on is left alone here: the highlight changes when the owner calls setOn. An empty action
    // is skipped, as calling an empty std::function throws.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void Chip::setTitle(const QString& title) {
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void Chip::setOn(bool on) {
    // An unchanged value stops here, so onChanged is not emitted again and an owner may repeat the
    // call freely.
    if (on == m_on)
        return;
    m_on = on;
    if (isCheckable())
        setChecked(on); // announces the change
    update();
    Q_EMIT onChanged(on);
}

void Chip::setChoice(bool choice) {
    // The order matters: setChecked has no effect on a button that is not checkable, so the state
    // held in m_on is copied over after the switch.
    setCheckable(choice);
    if (choice)
        setChecked(m_on);
}

void Chip::setAlwaysDark(bool dark) {
    m_alwaysDark = dark;
    update();
}

QColor Chip::fillColor() const {
    using Role = Palette::Role;
    const bool dark = m_alwaysDark || Palette::isDark();
    if (m_on)
        return Palette::color(Role::accentSoft, dark);
    return Palette::color(m_hover ? Role::surface2 : Role::surface, dark);
}

QColor Chip::strokeColor() const {
    const bool dark = m_alwaysDark || Palette::isDark();
    return Palette::color(m_on ? Palette::Role::accent : Palette::Role::line, dark);
}
QColor Chip::foregroundColor() const {
    const bool dark = m_alwaysDark || Palette::isDark();
    return Palette::color(m_on ? Palette::Role::accent : Palette::Role::ink, dark);
}

QSize Chip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    qreal w = metrics.horizontalAdvance(m_title);
    if (m_icon)
        w += kIconSize + kIconGap;
    const qreal h = qMax<qreal>(metrics.height(), m_icon ? kIconSize : 0);
    // With a title 40.3 wide and an icon, w is 40.3 + 11 + 6 = 57.3, which rounds up to 58, and
    // the hint is 58 + 28 = 86 wide.
    return {qCeil(w) + 2 * kPadX, qCeil(h) + 2 * kPadY};
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, fillColor());
    p.setPen(QPen(strokeColor(), 1));
    p.drawPath(capsule);

    const QColor fg = foregroundColor();
    const QFontMetricsF metrics(chipFont());
    qreal x = kPadX;
    if (m_icon) {
        const QPixmap icon = Icons::pixmap(*m_icon, kIconSize, fg, devicePixelRatioF());
        p.drawPixmap(QPointF(x, (height() - kIconSize) / 2.0), icon);
        x += kIconSize + kIconGap;
    }
    p.setFont(chipFont());
    p.setPen(fg);
    // The extra pixel is slack against eliding a title that fits: in a chip 86 wide with an icon,
    // the text starts at 31 and gets 86 - 31 - 14 + 1 = 42.
    const QRectF textRect(x, 0, width() - x - kPadX + 1, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               metrics.elidedText(m_title, Qt::ElideRight, textRect.width()));
    if (showsFocusRing(this)) {
        // A chosen chip is already edged in the accent: its ring is the ink.
        const bool dark = m_alwaysDark || Palette::isDark();
        p.setPen(QPen(Palette::color(m_on ? Palette::Role::ink : Palette::Role::accent, dark), 1.5));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, r.height() / 2 - 1);
    }
}

bool Chip::hitButton(const QPoint& pos) const {
    QPainterPath capsule;
    const QRectF r(rect());
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return capsule.contains(QPointF(pos));
}

void Chip::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void Chip::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ChipScroller::ChipScroller(QWidget* parent)
    : QScrollArea(parent), m_content(new QWidget), m_row(new QHBoxLayout) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The chips are the stops; the row itself would be one that shows nothing.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    // Room so that the outlines of the first and last chip are not cut off.
    m_row->setContentsMargins(1, 2, 1, 2);
    m_row->setSpacing(8);
    // addChip inserts before this stretch and clear leaves it in place, so it stays last and packs
    // the chips at the leading edge.
    m_row->addStretch(1);
    m_content->setLayout(m_row);
    setWidget(m_content);
    // setWidget paints the content's background; the chips sit on the page.
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Chips added to a row on screen are shown a moment later; the row's
    // height follows them then.
    m_content->installEventFilter(this);
}

void ChipScroller::addChip(QWidget* chip) {
    m_row->insertWidget(m_row->count() - 1, chip, 0, Qt::AlignVCenter);
    chip->installEventFilter(this);
    if (auto* c = qobject_cast<Chip*>(chip)) {
        connect(c, &Chip::onChanged, this, [this](bool on) {
            if (on)
                revealSelectedSoon();
        });
        // A chip that is already on when added emits no onChanged, so its reveal is asked for
        // here.
        if (c->isOn())
            revealSelectedSoon();
    }
    updateGeometry();
    orderTabChain();
}

QList<QWidget*> ChipScroller::chips() const {
    QList<QWidget*> out;
    for (int i = 0; i < m_row->count(); ++i) {
        if (QWidget* w = m_row->itemAt(i)->widget())
            out.append(w);
    }
    return out;
}

void ChipScroller::orderTabChain() {
    tabStops();
}

// Picks the stop and also applies it: the chosen chip gets TabFocus and its siblings NoFocus, so a
// call changes the row. orderTabChain relies on that and drops the result. Each later search runs
// only while no stop is found; hidden or disabled chips are passed over unless one holds the
// focus.
QList<QWidget*> ChipScroller::tabStops() {
    const QList<QWidget*> all = chips();
    const auto usable = [](const QWidget* w) { return !w->isHidden() && w->isEnabled(); };
    QWidget* stop = nullptr;
    for (QWidget* w : all) {
        if (w->hasFocus())
            stop = w;
    }
    if (!stop && m_lastFocused && all.contains(m_lastFocused) && usable(m_lastFocused))
        stop = m_lastFocused;
    for (qsizetype i = 0; !stop && i < all.size(); ++i) {
        if (auto* chip = qobject_cast<Chip*>(all.at(i)); chip && chip->isOn() && usable(chip))
            stop = chip;
    }
    for (qsizetype i = 0; !stop && i < all.size(); ++i) {
        if (usable(all.at(i)))
            stop = all.at(i);
    }
    for (QWidget* w : all)
        w->setFocusPolicy(w == stop ? Qt::TabFocus : Qt::NoFocus);
    return isTabStop(stop) ? QList<QWidget*>{stop} : QList<QWidget*>{};
}

bool ChipScroller::moveFocus(QWidget* from, int key) {
    QList<QWidget*> row;
    for (QWidget* w : chips()) {
        if (!w->isHidden() && w->isEnabled())
            row.append(w);
    }
    const qsizetype at = row.indexOf(from);
    if (at < 0)
        return false;
    // Right means next in a left-to-right layout and previous in a mirrored one. With three chips
    // and the focus on index 1, Right goes to 2, or to 0 when reversed. At either end the index is
    // clamped, so there is no wrap-around.
    const bool reversed = layoutDirection() == Qt::RightToLeft;
    qsizetype to = 0;
    if (key == Qt::Key_End)
        to = row.size() - 1;
    else if (key != Qt::Key_Home)
        to = (key == Qt::Key_Right) != reversed ? std::min(at + 1, row.size() - 1)
                                                : std::max<qsizetype>(at - 1, 0);
    QWidget* next = row.at(to);
    if (next != from) {
        next->setFocusPolicy(Qt::TabFocus);
        // The Tab reason marks this as keyboard focus, so the ring shows. The tab order is renewed
        // afterwards, as tabStops prefers the chip that has the focus.
        next->setFocus(Qt::TabFocusReason);
        orderTabChain();
    }
    // True even when the focus stayed at an end, so the key is consumed and does not go on to
    // scroll the area.
    return true;
}

void ChipScroller::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    revealSelectedSoon();
}

void ChipScroller::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    revealSelectedSoon();
}

void ChipScroller::revealSelectedSoon() {
    // Once the row is laid out: before that the chips have no place yet.
    if (m_revealQueued)
        return;
    // Triggers that come close together, such as a show and a resize, share a single reveal. The
    // flag is cleared before revealing, so a request made meanwhile queues another.
    m_revealQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_revealQueued = false;
        revealSelected();
    });
}

void ChipScroller::revealSelected() {
    if (!isVisible())
        return;
    const auto chips = m_content->findChildren<Chip*>(Qt::FindDirectChildrenOnly);
    for (Chip* chip : chips) {
        if (chip->isOn() && !chip->isHidden()) {
            ensureWidgetVisible(chip, 8, 0);
            return;
        }
    }
}

void ChipScroller::clear() {
    while (m_row->count() > 1) {
        QLayoutItem* item = m_row->takeAt(0);
        // takeAt hands over the layout item but not the widget, so both are freed. deleteLater
        // keeps a chip alive until control returns to the event loop, which matters when its own
        // click leads here.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    updateGeometry();
}

QSize ChipScroller::sizeHint() const {
    const QSize inner = m_content->sizeHint();
    return {inner.width(), inner.height()};
}

QSize ChipScroller::minimumSizeHint() const {
    // No minimum width, so a narrow page can hold a long row and scroll it.
    return {0, m_content->sizeHint().height()};
}

void ChipScroller::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    if (delta.x() == 0) {
        event->ignore(); // vertical motion scrolls the page
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    // A wheel step of 120 lowers the bar's value by 60; a negative delta raises it.
    bar->setValue(bar->value() - delta.x() / 2);
    event->accept();
}

bool ChipScroller::eventFilter(QObject* watched, QEvent* event) {
    // The row's size hint is taken from the content, so a change in the content's layout has to be
    // passed on to the parent's layout.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // The content takes its size from its layout: only then do the chips
    // stand where they will be seen.
    if (watched == m_content && event->type() == QEvent::Resize)
        revealSelectedSoon();
    // A chip reached with Tab scrolls into view.
    if (event->type() == QEvent::FocusIn) {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            ensureWidgetVisible(w, 8, 0);
            // Remembered so that Tab returns to the chip the user left; tabStops reads it.
            if (w != m_content)
                m_lastFocused = w;
        }
    }
    if (event->type() == QEvent::KeyPress && watched != m_content && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool arrow = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End;
        // Arrows on the numeric keypad carry KeypadModifier, so that one is ignored. With Ctrl,
        // Alt or Shift held, the key goes on to the chip.
        if (arrow && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            moveFocus(static_cast<QWidget*>(watched), k))
            return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace ludora
