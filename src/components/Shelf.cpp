/*
 * Shows comics as a titled strip of cards that scrolls sideways by arrow buttons, wheel or
 * keyboard. The shelf owns the model and hands it to the strip, which computes card positions from
 * indices, paints the visible range and maps pointer positions back. Two positions are kept apart:
 * the scroll bar's value is what is on screen, while m_first is the card that paging counts from
 * and may lie beyond what the bar can bring to the left edge. Scrolling comes back through
 * scrollContentsBy(), which can lower m_first; resets and insertions go through relayout().
 */
#include "components/Shelf.h"
#include "components/ButtonStyles.h"

#include "components/ComicActions.h"
#include "components/ComicCard.h"
#include "components/ComicGridDelegate.h"
#include "components/ComicMenu.h"
#include "components/ComicViews.h"
#include "components/CoverLoader.h"
#include "components/HoverLift.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/Shadow.h"
#include "components/TextLabel.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// "See all  ›" in accent, a plain text button.
class SeeAllButton final : public QAbstractButton {
public:
    explicit SeeAllButton(QWidget* parent) : QAbstractButton(parent) {
        setText(u"See all  \u203a"_s);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        trackKeyboardFocus(this);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
        connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    }
    static QFont linkFont() { return Palette::font(13, QFont::DemiBold); }
    QSize sizeHint() const override {
        const QFontMetricsF m(linkFont());
        return {qCeil(m.horizontalAdvance(text())) + 2, qCeil(m.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(linkFont());
        QColor c = Palette::accent();
        if (isDown())
            c.setAlphaF(0.7);
        p.setPen(c);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        if (showsFocusRing(this)) {
            p.setPen(QPen(c, 1));
            p.drawLine(0, height() - 1, width(), height() - 1);
        }
    }
};

constexpr int kArrowCircle = 40;
constexpr int kArrowMargin = 8; // room for the arrow's shadow

} // namespace

ShelfHeading::ShelfHeading(const QString& title, const QString& note, std::function<void()> seeAll,
                           QWidget* parent)
    : QWidget(parent), m_title(new TextLabel(title, Palette::headlineFont(), Palette::Role::ink, this)),
      m_note(new TextLabel(note, Palette::font(12.5), Palette::Role::ink2, this)),
      m_seeAll(new SeeAllButton(this)), m_action(std::move(seeAll)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    // An ignored width hint lets the texts take what the link leaves, so a long title cannot force
    // the heading wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    texts->addWidget(m_note);
    row->addLayout(texts, 1);
    // On the title's first baseline.
    auto* link = new QVBoxLayout;
    // The difference of the ascents, as a top margin, puts both baselines on one line: ascents of
    // 20 and 13 give 7.
    const int drop = qRound(QFontMetricsF(Palette::headlineFont()).ascent() -
                            QFontMetricsF(SeeAllButton::linkFont()).ascent());
    link->setContentsMargins(0, std::max(0, drop), 0, 0);
    link->addWidget(m_seeAll);
    link->addStretch(1);
    row->addLayout(link);
    connect(m_seeAll, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    m_note->setVisible(!note.isEmpty());
    m_seeAll->setVisible(static_cast<bool>(m_action));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ShelfHeading::setTitle(const QString& title) {
    m_title->setText(title);
}

void ShelfHeading::setNote(const QString& note) {
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

ShelfArrow::ShelfArrow(bool right, QWidget* parent) : QAbstractButton(parent), m_right(right) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    setToolTip(right ? u"Next"_s : u"Previous"_s);
    setAccessibleName(right ? u"Scroll right"_s : u"Scroll left"_s);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void ShelfArrow::setOpacity(qreal opacity) {
    m_opacity = opacity;
    update();
}

bool ShelfArrow::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    // Clicks count inside the circle only, not in the margin kept for the shadow. The squared
    // radius is 40 * 40 / 4 = 400, so 12 across and 16 down from the centre still hits, while 15
    // and 15 (450) misses.
    return d.x() * d.x() + d.y() * d.y() <= kArrowCircle * kArrowCircle / 4.0;
}

void ShelfArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity * (isDown() ? 0.85 : 1.0));
    const QRectF circle(kArrowMargin, kArrowMargin, kArrowCircle, kArrowCircle);
    drawDropShadow(p, circle, kArrowCircle / 2.0, QColor(0, 0, 0, 77), 6, QPointF(0, 2), devicePixelRatioF());
    p.setPen(QPen(QColor(255, 255, 255, 51), 1));
    p.setBrush(Palette::darkGlass());
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    constexpr int kSymbol = 14;
    const QPixmap icon = Icons::pixmap(m_right ? u"chevron.right"_s : u"chevron.left"_s, kSymbol,
                                       Palette::heroWhite(), devicePixelRatioF());
    p.drawPixmap(QPointF(circle.center().x() - kSymbol / 2.0, circle.center().y() - kSymbol / 2.0), icon);
}

ShelfStrip::ShelfStrip(ComicGridModel* model, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(model), m_delegate(new ComicGridDelegate(this)),
      m_lifts(new HoverLiftSet(this)), m_left(new ShelfArrow(false, this)),
      m_right(new ShelfArrow(true, this)),
      m_scroll(new QPropertyAnimation(horizontalScrollBar(), "value", this)),
      m_focus(*this, *this, [this](int index) { reveal(index); }) {
    setUpComicViewport(this, m_model, m_lifts);
    // The strip does not own the model that keeps this callback, hence the guarded pointer. A
    // strip that is gone or hidden answers 0, -1, the empty range.
    m_model->setShownRows([view = QPointer<ShelfStrip>(this)] {
        return view && view->isVisible() ? view->visibleRange() : std::pair{0, -1};
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    m_delegate->setMode(ComicGridDelegate::Mode::Card);
    m_scroll->setDuration(300);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    m_arrowFade.setDuration(150);
    m_arrowFade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_arrowFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_arrowOpacity = v.toReal();
        updateArrows();
    });
    connect(m_left, &QAbstractButton::clicked, this, &ShelfStrip::pageLeft);
    connect(m_right, &QAbstractButton::clicked, this, &ShelfStrip::pageRight);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_lifts->reset();
        // Indices from before the reset may mean other cards now, so hover and press are forgotten
        // before the new layout.
        m_hoverIndex = m_pressed = -1;
        m_focus.itemsReset();
        relayout();
        announceItemsChanged(this);
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        relayout();
        announceItemsChanged(this);
    });
    m_left->hide();
    m_right->hide();
    // Comes last because it runs relayout(), which needs the arrows and scroll bar set up above.
    // It also gives the strip its fixed height.
    setCardWidth(160);
}

