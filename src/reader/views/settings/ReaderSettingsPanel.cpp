/*
 * Shows the reader's settings as rows on a floating card and passes changes on to the model, the
 * stored settings or the download queue. The constructor builds the rows once; from then on sync
 * copies the current values into them and hides those that do not apply. Most controls go through
 * act, which ends in a sync, and the signals of the model and the downloads lead there too. While
 * sync runs, m_syncing keeps the sliders and the pop-up from reporting values it has set itself.
 * When rows come or go, a queued checkHeight tells the surrounding layout about the new height.
 */
#include "reader/views/settings/ReaderSettingsPanel.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/SegmentedPicker.h"
#include "components/Shadow.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderChromeColors.h"
#include "reader/views/chrome/ReaderHoverRegions.h"
#include "reader/views/settings/ReaderSettingsRows.h"
#include "reader/views/settings/ReaderSettingsTexts.h"
#include "service/Downloads.h"
#include "service/PageLooks.h"
#include "service/Prefs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace ludora {

namespace C = ReaderChromeColors;
namespace T = ReaderSettingsTexts;

namespace {

constexpr int kShadowSide = 22;
constexpr int kShadowTop = 14;
constexpr int kShadowBottom = 30;
constexpr qreal kRadius = 18;
constexpr int kBrightnessScale = 1000; // the slider counts thousandths

// The widget is larger than the card by these margins, so that the shadow has room: sizeHint adds
// them and cardRect takes them off again.
const QMargins kShadow(kShadowSide, kShadowTop, kShadowSide, kShadowBottom);

QString key(const char* name) {
    return QString::fromLatin1(name);
}

PillButton* pill(const QString& title, QWidget* parent) {
    auto* b = new PillButton(title, PillButtonStyle{false, true, true}, parent);
    markReaderControl(b);
    return b;
}

// The 1-point line under the header.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), C::white(0.1));
    }
};

// A symbol drawn in the secondary text colour.
QLabel* symbol(const QString& name, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(Icons::pixmap(name, size, C::muted(), parent->devicePixelRatioF()));
    l->setFixedSize(size, size);
    return l;
}

} // namespace

// The rows have to exist before the event filters, the connections and the first sync, since all
// of these reach into them.
ReaderSettingsPanel::ReaderSettingsPanel(ReaderModel& model, Downloads& downloads, QWidget* parent)
    : QWidget(parent), m_model(&model), m_downloads(&downloads) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(u"Reading settings"_s);
    // Kept as a property too, so the margins can be read from a plain QWidget pointer.
    setProperty("readerShadow", QVariant::fromValue(kShadow));
    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(kShadow);
    card->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 8);
    header->setSpacing(8);
    auto* title = new TextLabel(this);
    title->setTextFont(C::font(15, QFont::DemiBold));
    title->setColor(C::foreground());
    title->setText(u"Reading settings"_s);
    m_close = new ReaderChromeButton(this);
    m_close->setStyle({26, false});
    m_close->setSymbol(u"xmark"_s);
    m_close->setHelp(u"Close (S or Esc)"_s);
    markReaderControl(m_close);
    connect(m_close, &QAbstractButton::clicked, this,
            [this] { act([](ReaderModel& m) { m.setSettingsOpen(false); }); });
    header->addWidget(title, 1, Qt::AlignVCenter);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    card->addLayout(header);
    card->addWidget(new Divider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area stays out of the Tab order, so the keyboard goes from the close button
    // straight to the rows.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(
        u"QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 3px; min-height: "
        "28px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"_s);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(18);
    // Made in reading order, so Tab walks the rows as they stand.
    list->addWidget(buildReading());
    list->addWidget(buildPage());
    list->addWidget(buildAutoScroll());
    list->addWidget(buildBubbles());
    list->addWidget(buildWindow());
    list->addWidget(buildIssue());
    m_footer =
        readerText(u"Settings are saved on this computer. Reading mode and direction are remembered for "
                   "each comic."_s,
                   11, C::muted(), m_list);
    list->addWidget(m_footer);
    list->addStretch(1);
    m_scroll->setWidget(m_list);
    card->addWidget(m_scroll, 1);

    // The list is watched for layout requests, and the four controls below for the wheel, which
    // they would otherwise take as a change of value.
    m_list->installEventFilter(this);
    for (QWidget* control : std::initializer_list<QWidget*>{m_column, m_brightness, m_speed, m_look})
        control->installEventFilter(this);
    ReaderHoverRegions::of(model).watch(this);
    for (auto notice :
         {&ReaderModel::pagesChanged, &ReaderModel::chromeChanged, &ReaderModel::settingsChanged})
        connect(&model, notice, this, &ReaderSettingsPanel::sync);
    connect(&downloads, &Downloads::changed, this, &ReaderSettingsPanel::sync);
    connect(&downloads, &Downloads::activeChanged, this, &ReaderSettingsPanel::sync);
    // Hides the rows that do not apply before the size is noted, so m_lastHint starts from the
    // height that is really shown.
    sync();
    m_lastHint = sizeHint();
}

