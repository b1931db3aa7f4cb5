/*
 * Drives the reader from a floating card of controls and mirrors the model's state back onto them.
 * The constructor builds the slider row and the button row, then runs sync(), which runs again
 * whenever the model reports a change. Clicks and slider moves are passed to the model, apart from
 * More, which emits a signal. sync() refreshes labels, symbols and visibility, and ends in
 * chooseRow(), which picks the full or the compact row. Two flags keep the slider from answering
 * itself: one marks a drag in progress, the other a value written by the code.
 */
#include "reader/views/chrome/ReaderControlBar.h"

#include "components/Shadow.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderChromeColors.h"
#include "reader/views/chrome/ReaderHoverRegions.h"
#include "reader/views/chrome/ReaderSpeedValue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMargins>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Room around the card for its shadow.
constexpr int kShadowSide = 14;
// The shadow falls 8 points down, so the card needs more room below than above.
constexpr int kShadowTop = 6;
constexpr int kShadowBottom = 20;
constexpr qreal kRadius = 22;

// Some buttons pass an empty help text here, because theirs depends on the model's state and
// sync() fills it in.
ReaderChromeButton* button(const QString& symbol, const QString& help, double size, QWidget* parent) {
    auto* b = new ReaderChromeButton(parent);
    b->setStyle({size, false});
    b->setSymbol(symbol);
    b->setHelp(help);
    return b;
}

// setColor() without a colour group sets the active, inactive and disabled groups alike, so the
// slider keeps these colours when the window loses focus.
QPalette sliderPalette() {
    QPalette palette;
    palette.setColor(QPalette::Highlight, ReaderChromeColors::accent());
    palette.setColor(QPalette::Button, ReaderChromeColors::foreground());
    palette.setColor(QPalette::Window, ReaderChromeColors::bar());
    palette.setColor(QPalette::Base, ReaderChromeColors::hairline());
    palette.setColor(QPalette::Dark, ReaderChromeColors::hairline());
    palette.setColor(QPalette::Mid, ReaderChromeColors::hairline());
    palette.setColor(QPalette::Shadow, ReaderChromeColors::background());
    return palette;
}

} // namespace

// m_model has to be set before the rows are built, since buildButtonRow() reads it, and both rows
// have to exist before sync(), which uses their widgets without a null check.
ReaderControlBar::ReaderControlBar(ReaderModel& model, QWidget* parent) : QWidget(parent), m_model(&model) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(u"Reader controls"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kShadowSide + 12, kShadowTop + 8, kShadowSide + 12, kShadowBottom + 8);
    column->setSpacing(4);

    column->addWidget(buildSliderRow());
    column->addWidget(buildButtonRow());

    // Publishes the shadow's margins as a dynamic property, so code that holds only a QWidget can
    // tell the card from the room around it.
    setProperty("readerShadow",
                QVariant::fromValue(QMargins(kShadowSide, kShadowTop, kShadowSide, kShadowBottom)));
    if (parent) {
        // The stage keeps 16 points free on each side.
        parent->installEventFilter(this);
        // The shadow may reach into the free 16 points, so its two sides are added back: a parent
        // 800 wide gives 800 - 32 + 28 = 796. A parent without a width yet gives 0, which means no
        // limit until its first resize.
        m_available = parent->width() > 0 ? parent->width() - 32 + 2 * kShadowSide : 0;
    }
    ReaderHoverRegions::of(model).watch(this);
    connect(&model, &ReaderModel::changed, this, &ReaderControlBar::sync);
    sync();
}

