/*
 * Builds a tabbed settings window of three pages over one shared ProfileModel and the stored
 * preferences. A user's action writes to BoundSettings or calls the model; what the controls show
 * comes back through sync functions, run once at construction and again on change signals.
 * Controls write from signals that only user actions raise, or, for the speed box, with its
 * signals blocked during a sync, so showing a value does not store it again. The storage page
 * measures sizes when it is shown and shows them when the model reports a change. The tab order is
 * shared by the icons and the page heights.
 */
#include "profile/SettingsView.h"

#include "components/ButtonStyles.h"
#include "components/ConfirmSheet.h"
#include "components/Icons.h"
#include "components/PaintedRadio.h"
#include "components/Palette.h"
#include "components/SwitchButton.h"
#include "components/TextLabel.h"
#include "profile/BoundSettings.h"
#include "profile/ProfileShell.h"
#include "profile/SettingsForm.h"
#include "service/Downloads.h"
#include "service/PrefsWatch.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

QVBoxLayout* pageLayout(QWidget* page) {
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(20, 16, 20, 16);
    stack->setSpacing(14);
    return stack;
}

// Picker values are the stored integers, in the order of the titles.
QComboBox* makePicker(const QStringList& titles, const QString& name) {
    // Created without a parent; the row it is added to takes it over. An item's index serves as
    // its value, so the order of the titles matters.
    auto* box = new QComboBox;
    box->addItems(titles);
    box->setAccessibleName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// A switch bound to its key: the user's click writes it, a change made
// anywhere shows.
void bind(SwitchButton* button, const BoundSettings::Switch& setting, QList<std::function<void()>>& syncs) {
    // The clicked signal comes from the user's action and not from a checked state set in code, so
    // the sync below does not write the value back. Both lambdas hold their own copy of the
    // setting, but the sync keeps a bare pointer to the button: the list must not be run after the
    // button is gone.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [setting](bool on) { BoundSettings::set(setting, on); });
    syncs.append([button, setting] { button->showValue(BoundSettings::value(setting)); });
}

void bind(QComboBox* box, const BoundSettings::Choice& setting, QList<std::function<void()>>& syncs) {
    // The activated signal is raised when the user picks an item, not by setCurrentIndex, so a
    // sync does not trigger a write.
    QObject::connect(box, &QComboBox::activated, box,
                     [setting](int index) { BoundSettings::set(setting, index); });
    syncs.append([box, setting] { box->setCurrentIndex(BoundSettings::value(setting) - setting.low); });
}

// The theme choices in the palette: a ring in the line colour, the accent
// with a white dot when chosen.
PaintedRadio::Colors themeRadioColors() {
    return {Palette::ink3(),     Palette::surface2(), Palette::accent(),
            Palette::onAccent(), Palette::ink(),      Palette::accent()};
}

} // namespace