QList<ReaderSettingsSection*> ReaderSettingsPanel::sections() const {
    return {m_reading, m_pageSection, m_autoSection, m_bubbles, m_window, m_issue};
}

// Compares the exact title and gives null when there is no such section.
ReaderSettingsSection* ReaderSettingsPanel::section(const QString& title) const {
    for (ReaderSettingsSection* s : sections())
        if (s->title() == title)
            return s;
    return nullptr;
}

// The sync afterwards shows what the model made of the change. If it kept its old value or settled
// on another, the control goes back to that instead of showing what was clicked.
void ReaderSettingsPanel::act(const std::function<void(ReaderModel&)>& change) {
    if (m_model)
        change(*m_model);
    sync();
}

// Stored before the model is told, so whoever reads the setting on that call finds the new value.
void ReaderSettingsPanel::storeSetting(const char* name, bool value) {
    act([name, value](ReaderModel& m) {
        ReaderSettings::store(name, value);
        m.storedSettingChanged();
    });
}

void ReaderSettingsPanel::flipKeepScreenOn(bool on) {
    act([on](ReaderModel& m) {
        ReaderSettings::store(ReaderSettings::kKeepScreenOn, on);
        // What was stored decides, read back as the reader reads it.
        m.setKeepScreenOn(ReaderSettings::keepScreenOn());
        m.storedSettingChanged();
    });
}

// Sections ---------------------------------------------------------------

QWidget* ReaderSettingsPanel::buildReading() {
    // Rows for both modes are made here; sync decides which of them show, so switching modes
    // builds nothing.
    m_reading = new ReaderSettingsSection(u"Reading"_s);
    auto* modeRow = new QWidget;
    auto* mode = new QHBoxLayout(modeRow);
    mode->setContentsMargins(0, 0, 0, 0);
    mode->setSpacing(10);
    auto* modeTitle = readerText(u"Mode"_s, 12.5, C::foreground(), modeRow);
    modeTitle->setMaxLines(1);
    modeTitle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_mode = readerPicker({u"Scroll"_s, u"Pages"_s}, u"Mode"_s, modeRow);
    mode->addWidget(modeTitle, 0, Qt::AlignVCenter);
    mode->addWidget(m_mode, 1);
    m_reading->addRow(modeRow);
    // Segment 1 is "Pages", so the index doubles as the paged flag; sync maps it back in the same
    // way.
    connect(m_mode, &SegmentedPicker::picked, this,
            [this](int index) { act([index](ReaderModel& m) { m.setPaged(index == 1); }); });

    m_spreads = new ReaderToggleRow(u"Two-page spreads (wide windows)"_s);
    m_reading->addRow(m_spreads);
    connect(m_spreads, &ReaderToggleRow::toggled, this,
            [this](bool on) { act([on](ReaderModel& m) { m.toggleSpreads(on); }); });

    m_rtl = new ReaderToggleRow(u"Right to left (manga)"_s);
    m_reading->addRow(m_rtl);
    connect(m_rtl, &ReaderToggleRow::toggled, this,
            [this](bool on) { act([on](ReaderModel& m) { m.setRightToLeft(on); }); });

    m_fit = readerPicker({u"Page"_s, u"Width"_s, u"Height"_s}, u"Fit"_s);
    m_fitRow = new ReaderLabeled(u"Fit"_s, m_fit);
    m_reading->addRow(m_fitRow);
    // The index is cast straight to ReaderFit, and sync casts back, so the segments have to stay
    // in the order of that enum.
    connect(m_fit, &SegmentedPicker::picked, this,
            [this](int index) { act([index](ReaderModel& m) { m.setFit(ReaderFit(index)); }); });

    m_fill = new ReaderToggleRow(u"Pages fill the window width"_s);
    m_reading->addRow(m_fill);
    // The switch and the slider share setColumn: each passes the value it changes and leaves the
    // other one empty.
    connect(m_fill, &ReaderToggleRow::toggled, this,
            [this](bool on) { act([on](ReaderModel& m) { m.setColumn(std::nullopt, on); }); });

    m_column = readerSlider(500, 2000, 50, u"Column width"_s);
    // The width in this title is a placeholder until the first sync puts in the model's own.
    m_columnRow = new ReaderLabeled(T::columnWidthTitle(1100), m_column);
    m_reading->addRow(m_columnRow);
    connect(m_column, &QSlider::valueChanged, this, [this](int value) {
        // setValue emits this signal too. Without the test, a sync that moves the slider would
        // write the value back to the model and start another sync from within itself.
        if (!m_syncing)
            act([value](ReaderModel& m) { m.setColumn(T::columnWidthStep(value), std::nullopt); });
    });
    m_columnCaption =
        readerText(u"Ctrl++ and Ctrl+− change it too; Ctrl+0 goes back to 1100."_s, 11, C::muted());
    m_reading->addRow(m_columnCaption);
    return m_reading;
}