int ShelfStrip::pageStep(qreal stripWidth, qreal cardWidth) {
    // One less than the whole cards that fit, so a card of the old page stays in view on the new
    // one. If card and gap together take 180, a strip 1000 wide fits 5 and steps by 4. The lower
    // bound of 1 keeps paging moving in a narrow strip.
    return std::max(static_cast<int>(stripWidth / (cardWidth + kGap)) - 1, 1);
}

int ShelfStrip::stripHeight() const {
    return ComicCard::coverHeight(m_cardWidth) + 64;
}

void ShelfStrip::setCardWidth(qreal width) {
    m_cardWidth = width;
    m_delegate->setCardWidth(width);
    setFixedHeight(stripHeight());
    relayout();
}

QSize ShelfStrip::sizeHint() const {
    return {600, stripHeight()};
}
QSize ShelfStrip::minimumSizeHint() const {
    return {qCeil(m_cardWidth), stripHeight()};
}

QRect ShelfStrip::cardRect(int index) const {
    return {qRound(index * (m_cardWidth + kGap)), kPadY, qCeil(m_cardWidth), stripHeight() - 2 * kPadY};
}

int ShelfStrip::offsetFor(int index) const {
    // Near the end the bar stops before a card reaches the left edge, so several of the last cards
    // can share the maximum offset.
    return std::clamp(qRound(index * (m_cardWidth + kGap)), 0, horizontalScrollBar()->maximum());
}

std::pair<int, int> ShelfStrip::visibleRange() const {
    const int c = m_model->count();
    if (c == 0 || viewport()->width() <= 0)
        return {0, -1};
    const qreal left = horizontalScrollBar()->value();
    const qreal right = left + viewport()->width();
    const qreal s = m_cardWidth + kGap;
    // A card is in when it ends after `left` and starts before `right`. Were cards 160 wide with
    // gaps of 20, offset 170 in a viewport 500 wide would give 190 / 180 rounded down, card 1, as
    // card 0 ends at 160; and 670 / 180 rounded up less 1, card 3, which starts at 540.
    const int first = std::clamp(static_cast<int>(std::floor((left + kGap) / s)), 0, c - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(right / s)) - 1, 0, c - 1);
    return {first, last};
}