// The page number, the slider and the page count.
QWidget* ReaderControlBar::buildSliderRow() {
    m_sliderRow = new QWidget(this);
    auto* sliderLine = new QHBoxLayout(m_sliderRow);
    sliderLine->setContentsMargins(4, 0, 4, 0);
    sliderLine->setSpacing(10);
    m_number = new ReaderCachedText(Qt::AlignRight | Qt::AlignVCenter, m_sliderRow);
    m_number->setTextFont(ReaderChromeColors::font(11, QFont::DemiBold));
    m_number->setColor(ReaderChromeColors::foreground());
    m_number->setMinimumWidth(26);
    m_slider = new QSlider(Qt::Horizontal, m_sliderRow);
    m_slider->setPalette(sliderPalette());
    // Reached by Tab only; a click on the slider leaves the keyboard focus where it was.
    m_slider->setFocusPolicy(Qt::TabFocus);
    m_slider->setProperty("ludoraReaderControl", true);
    // Both steps are one page. QSlider's default page step is 10, which would make Page Up and
    // Page Down skip pages.
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setAccessibleName(u"Page"_s);
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slider->setMinimumWidth(120);
    m_count = new ReaderCachedText(Qt::AlignLeft | Qt::AlignTop, m_sliderRow);
    m_count->setTextFont(ReaderChromeColors::font(11));
    m_count->setColor(ReaderChromeColors::muted());
    m_count->setMinimumWidth(26);
    sliderLine->addWidget(m_number);
    sliderLine->addWidget(m_slider, 1);
    sliderLine->addWidget(m_count);

    // While this is set, syncSlider() leaves the thumb under the pointer even if the model changes
    // meanwhile.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_sliding = true; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // Cleared before the page change, so a sync() that goToIndex() sets off may already move
        // the thumb. The syncSlider() at the end puts the thumb on the model's page even if the
        // model did not go where the thumb was dropped.
        m_sliding = false;
        if (m_model)
            m_model->goToIndex(m_slider->value() - 1, false);
        syncSlider();
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Runs during a drag too, so the number names the page under the thumb while the page on
        // screen stays.
        m_number->setText(QString::number(value));
        // A drag moves no page until it ends; a key or a click on the
        // groove goes there at once.
        if (!m_settingSlider && !m_slider->isSliderDown() && m_model)
            m_model->goToIndex(value - 1, false);
    });
    return m_sliderRow;
}

// The buttons: issues and pages around the counter, auto-scroll and its speed,
// then spreads, panels, saving the page and More.
QWidget* ReaderControlBar::buildButtonRow() {
    m_buttonRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Connects a click to a call on the model. m_model is a QPointer, so a click after the model
    // is destroyed does nothing.
    const auto act = [this](ReaderChromeButton* b, std::function<void(ReaderModel&)> run) {
        connect(b, &QAbstractButton::clicked, this, [this, run = std::move(run)] {
            if (m_model)
                run(*m_model);
        });
    };

    m_previousIssue = button(u"backward.end"_s, u"Previous issue ( [ )"_s, 34, m_buttonRow);
    act(m_previousIssue, [](ReaderModel& m) { m.openPrevious(); });
    m_previousPage = button(u"chevron.left"_s, {}, 34, m_buttonRow);
    act(m_previousPage, [](ReaderModel& m) { m.turn(m.paged() && m.rtl() ? +1 : -1, false); });
    m_counter = new ReaderChromeButton(m_buttonRow);
    m_counter->setStyle({34, false});
    m_counter->setMinimumLabelWidth(70);
    m_counter->setHelp(u"Go to page (Ctrl+G)"_s);
    act(m_counter, [](ReaderModel& m) { m.askGoToPage(); });
    m_nextPage = button(u"chevron.right"_s, {}, 34, m_buttonRow);
    act(m_nextPage, [](ReaderModel& m) { m.turn(m.paged() && m.rtl() ? -1 : +1, false); });
    m_nextIssue = button(u"forward.end"_s, u"Next issue ( ] )"_s, 34, m_buttonRow);
    act(m_nextIssue, [](ReaderModel& m) { m.openNext(); });

    m_auto = button(u"play.fill"_s, u"Auto-scroll (A)"_s, 34, m_buttonRow);
    act(m_auto, [](ReaderModel& m) {
        if (m.autoScroll())
            m.stopAuto();
        else
            m.startAuto();
    });
    m_slower = button(u"minus"_s, u"Slower (−)"_s, 28, m_buttonRow);
    // The neighbouring step goes to setSpeed() as it is; the bar applies no limit of its own.
    act(m_slower, [](ReaderModel& m) { m.setSpeed(m.speed() - 1); });
    m_speed = new ReaderCachedText(Qt::AlignCenter, m_buttonRow);
    m_speed->setTextFont(ReaderChromeColors::font(12, QFont::DemiBold));
    m_speed->setColor(ReaderChromeColors::muted());
    m_speed->setFixedWidth(18);
    m_speed->setAccessibleName(u"Auto-scroll speed"_s);
    m_speed->setToolTip(u"Auto-scroll speed"_s);
    showSpeedAsValue(m_speed, *m_model);
    m_faster = button(u"plus"_s, u"Faster (+)"_s, 28, m_buttonRow);
    act(m_faster, [](ReaderModel& m) { m.setSpeed(m.speed() + 1); });

    m_spreads = button(u"book"_s, u"Two-page spreads (D)"_s, 34, m_buttonRow);
    act(m_spreads, [](ReaderModel& m) { m.toggleSpreads(!m.spreadsOn()); });
    m_panels = button(u"rectangle.split.2x2"_s, u"Panel by panel (P)"_s, 34, m_buttonRow);
    act(m_panels, [](ReaderModel& m) { m.startPanels(); });
    m_save = button(u"bookmark"_s, {}, 34, m_buttonRow);
    // Reads the page when it runs, right after the click.
    act(m_save, [](ReaderModel& m) { m.savePageTask(m.current() + 1); });
    m_more = button(u"ellipsis"_s, u"More"_s, 34, m_buttonRow);
    // m_compact is read at the click, so the menu's form matches the row shown at that moment.
    connect(m_more, &QAbstractButton::clicked, this,
            [this] { Q_EMIT moreRequested(m_more->mapToGlobal(QPoint(0, m_more->height())), m_compact); });

    // This stretch and the one at the end share the spare width and keep the buttons centred.
    row->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_previousIssue, m_previousPage, m_counter, m_nextPage,
                                                      m_nextIssue, new ReaderSeparator(m_buttonRow), m_auto,
                                                      m_slower, m_speed, m_faster})
        row->addWidget(w, 0, Qt::AlignVCenter);
    m_secondSeparator = new ReaderSeparator(m_buttonRow);
    for (QWidget* w : std::initializer_list<QWidget*>{m_secondSeparator, m_spreads, m_panels, m_save, m_more})
        row->addWidget(w, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return m_buttonRow;
}