GeneralSettings::GeneralSettings(ProfileModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_themeGroup(new QButtonGroup(this)) {
    QVBoxLayout* stack = pageLayout(this);

    auto* appearance = new FormSection;
    auto* radios = new QWidget;
    auto* radioStack = new QVBoxLayout(radios);
    radioStack->setContentsMargins(0, 0, 0, 0);
    radioStack->setSpacing(6);
    const QStringList& titles = BoundSettings::themeTitles();
    for (int i = 0; i < titles.size(); ++i) {
        // The colour function itself is passed, not its result, so the colours can be asked for
        // again when the appearance changes and the connection below repaints the radio.
        auto* radio = new PaintedRadio(titles.at(i), themeRadioColors, radios);
        radio->setFont(Palette::font(13));
        connect(&Appearance::instance(), &Appearance::changed, radio, qOverload<>(&QWidget::update));
        // The button's id is its index in themeTitles, and the same number looks up themeValues on
        // a click and in sync. The two lists must therefore keep the same order and length.
        m_themeGroup->addButton(radio, i);
        radioStack->addWidget(radio);
        m_themes.append(radio);
    }
    radios->setAccessibleName(u"Theme"_s);
    connect(m_themeGroup, &QButtonGroup::idClicked, this,
            [](int id) { BoundSettings::setTheme(BoundSettings::themeValues().value(id)); });
    appearance->addRow(u"Theme"_s, radios);
    stack->addWidget(appearance);

    auto* alerts = new FormSection;
    m_alerts = alerts->addSwitch(u"Alert me about new issues"_s);
    alerts->addNote(
        u"Checks about every 12 hours while Ludora is open (also with the window closed). Needs an account."_s);
    m_commute = alerts->addSwitch(u"Commute packs"_s);
    alerts->addNote(
        u"Downloads the next 3 issues of the comics you’re reading, on Wi-Fi or Ethernet only."_s);
    // The choice is stored before the shell is called, so code there that reads the setting finds
    // the new value. Rescheduling happens for off as well as on; the permission is asked for only
    // when switching on.
    connect(m_alerts, &QAbstractButton::clicked, this, [this](bool on) {
        BoundSettings::set(BoundSettings::kAlerts, on);
        ProfileShell& shell = m_model.shell();
        // The answer is not looked at: a refusal leaves the switch on and the
        // check running; only its notifications go unseen.
        if (on)
            shell.askNotificationPermission();
        shell.rescheduleChecks();
    });
    // Stores first and reschedules after, as for the alerts, but asks for no permission.
    connect(m_commute, &QAbstractButton::clicked, this, [this](bool on) {
        BoundSettings::set(BoundSettings::kCommute, on);
        m_model.shell().rescheduleChecks();
    });
    stack->addWidget(alerts);

    auto* account = new FormSection;
    auto* accountBox = new QWidget;
    auto* accountRow = new QHBoxLayout(accountBox);
    accountRow->setContentsMargins(0, 0, 0, 0);
    accountRow->setSpacing(10);
    m_email = new TextLabel(QString(), Palette::font(13), Palette::Role::ink2, accountBox);
    m_account = new PillButton(QString(), PillButtonStyle{false, true}, accountBox);
    accountRow->addWidget(m_email, 0, Qt::AlignVCenter);
    accountRow->addWidget(m_account, 0, Qt::AlignVCenter);
    account->addRow(u"Account"_s, accountBox);
    // One button serves both states. The model is asked at the moment of the click, so the action
    // follows the current account and not the text on the button.
    connect(m_account, &QAbstractButton::clicked, this, [this] {
        if (m_model.signedIn()) {
            m_model.signOut(false);
        } else {
            m_model.shell().showSignIn();
            // The sheet opens over the main window, next to this one.
            m_model.shell().raiseMainWindow();
        }
    });
    stack->addWidget(account);
    stack->addStretch(1);

    // Account changes refresh only the account row; preference and appearance changes refresh the
    // theme and the switches. These signals report later changes only, so both functions are also
    // called once here to fill in controls that were built without their values.
    connect(&m_model, &ProfileModel::accountChanged, this, &GeneralSettings::syncAccount);
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, &GeneralSettings::sync);
    connect(&Appearance::instance(), &Appearance::changed, this, &GeneralSettings::sync);
    sync();
    syncAccount();
}

void GeneralSettings::sync() {
    // A stored theme that is not in the list gives index -1, for which the group has no button;
    // the radios then stay as they are. Setting the checked state does not raise idClicked, so
    // nothing is stored from here.
    const int theme = int(BoundSettings::themeValues().indexOf(BoundSettings::theme()));
    if (QAbstractButton* button = m_themeGroup->button(theme))
        button->setChecked(true);
    m_alerts->showValue(BoundSettings::value(BoundSettings::kAlerts));
    m_commute->showValue(BoundSettings::value(BoundSettings::kCommute));
}

void GeneralSettings::syncAccount() {
    const bool in = m_model.signedIn();
    m_email->setText(in ? m_model.email() : QString());
    m_email->setVisible(in);
    m_account->setText(in ? u"Sign out"_s : u"Sign in…"_s);
    // The two texts differ in width, so the layout has to ask for the button's size again.
    m_account->updateGeometry();
}