int ShelfStrip::indexAt(const QPoint& pos) const {
    const int x = pos.x() + horizontalScrollBar()->value();
    const qreal s = m_cardWidth + kGap;
    const int index = static_cast<int>(std::floor(x / s));
    if (index < 0 || index >= m_model->count())
        return -1;
    // A position in a gap divides to the card on its left; the rectangle test then rejects it, as
    // it does points above or below the cards.
    return cardRect(index).contains(QPoint(x, pos.y())) ? index : -1;
}

void ShelfStrip::relayout() {
    const int c = m_model->count();
    // No gap follows the last card: ten cards of 160 with gaps of 20 make 1780, so a viewport 600
    // wide can scroll by 1180.
    const int content = c == 0 ? 0 : qCeil(c * m_cardWidth + (c - 1) * kGap);
    QScrollBar* bar = horizontalScrollBar();
    bar->setPageStep(viewport()->width());
    bar->setSingleStep(qRound(m_cardWidth / 4));
    // A shrinking range can move the bar's value and so run scrollContentsBy() from here, before
    // m_first is clamped below.
    bar->setRange(0, std::max(0, content - viewport()->width()));
    // The whole cards that fit, plus two for those cut off at either edge.
    m_model->loader()->fitToScreen(static_cast<int>(viewport()->width() / (m_cardWidth + kGap)) + 2,
                                   QSize(qRound(m_cardWidth), ComicCard::coverHeight(m_cardWidth)),
                                   viewport()->devicePixelRatioF());
    m_first = std::clamp(m_first, 0, std::max(0, c - 1));
    noteAppeared();
    updateArrows();
    viewport()->update();
}

void ShelfStrip::noteAppeared() {
    const auto [lo, hi] = visibleRange();
    const auto [seenLo, seenHi] = m_seen;
    // Stored before the returns below, so cards passed during an arrow's scroll count as seen and
    // do not pull m_first back afterwards.
    m_seen = {lo, hi};
    if (lo > hi)
        return;
    // The lowest card that has just come on screen.
    int lowest = -1;
    // The range's first card is new when nothing was seen before, when the range reaches further
    // left, or when it jumped wholly past the old one. Otherwise only cards beyond the old right
    // end are new. Going from 3..7 to 1..5 gives 1, and from 3..7 to 5..9 gives 8; with m_first at
    // 3 only the former changes it.
    if (seenLo > seenHi || lo < seenLo || lo > seenHi)
        lowest = lo;
    else if (hi > seenHi)
        lowest = seenHi + 1;
    // The arrows' own scroll passes cards between the old and the new first:
    // only cards the user brings on screen count.
    if (lowest < 0 || m_scroll->state() == QAbstractAnimation::Running)
        return;
    // A card coming on screen from the left pulls `first` back; `first`
    // never grows by itself.
    if (lowest == 0 || lowest < m_first) {
        m_first = lowest;
        updateArrows();
    }
}

bool ShelfStrip::showsLeftArrow() const {
    return m_hover && m_first >= 1;
}

bool ShelfStrip::showsRightArrow() const {
    // The arrow goes once a step would reach the last card: of 10 cards with a step of 4, first 4
    // gives 8 < 9 and shows it, first 5 gives 9 and does not.
    return m_hover && m_first + step() < m_model->count() - 1;
}

void ShelfStrip::updateArrows() {
    const int y = height() / 2 - 30 - kArrowCircle / 2 - kArrowMargin;
    // The margin is taken off so that the drawn circle, not the widget around it, sits 2 pixels
    // from the strip's edge.
    m_left->move(2 - kArrowMargin, y);
    m_right->move(width() - 2 - kArrowCircle - kArrowMargin, y);
    // A running fade keeps the arrows up after the pointer has left; otherwise they would vanish
    // before they could fade out.
    const bool shown = m_hover || m_arrowFade.state() == QAbstractAnimation::Running;
    m_left->setVisible(shown && m_first >= 1);
    m_right->setVisible(shown && m_first + step() < m_model->count() - 1);
    m_left->setOpacity(m_arrowOpacity);
    m_right->setOpacity(m_arrowOpacity);
    m_left->raise();
    m_right->raise();
}