// Only listens: the result of the base class is returned, so the parent still handles its own
// resize. Its width is already the new one when the event arrives.
bool ReaderControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setAvailableWidth(parentWidget()->width() - 32 + 2 * kShadowSide);
    return QWidget::eventFilter(watched, event);
}

// An unchanged width ends here, so a parent that only grows taller costs no new layout.
void ReaderControlBar::setAvailableWidth(int width) {
    if (m_available == width)
        return;
    m_available = width;
    chooseRow();
}

int ReaderControlBar::wideWidth() const {
    // The row as laid out now, with what the compact row leaves out put back.
    int row = m_buttonRow->sizeHint().width();
    if (m_compact) {
        // The 2 is the row's spacing, which each button brings along when it returns. Spreads
        // counts only in paged mode, because applyRow() would not show it otherwise.
        for (const QWidget* w : {static_cast<const QWidget*>(m_slower), static_cast<const QWidget*>(m_speed),
                                 static_cast<const QWidget*>(m_faster)})
            row += w->sizeHint().width() + 2;
        if (m_model && m_model->paged())
            row += m_spreads->sizeHint().width() + 2;
    }
    // The wider of the two rows decides, plus the 12 point margins on both sides. The shadow is
    // left out, so a caller comparing with an outer width has to add it.
    return std::max(row, m_sliderRow->isHidden() ? 0 : m_sliderRow->minimumSizeHint().width()) + 2 * 12;
}

// Always measures the full row, even while the compact one is shown. Measuring the current row
// instead would make the bar flip: the compact row fits, so the full one would return, not fit,
// and go again.
void ReaderControlBar::chooseRow() {
    // With 796 available, a full card of 780 needs 808 with its shadow and turns compact. On a
    // wide stage the limit is 860 + 28 = 888 however much room there is.
    m_compact =
        m_available > 0 && wideWidth() + 2 * kShadowSide > std::min(m_available, kMaxWidth + 2 * kShadowSide);
    applyRow();
}

void ReaderControlBar::applyRow() {
    const bool wide = !m_compact;
    bool changed = false;
    const auto show = [&changed](QWidget* w, bool visible) {
        // isHidden() is the widget's own flag. isVisible() would also be false while the whole bar
        // is off screen, and would report a change on every call.
        if (w->isHidden() == visible) {
            w->setVisible(visible);
            changed = true;
        }
    };
    show(m_slower, wide);
    show(m_speed, wide);
    show(m_faster, wide);
    show(m_spreads, wide && m_model && m_model->paged());
    if (changed) {
        // Also while the bar is not on screen, where hiding a button leaves
        // the layouts' sizes as they were.
        m_buttonRow->layout()->invalidate();
        m_buttonRow->updateGeometry();
        layout()->invalidate();
    }
    // Compared first, so a sync() that leaves the size alone causes no geometry work.
    if (sizeHint() != size()) {
        updateGeometry();
        adjustSize();
    }
}