QWidget* ReaderSettingsPanel::buildPage() {
    m_pageSection = new ReaderSettingsSection(u"Page"_s);
    m_look = readerPopUp(PageLooks::names(), u"Page look"_s);
    m_pageSection->addRow(new ReaderLabeled(u"Page look"_s, m_look));
    connect(m_look, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Setting the index from sync emits this signal as well, and an index of -1 means nothing
        // is selected; neither is a choice to store.
        if (m_syncing || index < 0)
            return;
        act([index](ReaderModel& m) {
            ReaderSettings::store(ReaderSettings::kFilter, index);
            m.rerenderPages(); // takes the look up and draws every page again
        });
    });

    m_trim = new ReaderToggleRow(u"Trim margins"_s);
    m_pageSection->addRow(m_trim);
    connect(m_trim, &ReaderToggleRow::toggled, this, [this](bool on) {
        act([on](ReaderModel& m) {
            // Stored first, so the pages drawn again are made with the new trimming.
            ReaderSettings::store(ReaderSettings::kCrop, on);
            m.rerenderPages();
        });
    });

    m_background = readerPicker({u"Black"_s, u"Grey"_s, u"White"_s}, u"Background"_s);
    m_pageSection->addRow(new ReaderLabeled(u"Background"_s, m_background));
    connect(m_background, &SegmentedPicker::picked, this, [this](int index) {
        // Cast to ReaderBackground by position, so the three segments follow that enum's order,
        // just as sync expects with its list of 0, 1 and 2.
        act([index](ReaderModel& m) { m.setBackground(ReaderBackground(index)); });
    });

    m_dim = new ReaderToggleRow(u"Dim the pages"_s);
    m_pageSection->addRow(m_dim);
    connect(m_dim, &ReaderToggleRow::toggled, this,
            [this](bool on) { act([on](ReaderModel& m) { m.setBrightness(on ? 0.7 : -1.0); }); });

    m_brightnessRow = new QWidget;
    auto* row = new QHBoxLayout(m_brightnessRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Runs from 150 to 1000 in steps of 50, so the pages can be dimmed to 0.15 but not to black.
    m_brightness =
        readerSlider(int(0.15 * kBrightnessScale), kBrightnessScale, 50, u"Brightness"_s, m_brightnessRow);
    row->addWidget(symbol(u"sun.min"_s, 13, m_brightnessRow), 0, Qt::AlignVCenter);
    row->addWidget(m_brightness, 1, Qt::AlignVCenter);
    row->addWidget(symbol(u"sun.max"_s, 15, m_brightnessRow), 0, Qt::AlignVCenter);
    m_pageSection->addRow(m_brightnessRow);
    // Back from thousandths to the model's fraction: 850 becomes 0.85.
    connect(m_brightness, &QSlider::valueChanged, this, [this](int value) {
        if (!m_syncing)
            act([value](ReaderModel& m) { m.setBrightness(double(value) / kBrightnessScale); });
    });
    return m_pageSection;
}