void ShelfStrip::setHover(bool hover) {
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_arrowFade.stop();
    // Starting from the opacity reached so far avoids a jump when the pointer leaves halfway
    // through a fade-in. The arrows are updated after start(), since updateArrows() asks whether
    // the fade is running.
    m_arrowFade.setStartValue(m_arrowOpacity);
    m_arrowFade.setEndValue(hover ? 1.0 : 0.0);
    m_arrowFade.start();
    updateArrows();
}

void ShelfStrip::scrollToFirst() {
    m_scroll->stop();
    m_scroll->setStartValue(horizontalScrollBar()->value());
    m_scroll->setEndValue(offsetFor(m_first));
    m_scroll->start();
}

void ShelfStrip::pageLeft() {
    m_first = std::max(m_first - step(), 0);
    updateArrows();
    scrollToFirst();
}

void ShelfStrip::pageRight() {
    // m_first moves at once and the bar follows by animation, so quick clicks add up: two with a
    // step of 4 from card 0 aim at card 8 while the bar is still on its way.
    m_first = std::min(m_first + step(), m_model->count() - 1);
    updateArrows();
    scrollToFirst();
}

void ShelfStrip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// No pixels are shifted: cards are painted from the bar's value, so the whole viewport is
// repainted. The hovered card is looked up again because cards can move under a pointer that stays
// still.
void ShelfStrip::scrollContentsBy(int, int) {
    noteAppeared();
    announceItemsChanged(this);
    const int index = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    if (viewport()->underMouse() && index != m_hoverIndex) {
        m_hoverIndex = index;
        m_lifts->setHovered(index);
    }
    viewport()->update();
}

bool ShelfStrip::event(QEvent* event) {
    // Taken from the strip and not from its viewport: the arrows are the strip's children, so a
    // pointer on an arrow is still inside and the arrow does not fade away under it.
    if (event->type() == QEvent::Enter)
        setHover(true);
    else if (event->type() == QEvent::Leave)
        setHover(false);
    return QAbstractScrollArea::event(event);
}

bool ShelfStrip::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Leave:
        m_hoverIndex = -1;
        m_lifts->setHovered(-1);
        viewport()->unsetCursor();
        break;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        showComicToolTip(*help, viewport(), *m_model, index,
                         cardRect(index).translated(-horizontalScrollBar()->value(), 0));
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ShelfStrip::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const auto [lo, hi] = visibleRange();
    const int offset = horizontalScrollBar()->value();
    const qreal dpr = viewport()->devicePixelRatioF();
    for (int i = lo; i <= hi; ++i) {
        const QRect r = cardRect(i).translated(-offset, 0);
        ComicGridDelegate::ItemState state;
        state.lift = m_lifts->progress(i);
        // Dragging off the pressed card draws it released, in line with mouseReleaseEvent(), which
        // opens a comic only when press and release hit the same card.
        state.pressed = i == m_pressed && i == m_hoverIndex;
        state.maxHeight = r.height();
        state.focused = m_focus.ringOn(i);
        m_delegate->paintItem(&p, QRectF(r), *m_model, i, state, dpr);
    }
    repaintWhileFading(*m_model, viewport());
}