void ReaderControlBar::sync() {
    if (!m_model)
        return;
    const ReaderModel& m = *m_model;
    const std::optional<ChapterPages>& chapter = m.chapter();
    const int count = int(m.pages().size());
    const bool swap = m.paged() && m.rtl();

    // A neighbour below 1 counts as none, and so does a chapter that is not loaded; the button
    // then stays in place but disabled.
    m_previousIssue->setEnabled(chapter && chapter->previous >= 1);
    m_nextIssue->setEnabled(chapter && chapter->next >= 1);
    // The arrows in the hints trade places in paged right-to-left reading: previous shows → and
    // next shows ←.
    m_previousPage->setHelp(u"Previous page ("_s + (swap ? u"→"_s : u"←"_s) + u")"_s);
    m_nextPage->setHelp(u"Next page ("_s + (swap ? u"←"_s : u"→"_s) + u")"_s);
    m_counter->setLabel(m.pageLabel(), ReaderChromeColors::font(13, QFont::DemiBold));

    const bool running = m.autoScroll();
    m_auto->setSymbol(running ? u"pause.fill"_s : u"play.fill"_s);
    m_auto->setHelp(running ? u"Stop auto-scroll (A)"_s : u"Auto-scroll (A)"_s);
    m_auto->setOn(running);
    // The model counts speeds from 0 and the bar shows them from 1, so speed 0 reads "1". The
    // comparison below keeps the announcement to real changes, since sync() runs for other changes
    // too.
    const QString speed = QString::number(m.speed() + 1);
    if (speed != m_speed->text()) {
        m_speed->setText(speed);
        announceSpeedChange(m_speed, *m_model);
    }

    m_spreads->setOn(m.spreadsOn());
    // Panels and Save come and go with the issue, so their visibility has to be settled before
    // chooseRow() measures the row.
    m_panels->setVisible(m.hasPageText());
    const bool canSave = m.canSavePages();
    m_save->setVisible(canSave);
    // Saved pages are numbered from 1 while current() counts from 0: index 4 is looked up and
    // shown as page 5.
    const QString n = QString::number(m.current() + 1);
    const bool saved = m.saved().contains(m.current() + 1);
    m_save->setSymbol(saved ? u"bookmark.fill"_s : u"bookmark"_s);
    m_save->setOn(saved);
    m_save->setHelp(saved ? u"Remove saved page "_s + n + u" (B)"_s : u"Save page "_s + n + u" (B)"_s);

    // With fewer than two pages there is nothing to slide over, so the row goes away; the test is
    // true only when its state has to change.
    if (m_sliderRow->isHidden() == (count >= 2))
        m_sliderRow->setVisible(count >= 2);
    m_count->setText(QString::number(count));
    syncSlider();
    // Last, because the labels and visibility set above change the width that decides between the
    // rows.
    chooseRow();
}

void ReaderControlBar::syncSlider() {
    if (!m_model)
        return;
    const ReaderModel& m = *m_model;
    // Both setRange() and setValue() can emit valueChanged. Going from page 30 to an issue of 20
    // pages, setRange() clamps the value to 20, and without this flag the handler would send the
    // model to that page.
    m_settingSlider = true;
    // The upper end is at least 2, so the range keeps two ends for an empty or one-page issue,
    // where the row is hidden.
    m_slider->setRange(1, std::max(int(m.pages().size()), 2));
    m_slider->setInvertedAppearance(m.paged() && m.rtl()); // page 1 at the right
    if (!m_sliding)
        m_slider->setValue(m.current() + 1);
    m_settingSlider = false;
    // Set directly as well, because valueChanged stays silent when the value is the same as
    // before.
    m_number->setText(QString::number(m_slider->value()));
}

// A bar hidden in the middle of a drag may not see the release; a flag left set would stop
// syncSlider() from moving the thumb.
void ReaderControlBar::showEvent(QShowEvent* event) {
    // Shown again after the chrome was hidden: the thumb is where the page is.
    m_sliding = false;
    syncSlider();
    QWidget::showEvent(event);
}

// Caps the width at the card's maximum plus the shadow on both sides, 888 in all. The minimum size
// hint is this same value, so a layout is not told it may squeeze the bar.
QSize ReaderControlBar::sizeHint() const {
    QSize size = QWidget::sizeHint();
    size.setWidth(std::min(size.width(), kMaxWidth + 2 * kShadowSide));
    return size;
}

void ReaderControlBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The card is the same on every frame the pages move under it.
    m_card.paint(p, *this, {}, [this](QPainter& card) { drawCard(card); });
}

// Depends only on the widget's size, its pixel ratio and fixed colours, which is why paintEvent()
// can keep the result in m_card. The shadow goes first, as the card has to cover it.
void ReaderControlBar::drawCard(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowSide, kShadowTop, -kShadowSide, -kShadowBottom);
    drawDropShadow(p, card, kRadius, QColor(0, 0, 0, 89), 18, QPointF(0, 8), devicePixelRatioF());
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    // No blur of the pages behind: a nearly opaque card stands in for the
    // material, so the controls read over any page.
    p.fillPath(shape, QColor(21, 29, 50, 235));
    p.setPen(QPen(ReaderChromeColors::white(0.13), 1));
    p.drawPath(shape);
}

} // namespace ludora