QWidget* ReaderSettingsPanel::buildAutoScroll() {
    m_autoSection = new ReaderSettingsSection(u"Auto-scroll"_s);
    // The slider counts from 1 to 10 and the model from 0 to 9. A value of 3 sets speed 2, and
    // sync adds the 1 again.
    m_speed = readerSlider(1, 10, 1, u"Speed"_s);
    m_speedRow = new ReaderLabeled(T::speedTitle(3, false), m_speed);
    m_autoSection->addRow(m_speedRow);
    connect(m_speed, &QSlider::valueChanged, this, [this](int value) {
        if (!m_syncing)
            act([value](ReaderModel& m) { m.setSpeed(value - 1); });
    });

    m_auto = pill(u"Start auto-scroll"_s, nullptr);
    m_autoSection->addRow(m_auto);
    connect(m_auto, &QAbstractButton::clicked, this, [this] {
        act([](ReaderModel& m) {
            // Read before the settings close, so nothing that closing sets off can change whether
            // this press starts or stops the scrolling.
            const bool running = m.autoScroll();
            m.setSettingsOpen(false);
            if (running)
                m.stopAuto();
            else
                m.startAuto();
        });
    });

    m_autoNext = new ReaderToggleRow(u"Open the next issue automatically"_s);
    m_autoSection->addRow(m_autoNext);
    connect(m_autoNext, &ReaderToggleRow::toggled, this,
            [this](bool on) { storeSetting(ReaderSettings::kAutoNext, on); });

    m_sleep = readerPicker({u"Never"_s, u"15 min"_s, u"30 min"_s, u"1 hour"_s}, u"Sleep timer"_s);
    m_autoSection->addRow(new ReaderLabeled(u"Sleep timer (stops auto-scroll)"_s, m_sleep));
    connect(m_sleep, &SegmentedPicker::picked, this, [this](int index) {
        // The segments are labels only; the minutes come from the list at the same position, so
        // the two have to be kept in step.
        const int minutes = T::kSleepMinutes.value(index);
        act([minutes](ReaderModel& m) { m.setSleep(minutes); });
    });
    return m_autoSection;
}

QWidget* ReaderSettingsPanel::buildBubbles() {
    m_bubbles = new ReaderSettingsSection(u"Speech bubbles"_s);
    m_clearText = new ReaderToggleRow(u"Clear text bubbles"_s);
    m_bubbles->addRow(m_clearText);
    connect(m_clearText, &ReaderToggleRow::toggled, this,
            [this](bool on) { act([on](ReaderModel& m) { m.setClearText(on); }); });

    m_smartSpeed = new ReaderToggleRow(u"Smart speed (slower on wordy panels)"_s);
    m_bubbles->addRow(m_smartSpeed);
    connect(m_smartSpeed, &ReaderToggleRow::toggled, this,
            [this](bool on) { act([on](ReaderModel& m) { m.setSmartSpeed(on); }); });

    m_sound = readerPicker({u"Off"_s, u"Shake"_s, u"Shake + thump"_s}, u"Sound effects"_s);
    m_bubbles->addRow(new ReaderLabeled(u"Sound effects in panel view"_s, m_sound));
    connect(m_sound, &SegmentedPicker::picked, this, [this](int index) {
        // Goes through a list of values like the sleep timer, so the order of the labels has to
        // match that list and not the enum.
        const auto level = ReaderSoundEffects(T::kSoundEffects.value(index));
        act([level](ReaderModel& m) { m.setSoundEffects(level); });
    });

    m_panels = pill(u"Panel by panel (P)"_s, nullptr);
    m_bubbles->addRow(m_panels);
    connect(m_panels, &QAbstractButton::clicked, this, [this] {
        act([](ReaderModel& m) {
            // The settings go away first, so the panel view does not open underneath them.
            m.setSettingsOpen(false);
            m.startPanels();
        });
    });
    return m_bubbles;
}