void ShelfStrip::mouseMoveEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    if (index != m_hoverIndex) {
        m_hoverIndex = index;
        m_lifts->setHovered(index);
        viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ShelfStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = indexAt(event->position().toPoint());
        m_focus.pressed(m_pressed);
        viewport()->update();
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ShelfStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed >= 0) {
        // Cleared before the comic is opened, so whatever that sets off finds no press pending.
        const int pressed = std::exchange(m_pressed, -1);
        viewport()->update();
        if (indexAt(event->position().toPoint()) == pressed && pressed < m_model->count())
            openComic(m_tap, m_model->comic(pressed));
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ShelfStrip::wheelEvent(QWheelEvent* event) {
    // Sideways motion (touchpads, tilt wheels, Shift with the wheel) scrolls
    // the strip; a plain vertical wheel scrolls the page around it.
    QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    if (delta.x() == 0 || std::abs(delta.x()) < std::abs(delta.y())) {
        event->ignore();
        return;
    }
    // A running arrow scroll would overwrite the bar's value at its next frame.
    m_scroll->stop();
    QScrollBar* bar = horizontalScrollBar();
    // A common wheel notch is an angle of 120, which moves half a card: 120 * 160 / 240 = 80
    // pixels. Pixel deltas are used as they come.
    const int amount = event->pixelDelta().isNull() ? delta.x() * qRound(m_cardWidth) / 240 : delta.x();
    bar->setValue(bar->value() - amount);
    event->accept();
}

void ShelfStrip::contextMenuEvent(QContextMenuEvent* event) {
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    // A menu asked for by key belongs to the focused card, not to the one under the pointer, and
    // opens at that card's centre.
    const int index = mouse ? indexAt(event->pos()) : m_focus.current();
    if (index < 0 || index >= m_model->count()) {
        event->ignore();
        return;
    }
    if (mouse)
        ComicMenu::popup(m_model->comic(index), event->globalPos(), this);
    else
        showItemMenu(index);
    event->accept();
}

QRect ShelfStrip::itemViewportRect(int index) const {
    return cardRect(index).translated(-horizontalScrollBar()->value(), 0);
}

void ShelfStrip::openItem(int index) {
    if (index >= 0 && index < m_model->count())
        openComic(m_tap, m_model->comic(index));
}

void ShelfStrip::showItemMenu(int index) {
    if (index < 0 || index >= m_model->count())
        return;
    ComicMenu::popup(m_model->comic(index), viewport()->mapToGlobal(itemViewportRect(index).center()), this);
}

// Just far enough to show the whole card; at once, so that cards coming in
// from the left pull `first` back as a hand scroll does.
void ShelfStrip::reveal(int index) {
    const QRect card = cardRect(index);
    QScrollBar* bar = horizontalScrollBar();
    m_scroll->stop();
    // QRect::right() is the last pixel inside, hence the + 1: a card at 720 and 160 wide ends at
    // 880, and a viewport 600 wide needs offset 280 to show it whole.
    if (card.left() < bar->value())
        bar->setValue(card.left());
    else if (card.right() + 1 > bar->value() + viewport()->width())
        bar->setValue(card.right() + 1 - viewport()->width());
}

void ShelfStrip::keyPressEvent(QKeyEvent* event) {
    if (!m_focus.keyPress(event, 1, 0, std::max(0, visibleRange().first)))
        QAbstractScrollArea::keyPressEvent(event);
}

void ShelfStrip::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_focus.focusIn(event);
}

void ShelfStrip::focusOutEvent(QFocusEvent* event) {
    m_focus.focusOut();
    QAbstractScrollArea::focusOutEvent(event);
}

Shelf::Shelf(Options options, QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_model(new ComicGridModel(this, cache)), m_body(new QWidget(this)),
      m_heading(new ShelfHeading(options.title, options.note, options.seeAll, m_body)),
      m_strip(new ShelfStrip(m_model, m_body)) {
    m_model->setLine(std::move(options.line));
    m_strip->setTap(std::move(options.tap));
    m_strip->setCardWidth(options.cardWidth);
    // A screen reader names the list of cards by its shelf.
    m_strip->setAccessibleName(options.title);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);
    auto* stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 22, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(m_heading);
    stack->addWidget(m_strip);
    m_body->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Shelf::setTitle(const QString& title) {
    m_heading->setTitle(title);
    m_strip->setAccessibleName(title);
}

void Shelf::setItems(QList<Comic> items) {
    m_model->setItems(std::move(items));
    // Both size hints are zero while the body is hidden, so an empty shelf takes no room. The
    // surrounding layout learns of the change through updateGeometry().
    m_body->setVisible(m_model->count() > 0);
    updateGeometry();
}

QSize Shelf::sizeHint() const {
    // isHidden() asks for the explicit flag, not for visibility on screen, so a filled shelf
    // reports its real size before its window is shown.
    return m_body->isHidden() ? QSize(0, 0) : m_body->sizeHint();
}
QSize Shelf::minimumSizeHint() const {
    return m_body->isHidden() ? QSize(0, 0) : m_body->minimumSizeHint();
}

} // namespace ludora