// Each control adds a function to m_syncs that copies its stored value into it. A new control
// needs both its write connection and such an entry, or it would stay at its initial state and
// miss changes made elsewhere.
ReaderDefaults::ReaderDefaults(QWidget* parent) : QWidget(parent) {
    QVBoxLayout* stack = pageLayout(this);

    auto* opening = new FormSection(u"New comics open in"_s);
    m_mode = makePicker({u"Vertical scroll (webtoon)"_s, u"Pages"_s}, u"Reading mode"_s);
    opening->addRow(u"Reading mode"_s, m_mode);
    // The stored value is a switch but is shown as a list of two, so it is wired by hand instead
    // of through bind: index 1, "Pages", stores true and index 0 stores false.
    connect(m_mode, &QComboBox::activated, this,
            [](int index) { BoundSettings::set(BoundSettings::kPaged, index == 1); });
    m_syncs.append([this] { m_mode->setCurrentIndex(BoundSettings::value(BoundSettings::kPaged) ? 1 : 0); });
    m_rtl = opening->addSwitch(u"Right-to-left pages (manga)"_s);
    bind(m_rtl, BoundSettings::kRightToLeft, m_syncs);
    opening->addNote(
        u"Each comic remembers its own mode and direction once you change them in the reader."_s);
    stack->addWidget(opening);

    auto* pages = new FormSection(u"Pages"_s);
    m_fit = makePicker(BoundSettings::fitTitles(), u"Fit"_s);
    pages->addRow(u"Fit"_s, m_fit);
    bind(m_fit, BoundSettings::kFit, m_syncs);
    m_spreads = pages->addSwitch(u"Two-page spreads on wide windows"_s);
    bind(m_spreads, BoundSettings::kSpreads, m_syncs);
    m_crop = pages->addSwitch(u"Trim white margins"_s);
    bind(m_crop, BoundSettings::kCrop, m_syncs);
    m_tapZones = pages->addSwitch(u"Click the left / right edge to turn pages"_s);
    bind(m_tapZones, BoundSettings::kTapZones, m_syncs);
    m_look = makePicker(BoundSettings::lookTitles(), u"Page look"_s);
    pages->addRow(u"Page look"_s, m_look);
    bind(m_look, BoundSettings::kLook, m_syncs);
    stack->addWidget(pages);

    auto* ending = new FormSection(u"Auto-scroll and endings"_s);
    // Shown as 1 to 10, stored as 0 to 9.
    m_speed = new QSpinBox;
    // Both ends are shifted by one, and the handler and the sync below must undo or apply the same
    // shift: a level stored as 3 is shown as 4.
    m_speed->setRange(BoundSettings::kSpeed.low + 1, BoundSettings::kSpeed.high + 1);
    m_speed->setAccessibleName(u"Auto-scroll speed"_s);
    m_speed->setAlignment(Qt::AlignCenter);
    m_speed->setFixedWidth(64);
    // The label starts empty because its text depends on the speed; the first sync at the end of
    // the constructor fills it in.
    m_speedLabel = ending->addRow(QString(), m_speed);
    // Unlike the signals used for the other controls, valueChanged is also raised by setValue. The
    // comparison with the stored level leaves out a write that would change nothing, while the
    // label is brought up to date in either case.
    connect(m_speed, &QSpinBox::valueChanged, this, [this](int shown) {
        if (shown - 1 != BoundSettings::value(BoundSettings::kSpeed))
            BoundSettings::set(BoundSettings::kSpeed, shown - 1);
        m_speedLabel->setText(BoundSettings::speedLabel(shown - 1));
    });
    m_syncs.append([this] {
        const int level = BoundSettings::value(BoundSettings::kSpeed);
        // While the box's signals are blocked, the handler above does not run, so the label has to
        // be set here as well.
        const QSignalBlocker quiet(m_speed);
        m_speed->setValue(level + 1);
        m_speedLabel->setText(BoundSettings::speedLabel(level));
    });
    m_autoNext = ending->addSwitch(u"Open the next issue at the end"_s);
    bind(m_autoNext, BoundSettings::kAutoNext, m_syncs);
    stack->addWidget(ending);
    stack->addStretch(1);

    // The watch does not say here which key changed, so any change runs the whole list.
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, &ReaderDefaults::sync);
    sync();
}

void ReaderDefaults::sync() {
    for (const auto& sync : m_syncs)
        sync();
}

// The labels and buttons are made without parents in the initialiser list and get them when they
// are placed in rows below. Sizes are not computed on this page: it asks the model to refresh them
// and reads the result in sync.
StorageSettings::StorageSettings(ProfileModel& model, QWidget* parent)
    : QWidget(parent), m_model(model),
      m_cache(new TextLabel(QString(), Palette::font(13), Palette::Role::ink2)),
      m_stored(new TextLabel(QString(), Palette::font(13), Palette::Role::ink2)),
      m_clear(new PillButton(u"Clear picture cache"_s, PillButtonStyle{false, true})),
      m_removeAll(new PillButton(u"Remove all downloads…"_s, PillButtonStyle{false, true})),
      m_showFolder(new PillButton(u"Show in File Manager"_s, PillButtonStyle{false, true})) {
    QVBoxLayout* stack = pageLayout(this);

    auto* cache = new FormSection;
    cache->addRow(u"Picture cache"_s, m_cache);
    // The stretch after the button keeps it at its own width at the near end; added to addWide
    // directly, it would be laid out across the row.
    auto* clearRow = new QWidget;
    auto* clearLine = new QHBoxLayout(clearRow);
    clearLine->setContentsMargins(0, 0, 0, 0);
    clearLine->addWidget(m_clear);
    clearLine->addStretch(1);
    cache->addWide(clearRow);
    cache->addNote(
        u"Covers and pages are kept up to 800 MB so comics open quickly; older ones are removed first."_s);
    stack->addWidget(cache);

    auto* downloads = new FormSection;
    downloads->addRow(u"Downloaded issues"_s, m_stored);
    auto* buttons = new QWidget;
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    buttonLine->setSpacing(8);
    buttonLine->addWidget(m_removeAll);
    buttonLine->addWidget(m_showFolder);
    buttonLine->addStretch(1);
    downloads->addWide(buttons);
    stack->addWidget(downloads);
    stack->addStretch(1);

    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_model.clearPictureCache(false); });
    connect(m_removeAll, &QAbstractButton::clicked, this, &StorageSettings::askRemoveAll);
    // The directory is read from the model at the click, not remembered from construction.
    connect(m_showFolder, &QAbstractButton::clicked, this,
            [this] { m_model.shell().showFolder(m_model.downloads().directory()); });
    connect(&m_model, &ProfileModel::sizesChanged, this, &StorageSettings::sync);
    // Changes to the downloads while the page is hidden are passed over, since showEvent refreshes
    // the sizes before they are next looked at.
    connect(&m_model.downloads(), &Downloads::versionChanged, this, [this] {
        if (isVisible())
            m_model.refreshSizes();
    });
    // Shows what the model already holds, so the labels are not blank until the first refresh
    // reports back.
    sync();
}

void StorageSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model.refreshSizes();
}

void StorageSettings::sync() {
    const StorageSizes& sizes = m_model.sizes();
    m_cache->setText(formatBytes(sizes.cacheBytes));
    // The count comes before the size: three issues read as "3 · " followed by the formatted
    // bytes. With a count of 0 there is nothing to remove, and the button is disabled below.
    m_stored->setText(QString::number(sizes.downloadCount) + u" · "_s + formatBytes(sizes.downloadBytes));
    m_removeAll->setEnabled(sizes.downloadCount > 0);
}

void StorageSettings::askRemoveAll() {
    // A confirmation still open is closed first, so that asking again replaces it instead of
    // stacking a second one.
    if (m_dialog)
        m_dialog->close();
    m_dialog = ConfirmSheet::present(
        {u"Remove all downloaded issues?"_s,
         u"They can be downloaded again at any time. Reading positions are kept."_s, u"Remove all"_s,
         [self = QPointer<StorageSettings>(this)] {
             // The pointer turns null if the page is destroyed while the question is open, and a
             // late answer then does nothing. The removal comes before the refresh so that the
             // sizes are measured after it.
             if (!self)
                 return;
             self->m_model.downloads().removeAll();
             self->m_model.refreshSizes();
         }},
        this);
}

// The general and storage pages are handed a reference to the model, so it must exist before them.
// Members are initialised in the order the class declares them, whatever the order written here:
// m_model has to stay declared ahead of the pages. The options are moved into it and must not be
// read afterwards.
SettingsView::SettingsView(ProfileModel::Options options, QWidget* parent)
    : QWidget(parent), m_model(new ProfileModel(std::move(options), this)), m_tabs(new QTabWidget(this)),
      m_general(new GeneralSettings(*m_model)), m_reader(new ReaderDefaults),
      m_storage(new StorageSettings(*m_model)) {
    setObjectName(u"settingsView"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);
    m_tabs->setFocusPolicy(Qt::NoFocus); // its tab bar is the stop
    // The order General, Reader, Storage is repeated by index in the symbols below and in the
    // heights of preferredHeight; a tab added or moved here must be changed in both.
    m_tabs->addTab(m_general, Icons::tinted(u"gearshape"_s, Palette::ink()), u"General"_s);
    m_tabs->addTab(m_reader, Icons::tinted(u"book"_s, Palette::ink()), u"Reader"_s);
    m_tabs->addTab(m_storage, Icons::tinted(u"internaldrive"_s, Palette::ink()), u"Storage"_s);
    // Switching tabs forwards straight to the class's own signal, telling its listeners to ask
    // preferredHeight again for the new page.
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsView::preferredHeightChanged);
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        // An icon is tinted with the ink colour of the moment it is made, so a change of
        // appearance needs new icons, not just a repaint.
        const QStringList symbols{u"gearshape"_s, u"book"_s, u"internaldrive"_s};
        for (int i = 0; i < symbols.size(); ++i)
            m_tabs->setTabIcon(i, Icons::tinted(symbols.at(i), Palette::ink()));
        update();
    });
    setFixedWidth(kWidth);
}

// The page's fixed height is a floor, not a limit: if it were 400 and the content needed 430, the
// answer would be 430, so larger fonts or longer texts are not cut off. Without a current tab the
// index -1 is raised to 0 and the content counts as 0, leaving the first page's height.
int SettingsView::preferredHeight() const {
    static constexpr int heights[] = {kGeneralHeight, kReaderHeight, kStorageHeight};
    const int index = std::clamp(m_tabs->currentIndex(), 0, 2);
    const QWidget* page = m_tabs->currentWidget();
    const int needed = page ? page->sizeHint().height() + m_tabs->tabBar()->sizeHint().height() + 12 : 0;
    return std::max(heights[index], needed);
}

void SettingsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