QWidget* ReaderSettingsPanel::buildWindow() {
    m_window = new ReaderSettingsSection(u"Window"_s);
    m_tapZones = new ReaderToggleRow(u"Click the left or right side to turn pages"_s);
    m_window->addRow(m_tapZones);
    connect(m_tapZones, &ReaderToggleRow::toggled, this,
            [this](bool on) { storeSetting(ReaderSettings::kTapZones, on); });

    m_keepOn = new ReaderToggleRow(u"Keep the screen on"_s);
    m_window->addRow(m_keepOn);
    // Has a method of its own because this setting is applied to the model as well as stored.
    connect(m_keepOn, &ReaderToggleRow::toggled, this, &ReaderSettingsPanel::flipKeepScreenOn);

    m_rail = new ReaderToggleRow(u"Thumbnails"_s);
    m_window->addRow(m_rail);
    connect(m_rail, &ReaderToggleRow::toggled, this, [this](bool on) {
        act([on](ReaderModel& m) {
            // The model offers a toggle and no setter here, so the wanted state is compared first.
            // Without that, a switch reporting the state already in force would flip the
            // thumbnails the wrong way.
            if (on != m.showRail())
                m.toggleRail();
        });
    });

    m_railPosition = readerPicker({u"Left"_s, u"Bottom"_s}, u"Thumbnails position"_s);
    m_railPositionRow = new ReaderLabeled(u"Thumbnails position"_s, m_railPosition);
    m_window->addRow(m_railPositionRow);
    connect(m_railPosition, &SegmentedPicker::picked, this,
            [this](int index) { act([index](ReaderModel& m) { m.setRailBottom(index == 1); }); });

    m_comments = new ReaderToggleRow(u"Comments beside the pages"_s);
    m_window->addRow(m_comments);
    connect(m_comments, &ReaderToggleRow::toggled, this,
            [this](bool on) { act([on](ReaderModel& m) { m.toggleComments(on); }); });
    // No haptic page turn: Linux has no such trackpad feedback.
    return m_window;
}

QWidget* ReaderSettingsPanel::buildIssue() {
    m_issue = new ReaderSettingsSection(u"This issue"_s);
    m_downloaded = new QWidget;
    auto* copy = new QHBoxLayout(m_downloaded);
    copy->setContentsMargins(0, 0, 0, 0);
    copy->setSpacing(6);
    copy->addWidget(symbol(u"arrow.down.circle.fill"_s, 13, m_downloaded), 0, Qt::AlignVCenter);
    auto* copyText = readerText(u"Reading the downloaded copy"_s, 12, C::muted(), m_downloaded);
    copy->addWidget(copyText, 1, Qt::AlignVCenter);
    // The row is a symbol and a label; naming the container lets a screen reader announce it as
    // one thing.
    m_downloaded->setAccessibleName(copyText->text());
    m_issue->addRow(m_downloaded);

    m_download = pill(u"Download this issue"_s, nullptr);
    m_issue->addRow(m_download);
    connect(m_download, &QAbstractButton::clicked, this, [this] {
        // Does not go through act, because it needs the download store besides the model and the
        // chapter may not be loaded yet. The sync at the end gives the button its new title and
        // state.
        if (!m_model || !m_downloads || !m_model->chapter())
            return;
        m_downloads->enqueue({m_model->chapter()->id});
        Q_EMIT m_model->toast(u"Download started. Find it in Library › Downloads."_s, false);
        sync();
    });

    m_issueButtons = new QWidget;
    auto* buttons = new QHBoxLayout(m_issueButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_goToPage = pill(u"Go to page…"_s, m_issueButtons);
    m_refresh = pill(u"Refresh page addresses"_s, m_issueButtons);
    // A stretch on either side keeps the buttons centred, also when just one of them is shown.
    buttons->addStretch(1);
    buttons->addWidget(m_goToPage);
    buttons->addWidget(m_refresh);
    buttons->addStretch(1);
    m_issue->addRow(m_issueButtons);
    connect(m_goToPage, &QAbstractButton::clicked, this,
            [this] { act([](ReaderModel& m) { m.askGoToPage(); }); });
    connect(m_refresh, &QAbstractButton::clicked, this, [this] {
        act([](ReaderModel& m) {
            // Closes the settings before the pages are fetched again, so the result can be seen.
            m.setSettingsOpen(false);
            m.refreshPages();
        });
    });

    m_recap = pill(u"Previously on…"_s, nullptr);
    m_issue->addRow(m_recap);
    connect(m_recap, &QAbstractButton::clicked, this, [this] {
        // The recap sheet opens over the panel, or a toast says why not.
        if (m_model)
            m_model->loadRecapTask(false);
    });
    return m_issue;
}

// Showing the model ------------------------------------------------------

void ReaderSettingsPanel::showRow(QWidget* row, bool visible) {
    // Equal values mean a change is due: hidden and wanted, or shown and not wanted. isHidden
    // tells the row's own state; isVisible would also be false while the whole panel is hidden, so
    // rows would seem to change when they had not.
    if (row->isHidden() != visible)
        return;
    row->setVisible(visible);
    // Only noted here. sync asks for one height check at its end, however many rows changed.
    m_rowsChanged = true;
}

void ReaderSettingsPanel::sync() {
    if (!m_model)
        return;
    const ReaderModel& m = *m_model;
    // Stays set until every control has its value. Nothing in between may return early, or the
    // sliders and the page look would ignore the user from then on.
    m_syncing = true;
    using namespace ReaderSettings;

    const bool paged = m.paged();
    m_mode->setCurrent(paged ? 1 : 0);
    showRow(m_spreads, paged);
    m_spreads->showValue(m.spreadsOn());
    showRow(m_rtl, paged);
    m_rtl->showValue(m.rtl());
    showRow(m_fitRow, paged);
    m_fit->setCurrent(int(m.fit()));
    showRow(m_fill, !paged);
    m_fill->showValue(m.columnFill());
    // A column width means something only when scrolling, and only when the pages do not fill the
    // window.
    const bool width = !paged && !m.columnFill();
    showRow(m_columnRow, width);
    showRow(m_columnCaption, width);
    // The title follows the model even during a drag, when the slider itself is left alone.
    m_columnRow->setTitle(T::columnWidthTitle(m.columnMax()));
    if (!m_column->isSliderDown()) // the hand on it decides meanwhile
        m_column->setValue(m.columnMax());

    m_look->setCurrentIndex(m.look());
    m_trim->showValue(m.trim());
    m_background->setCurrent(T::segmentOf({0, 1, 2}, int(m.background())));
    const bool dimming = m.brightness() >= 0;
    m_dim->showValue(dimming);
    showRow(m_brightnessRow, dimming);
    // Left alone while the user drags it. The value is rounded and not cut off, so a product a
    // hair below 700 still lands on 700.
    if (dimming && !m_brightness->isSliderDown())
        m_brightness->setValue(int(std::lround(m.brightness() * kBrightnessScale)));

    m_speedRow->setTitle(T::speedTitle(m.speed(), paged));
    // The same rule for the speed, with 1 added because the slider starts at 1.
    if (!m_speed->isSliderDown())
        m_speed->setValue(m.speed() + 1);
    m_auto->setText(m.autoScroll() ? u"Stop auto-scroll"_s : u"Start auto-scroll"_s);
    m_autoNext->showValue(ReaderSettings::autoNext());
    // segmentOf turns the stored minutes into a position in the list; 0 is used when nothing has
    // been stored.
    m_sleep->setCurrent(T::segmentOf(T::kSleepMinutes, Prefs::intValue(key(kSleep), 0)));

    // The section, "Panel by panel" included, goes as a whole when the issue has no page text.
    showRow(m_bubbles, m.hasPageText());
    m_clearText->showValue(ReaderSettings::clearText());
    m_smartSpeed->showValue(ReaderSettings::smartSpeed());
    m_sound->setCurrent(T::segmentOf(T::kSoundEffects, Prefs::intValue(key(kSfx), 0)));

    // The same setting works on different sides in the two modes, so its title changes with them.
    m_tapZones->setTitle(paged ? u"Click the left or right side to turn pages"_s
                               : u"Click the top or bottom to scroll"_s);
    m_tapZones->showValue(ReaderSettings::tapZones());
    m_keepOn->showValue(ReaderSettings::keepScreenOn());
    m_rail->showValue(m.showRail());
    showRow(m_railPositionRow, m.showRail());
    m_railPosition->setCurrent(m.railBottom() ? 1 : 0);
    m_comments->showValue(m.showComments());

    // Still inside the guarded stretch, as its rows also count towards the height check below.
    syncIssue();
    m_syncing = false;
    // exchange reads the flag and clears it in one step, so a later sync without changes asks for
    // nothing. The check is queued, so it runs after the current round of changes and not in the
    // middle of it.
    if (std::exchange(m_rowsChanged, false))
        QMetaObject::invokeMethod(this, &ReaderSettingsPanel::checkHeight, Qt::QueuedConnection);
}

bool ReaderSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the rows; a slider or pop-up under the pointer on
    // the way takes it only once it has the focus.
    if (event->type() == QEvent::Wheel && watched != m_list) {
        // The filter is installed on widgets alone, so the cast holds.
        auto* control = static_cast<QWidget*>(watched);
        if (!control->hasFocus()) {
            // Handed to the scroll bar directly; returning true then keeps the control from
            // changing its value as well.
            QCoreApplication::sendEvent(m_scroll->verticalScrollBar(), event);
            return true;
        }
    }
    // A row whose text grew or shrank (a title of more lines).
    if (watched == m_list && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &ReaderSettingsPanel::checkHeight, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Tells the surrounding layout about a new size, but only when the hint really differs. Layout
// requests that leave the height alone therefore end here and do not set off more layout work.
void ReaderSettingsPanel::checkHeight() {
    // A section's rows settle through a posted request of its own; settle
    // them now, so the list's height is the new one.
    for (ReaderSettingsSection* section : sections())
        section->layout()->activate();
    // After the sections, from the inside out: the list adds up heights that have to be settled
    // already.
    m_list->layout()->activate();
    const QSize hint = sizeHint();
    if (hint == m_lastHint)
        return;
    m_lastHint = hint;
    updateGeometry();
}

void ReaderSettingsPanel::syncIssue() {
    const ReaderModel& m = *m_model;
    // Empty until the issue is loaded. loaded is tested before chapter is read throughout, so an
    // empty one simply hides all of these rows.
    const std::optional<ChapterPages>& chapter = m.chapter();
    const bool loaded = chapter.has_value();
    const bool copy = loaded && chapter->downloaded;
    showRow(m_downloaded, copy);
    showRow(m_download, loaded && !copy);
    // The store is asked only while the button is on show; for a downloaded copy its title does
    // not matter.
    if (loaded && !copy && m_downloads) {
        const T::DownloadState state = T::downloadState(*m_downloads, chapter->id);
        if (m_download->text() != T::downloadTitle(state)) {
            m_download->setText(T::downloadTitle(state));
            // A new title needs a different width, so the layout has to ask the button again.
            m_download->updateGeometry();
        }
        // Neither a finished nor a running download can be started a second time from here.
        m_download->setEnabled(!state.downloaded && !state.active);
    }
    showRow(m_goToPage, loaded && m.pages().size() >= 2);
    showRow(m_refresh, loaded && !copy);
    // Has to follow the two lines above, since the row shows when at least one of its buttons
    // does. isHidden is used because the buttons are not visible while the row is hidden, so with
    // isVisible the row could never come back.
    showRow(m_issueButtons, !m_goToPage->isHidden() || !m_refresh->isHidden());
    showRow(m_recap, loaded && chapter->previous > 0 && m.hasCommunity());
}

// Drawing ----------------------------------------------------------------

QRectF ReaderSettingsPanel::cardRect() const {
    return QRectF(rect()).marginsRemoved(QMarginsF(kShadow));
}

// Added up by hand because a scroll area caps its own size hint and would not ask for the full
// height of the list. The panel can still be made smaller than this, and the rows scroll then.
QSize ReaderSettingsPanel::sizeHint() const {
    const QMargins list = m_list->layout()->contentsMargins();
    // Titles may wrap, so the height is taken for the fixed width when the layout supports that.
    int content = m_list->hasHeightForWidth() ? m_list->heightForWidth(kWidth) : m_list->sizeHint().height();
    content = std::max(content, list.top() + list.bottom());
    // The header's top and bottom margins, the close button and the 1-pixel divider. With a button
    // 26 tall that makes 47. It has to follow the numbers in the constructor.
    const int header = 12 + 8 + m_close->sizeHint().height() + 1;
    return {kWidth + kShadow.left() + kShadow.right(), kShadow.top() + header + content + kShadow.bottom()};
}

// A press in the shadow's margin is left unaccepted and goes on to the parent, as if the card
// ended at its visible edge.
void ReaderSettingsPanel::mousePressEvent(QMouseEvent* event) {
    // A click on the card between its rows is the card's.
    event->setAccepted(cardRect().contains(event->position()));
}

void ReaderSettingsPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // Drawn first, so the card lies on top of its own shadow; cardRect keeps both inside the
    // widget.
    drawDropShadow(p, card, kRadius, QColor(0, 0, 0, 102), 22, QPointF(0, 8), devicePixelRatioF());
    QPainterPath shape;
    // Half a pixel in from the edge, so the 1-pixel outline stays sharp.
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // No blur of the pages is drawn behind it: a nearly opaque card keeps
    // the rows readable over any page.
    p.fillPath(shape, QColor(21, 29, 50, 240));
    p.setPen(QPen(C::white(0.13), 1));
    p.drawPath(shape);
}

} // namespace ludora
