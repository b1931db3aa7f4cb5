/*
 * Builds the Profile page as one scrolling column and keeps its cards in step with ProfileModel.
 * Clicks go to the model, its shell or BoundSettings, and the results come back as change signals
 * that run the sync functions, which read the current state again and rewrite the widgets. The
 * constructor builds all the cards once, and arrange() then moves the same widgets between a
 * one-column and a two-column layout as the width changes. The build functions must run before
 * arrange() and the sync functions, because both use the widgets made there. Sign-out, removing
 * downloads and clearing the history go through confirm() first.
 */
#include "profile/ProfileView.h"

#include "components/ButtonStyles.h"
#include "components/ConfirmSheet.h"
#include "components/FlowLayout.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/PreferenceRow.h"
#include "components/SectionCard.h"
#include "components/SegmentedPicker.h"
#include "components/SwitchButton.h"
#include "components/TextLabel.h"
#include "profile/BoundSettings.h"
#include "profile/GoalsList.h"
#include "profile/ProfileShell.h"
#include "profile/StatsCard.h"
#include "profile/privacy/DeleteAccountSheet.h"
#include "profile/privacy/PrivacyPage.h"
#include "service/Downloads.h"
#include "service/PrefsWatch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The user's initial on an accent disc.
class InitialBadge final : public QWidget {
public:
    // The colours are looked up at each paint, so a theme change needs only a repaint here.
    explicit InitialBadge(QWidget* parent) : QWidget(parent) {
        setFixedSize(56, 56);
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }
    void setInitial(const QString& initial) {
        m_initial = initial;
        update();
    }
    QString initial() const { return m_initial; }

protected:
    // An empty initial would leave a bare disc; syncAccount() passes the model's initial, which is
    // "?" when there is no name.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accent());
        p.drawEllipse(QRectF(rect()));
        p.setFont(Palette::font(24, QFont::Bold));
        p.setPen(Palette::onAccent());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_initial);
    }

private:
    QString m_initial;
};

// Wraps a layout in a widget, because a card's content is added as a widget. The holder has no
// parent until the caller adds it to a card. The margins are cleared so that the content lines up
// with the card's other rows.
QWidget* boxed(QLayout* layout) {
    auto* holder = new QWidget;
    holder->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

} // namespace

// The order matters. The privacy page must exist before buildCards(), which takes two of its
// cards, and arrange() needs both card lists filled. The sync calls come last because they write
// to widgets made by the build functions, and the change signals alone would leave the first state
// blank.
ProfileView::ProfileView(ProfileModel::Options options, QWidget* parent)
    : QWidget(parent), m_model(new ProfileModel(std::move(options), this)) {
    setObjectName(u"profile"_s);
    QVBoxLayout* stack = buildPage();
    stack->addWidget(buildHeader());

    // An empty holder for the cards. arrange() replaces its layout, while the header above and the
    // footer below stay where they are.
    m_sections = new QWidget;
    stack->addWidget(m_sections);
    // The privacy page's own layout gives its parts up as they move here.
    m_privacy = new PrivacyPage(m_model->shell().privacyShell(m_model->api(), this), this);
    // The page itself is never laid out here, so as a visible child it would lie over the view. It
    // stays alive because its cards, its footer and its two request signals are still used.
    m_privacy->hide();
    stack->addSpacing(4);
    stack->addWidget(m_privacy->aboutFooter());
    stack->addStretch(1);
    connect(m_privacy, &PrivacyPage::clearHistoryRequested, this, &ProfileView::askClearLocalHistory);
    connect(m_privacy, &PrivacyPage::deleteRequested, this, &ProfileView::showDeleteAccount);

    buildCards();
    // The final width is not known yet, so the cards start in one column; the show and resize
    // events pick the real arrangement.
    arrange(false);

    followModel();
    syncAccount();
    syncStats();
    syncSettings();
    syncAlerts();
    syncStorage();
}

// One scroll over a column as wide as the page allows; returns the column's stack.
QVBoxLayout* ProfileView::buildPage() {
    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus); // its cards hold the stops
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, so with the horizontal bar off the content has to
    // wrap or shrink instead of running out of reach.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the page's controls are the stops
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Left unfilled, like the page below, so that the background drawn in paintEvent() shows
    // through.
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    // The column has the only stretch factor, so it takes the whole width up to the maximum that
    // arrange() sets. Width beyond that goes to the empty space after it, which keeps the column
    // at the leading edge.
    m_column = new QWidget(page);
    pageRow->addWidget(m_column, 1);
    pageRow->addStretch(0);
    m_scroll->setWidget(page);

    auto* stack = new QVBoxLayout(m_column);
    stack->setContentsMargins(28, 8, 28, 36);
    stack->setSpacing(16);
    return stack;
}

QWidget* ProfileView::buildHeader() {
    m_header = new PageTitle(u"Profile"_s);
    m_settings = new PillButton(u"Settings…"_s);
    m_settings->setSymbol(u"gearshape"_s);
    m_settings->setToolTip(u"Ludora Settings (Ctrl+,)"_s);
    connect(m_settings, &QAbstractButton::clicked, this, [this] { m_model->shell().openSettings(); });
    m_header->addTrailing(m_settings);
    return m_header;
}

// The cards of the two columns, in reading order: the account, the statistics,
// the goals and your data on the left; the preferences and privacy on the right.
void ProfileView::buildCards() {
    // Left column: the account, the statistics, the goals.
    m_left.append(buildAccountCard());
    // A card made here has no parent until arrange() puts it in a layout. It must therefore be in
    // m_left or m_right, or nothing would show it or delete it.
    m_stats = new StatsCard;
    m_left.append(m_stats);
    m_goalsCard =
        new SectionCard(u"Reading goals"_s,
                        u"A gentle daily reminder until you finish a series. Set one on a comic’s page."_s);
    // The list works on the same model as the page, so it has to be made after the model and
    // before followModel() connects the tab order fix.
    m_goals = new GoalsList(*m_model);
    m_goalsCard->addContent(m_goals);
    m_left.append(m_goalsCard);
    // Borrowed from the privacy page. It is in the list even when signed out; only its visibility
    // changes with the account.
    m_left.append(m_privacy->dataCard());
    // Right column: the preferences and privacy.
    m_right.append(buildAppearanceCard());
    m_right.append(buildReadingCard());
    m_right.append(buildAlertsCard());
    m_right.append(m_privacy->privacyCard());
}

// Connects the sources of change to the sync functions. Each connection has this view as its
// context, so none of them runs once the view is destroyed, even though the shell and the shared
// objects can live longer.
void ProfileView::followModel() {
    // After the list has rebuilt its rows (it connected first).
    connect(m_model, &ProfileModel::goalsChanged, this, &ProfileView::fixTabOrder);
    // The figures are computed with the account's Api, so they are read again together with the
    // name and the e-mail.
    connect(m_model, &ProfileModel::accountChanged, this, [this] {
        syncAccount();
        syncStats();
    });
    connect(m_model, &ProfileModel::alertsChanged, this, &ProfileView::syncAlerts);
    connect(m_model, &ProfileModel::sizesChanged, this, &ProfileView::syncStorage);
    connect(m_model, &ProfileModel::changed, this, &ProfileView::syncStats);
    // The bound switches are not matched against the key: a change to any setting refreshes them
    // all. Only the reading days also change the statistics.
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, [this](const QString& key) {
        if (key == "read_days"_L1)
            syncStats();
        syncSettings();
    });
    connect(&m_model->shell(), &ProfileShell::refreshRequested, this, &ProfileView::syncStats);
    // The signal also comes when another tab is selected, so the figures are computed only if the
    // Profile is the one now showing.
    connect(&m_model->shell(), &ProfileShell::tabChanged, this, [this] {
        if (m_model->shell().profileSelected())
            syncStats();
    });
    connect(&m_model->shell(), &ProfileShell::scrollTopRequested, this, [this] {
        if (m_model->shell().profileSelected())
            scrollToTop();
    });
    // syncSettings() recolours the account line, whose palette holds a fixed colour, and update()
    // repaints the page background.
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        syncSettings();
        update();
    });
}

ProfileView::~ProfileView() = default;

// The cast holds because buildAccountCard() always stores an InitialBadge in m_badge, a class
// known only inside this source file.
QString ProfileView::badgeText() const {
    return static_cast<InitialBadge*>(m_badge)->initial();
}

QWidget* ProfileView::buildAccountCard() {
    m_accountCard = new SectionCard;
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    m_badge = new InitialBadge(nullptr);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_name = new TextLabel(QString(), Palette::font(18, QFont::Bold), Palette::Role::ink);
    // The width hint is ignored, so a long name cannot force the card wider than the page; the
    // text gets what the badge and the button leave.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_line = new QLabel;
    // Shown literally: characters such as "<" in an e-mail address must not be read as markup.
    m_line->setTextFormat(Qt::PlainText);
    m_line->setWordWrap(true);
    m_line->setFont(Palette::font(13));
    // The e-mail can be selected and copied.
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_name);
    texts->addWidget(m_line);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    m_accountButton = new PillButton(QString());
    row->addWidget(m_accountButton, 0, Qt::AlignVCenter);
    // The account state is checked at the click, so one button serves both cases. Its label is set
    // separately in syncAccount(), and the two must agree.
    connect(m_accountButton, &QAbstractButton::clicked, this, [this] {
        if (m_model->signedIn())
            askSignOut();
        else
            m_model->shell().showSignIn();
    });
    m_accountCard->addContent(boxed(row));
    return m_accountCard;
}

// Ties a switch to a stored setting in both directions. A click writes the setting, and the
// function added to m_settingSyncs shows the stored value whenever syncSettings() runs. That
// function keeps a plain pointer to the button, so a bound row must not be deleted while the view
// is in use.
void ProfileView::bindSwitch(PreferenceRow* row, const char* key, bool fallback) {
    const BoundSettings::Switch setting{key, fallback};
    SwitchButton* button = row->switchButton();
    connect(button, &QAbstractButton::clicked, this, [setting](bool on) { BoundSettings::set(setting, on); });
    m_settingSyncs.append([button, setting] { button->showValue(BoundSettings::value(setting)); });
}

QWidget* ProfileView::buildAppearanceCard() {
    auto* card = new SectionCard(u"Appearance"_s);
    m_theme = new SegmentedPicker(BoundSettings::themeTitles());
    m_theme->setAccessibleName(u"Theme"_s);
    m_theme->setMaximumWidth(kPickerMaxWidth);
    // The picker reports only a position, so the titles and the values must be listed in the same
    // order.
    connect(m_theme, &SegmentedPicker::picked, this,
            [](int index) { BoundSettings::setTheme(BoundSettings::themeValues().value(index)); });
    // A stored theme that is not among the values gives -1 here, so no listed position is passed
    // to the picker.
    m_settingSyncs.append(
        [this] { m_theme->setCurrent(int(BoundSettings::themeValues().indexOf(BoundSettings::theme()))); });
    card->addContent(m_theme);
    return card;
}

QWidget* ProfileView::buildReadingCard() {
    auto* card = new SectionCard(
        u"Reading"_s,
        u"Reader preferences are saved on this computer. More options are in the reader’s settings."_s);
    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(12);
    auto* modeLabel = new TextLabel(u"Reading mode"_s, Palette::font(13), Palette::Role::ink);
    m_readingMode = new SegmentedPicker({u"Vertical scroll"_s, u"Pages"_s});
    m_readingMode->setAccessibleName(u"Reading mode"_s);
    m_readingMode->setMaximumWidth(kPickerMaxWidth);
    modeRow->addWidget(modeLabel, 0, Qt::AlignVCenter);
    modeRow->addWidget(m_readingMode, 1);
    // The position stands for the setting: 0 is vertical scroll and 1 is pages, which stores true.
    // Reordering the titles would need this test and the sync function below changed with it.
    connect(m_readingMode, &SegmentedPicker::picked, this,
            [](int index) { BoundSettings::set(BoundSettings::kPaged, index == 1); });
    m_settingSyncs.append(
        [this] { m_readingMode->setCurrent(BoundSettings::value(BoundSettings::kPaged) ? 1 : 0); });
    card->addContent(boxed(modeRow));

    m_keepOn = new PreferenceRow(u"Keep the display awake while reading"_s);
    bindSwitch(m_keepOn, BoundSettings::kKeepScreenOn.key, BoundSettings::kKeepScreenOn.fallback);
    m_tapZones = new PreferenceRow(u"Click the left or right edge to turn pages"_s);
    bindSwitch(m_tapZones, BoundSettings::kTapZones.key, BoundSettings::kTapZones.fallback);
    m_rtl = new PreferenceRow(u"Right-to-left pages (manga)"_s);
    bindSwitch(m_rtl, BoundSettings::kRightToLeft.key, BoundSettings::kRightToLeft.fallback);
    m_autoNext = new PreferenceRow(u"Open the next issue at the end"_s);
    bindSwitch(m_autoNext, BoundSettings::kAutoNext.key, BoundSettings::kAutoNext.fallback);
    for (PreferenceRow* row : {m_keepOn, m_tapZones, m_rtl, m_autoNext})
        card->addContent(row);
    return card;
}

QWidget* ProfileView::buildAlertsCard() {
    auto* card = new SectionCard(u"Alerts and downloads"_s);
    m_alerts = new PreferenceRow(u"New issue alerts"_s);
    connect(m_alerts->switchButton(), &QAbstractButton::clicked, this, [this](bool on) {
        m_model->setAlerts(on);
        // Until the desktop has answered, the switch shows what is stored.
        syncAlerts();
    });
    m_commute = new PreferenceRow(
        u"Commute packs"_s,
        u"On Wi-Fi or Ethernet, downloads the next 3 issues of the 3 comics you read most recently."_s);
    connect(m_commute->switchButton(), &QAbstractButton::clicked, this,
            [this](bool on) { m_model->setCommutePacks(on); });
    card->addContent(m_alerts);
    card->addContent(m_commute);
    card->addContent(makeDivider());
    m_summary = new TextLabel(QString(), Palette::font(13), Palette::Role::ink);
    m_summary->setMaxLines(0);
    card->addContent(m_summary);

    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 8);
    const PillButtonStyle compact{false, true};
    m_removeDownloads = new PillButton(u"Remove all downloads…"_s, compact);
    m_clearCache = new PillButton(u"Clear picture cache"_s, compact);
    m_openDownloads = new PillButton(u"Downloads"_s, compact);
    m_showFolder = new PillButton(u"Show in File Manager"_s, compact);
    for (PillButton* button : {m_removeDownloads, m_clearCache, m_openDownloads, m_showFolder})
        flow->addWidget(button);
    connect(m_removeDownloads, &QAbstractButton::clicked, this, &ProfileView::askRemoveDownloads);
    // The returned task is not awaited: the coroutine runs on by itself after the click. It never
    // throws, so no error is lost.
    connect(m_clearCache, &QAbstractButton::clicked, this, [this] { m_model->clearPictureCache(); });
    connect(m_openDownloads, &QAbstractButton::clicked, this,
            [this] { m_model->shell().openLibrary(u"downloads"_s); });
    // The folder is asked for at the click, not when the card is built.
    connect(m_showFolder, &QAbstractButton::clicked, this,
            [this] { m_model->shell().showFolder(m_model->downloads().directory()); });
    card->addContent(buttons);
    return card;
}

// Puts the cards in one or two columns without making them again, so their state and connections
// survive. It is called on every resize and returns at once unless the mode changes; m_arranged
// lets the very first call through even when m_wide already matches.
void ProfileView::arrange(bool wide) {
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    // Take the cards out of the old columns before the layout goes.
    for (QWidget* w : m_left + m_right)
        w->setParent(nullptr);
    // Only the wide arrangement leaves column widgets behind, empty by now. They are deleted later
    // because deleting a child at once would change the list this loop walks.
    for (QObject* child : m_sections->children()) {
        if (auto* column = qobject_cast<QWidget*>(child))
            column->deleteLater();
    }
    // A widget can hold only one layout, so the old one must go before a new one is set on
    // m_sections.
    delete m_sections->layout();
    if (wide) {
        auto* row = new QHBoxLayout(m_sections);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        // Both columns have stretch 1 and share the width equally. Top alignment and the stretch
        // at the end keep the cards of the shorter column at their natural height.
        for (const QList<QWidget*>* cards : {&m_left, &m_right}) {
            auto* column = new QWidget(m_sections);
            auto* stack = new QVBoxLayout(column);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(16);
            for (QWidget* card : *cards)
                stack->addWidget(card);
            stack->addStretch(1);
            row->addWidget(column, 1, Qt::AlignTop);
        }
        // In the wide mode the limit is on the whole column, header included; in the narrow mode
        // it is on the cards alone. Each branch lifts the limit that the other one set, or it
        // would still apply after a switch.
        m_sections->setMaximumWidth(QWIDGETSIZE_MAX);
        m_column->setMaximumWidth(kWideMaxWidth);
    } else {
        auto* stack = new QVBoxLayout(m_sections);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(16);
        for (QWidget* card : m_left + m_right)
            stack->addWidget(card);
        m_sections->setMaximumWidth(kNarrowMaxWidth);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Changing a widget's parent hides it, so the cards have to be shown again. This also shows
    // the data card, which is why its own visibility is set afterwards.
    for (QWidget* w : m_left + m_right)
        w->show();
    // "Your data" is there only for an account.
    m_privacy->dataCard()->setVisible(m_model->signedIn());
    // Moving the cards between parents can upset the focus chain, so it is linked again from the
    // start.
    fixTabOrder();
}

void ProfileView::fixTabOrder() {
    // Tab goes through the cards in reading order, left column then right,
    // also for goal rows made after the cards to their right.
    QWidget* previous = m_settings;
    for (QWidget* card : m_left + m_right + QList<QWidget*>{m_privacy->aboutFooter()}) {
        const auto focusable = card->findChildren<QWidget*>();
        for (QWidget* w : focusable) {
            // Tests the Tab bit alone: StrongFocus (11) contains TabFocus (1) and passes, while
            // ClickFocus (2) gives 0 and is skipped.
            if (w->focusPolicy() & Qt::TabFocus) {
                // Each call places one widget after the previous one, so the chain grows pair by
                // pair: settings to A, A to B, B to C. A card without focusable children leaves
                // the chain unbroken.
                setTabOrder(previous, w);
                previous = w;
            }
        }
    }
}

// A width of exactly kWideAbove is still narrow; two columns start one pixel above it.
void ProfileView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width() > kWideAbove);
}

// The model loads its sizes and goals only at the first show, but the figures depend on the
// current time, so they are computed again at every show.
void ProfileView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    arrange(width() > kWideAbove);
    m_model->shown();
    syncStats();
}

void ProfileView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

// Rewrites everything that depends on the account. A signed-in user whose name is blank after
// trimming appears as "Reader", and the e-mail stands both in the header and on the card.
void ProfileView::syncAccount() {
    const bool in = m_model->signedIn();
    m_header->setNote(in ? m_model->email() : u"Not signed in"_s);
    static_cast<InitialBadge*>(m_badge)->setInitial(m_model->initial());
    m_name->setText(in ? (m_model->name().isEmpty() ? u"Reader"_s : m_model->name()) : u"Welcome, reader"_s);
    m_line->setText(in ? m_model->email()
                       : u"Sign in to sync bookmarks, lists and progress with your phone and the website."_s);
    QPalette linePalette = m_line->palette();
    linePalette.setColor(QPalette::WindowText, Palette::ink2());
    m_line->setPalette(linePalette);
    m_accountButton->setText(in ? u"Sign out"_s : u"Sign in or create account"_s);
    m_accountButton->setStyle(PillButtonStyle{!in, false});
    m_privacy->dataCard()->setVisible(in);
    // An open deletion sheet has no account to act on after sign-out, so it is closed. While it is
    // busy it stays, so a deletion in progress keeps its sheet.
    if (!in && m_deleteSheet && !m_deleteSheet->model().busy())
        m_deleteSheet->close();
    m_alerts->setHelp(
        in ? u"Checks about every 12 hours for new issues in your bookmarks and Reading / Want to read "
             u"lists, and shows a desktop notification. Runs while Ludora is open (also with the "
             u"window closed). Uses no third-party push service."_s
           : u"Sign in to get alerts for comics you follow."_s);
    syncAlerts();
}

// Uses the model's clock rather than the system's, so a clock given in the options also decides
// which day the figures are for.
void ProfileView::syncStats() {
    m_stats->setFigures(ReadingStats::figures(m_model->now(), m_model->api()));
}

// Runs the functions collected while the cards were built. The alert and commute switches are not
// among them, since they go through the model, and are refreshed separately.
void ProfileView::syncSettings() {
    for (const auto& sync : m_settingSyncs)
        sync();
    syncAlerts();
    // The e-mail line's colour follows the appearance.
    QPalette linePalette = m_line->palette();
    linePalette.setColor(QPalette::WindowText, Palette::ink2());
    m_line->setPalette(linePalette);
}

// Shows what the model reports, not what was last clicked, so an alert switch that was refused
// falls back. Signing out disables only the alerts; commute packs can still be switched.
void ProfileView::syncAlerts() {
    const bool in = m_model->signedIn();
    m_alerts->switchButton()->showValue(m_model->alertsIsOn());
    m_alerts->switchButton()->setEnabled(in);
    m_alerts->setDimmed(!in);
    m_commute->switchButton()->showValue(m_model->commutePacks());
}

// Before the first measurement all sizes are 0, so the remove button starts disabled and is
// enabled once at least one download is counted.
void ProfileView::syncStorage() {
    const StorageSizes& sizes = m_model->sizes();
    m_summary->setText(storageSummary(sizes));
    m_removeDownloads->setEnabled(sizes.downloadCount > 0);
}

// Starts from the current position, so the page glides up from wherever it is. The animation
// deletes itself when it ends; the view is its parent in case the view goes first.
void ProfileView::scrollToTop() {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(bar->minimum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Shows one question at a time: a new one closes the one before it. Callers may capture the view
// directly in `run`, because it is called only after the check that the view still exists.
void ProfileView::confirm(const QString& title, const QString& message, const QString& button,
                          std::function<void()> run) {
    if (m_dialog)
        m_dialog->close();
    // The sheet may outlive the page; the action runs only while it lives.
    m_dialog = ConfirmSheet::present({title, message, button,
                                      [self = QPointer<ProfileView>(this), run = std::move(run)] {
                                          if (self)
                                              run();
                                      }},
                                     this);
}

// A second request brings the open sheet forward instead of starting another, so whatever was
// entered or is running in it is kept.
void ProfileView::showDeleteAccount() {
    if (m_deleteSheet) {
        m_deleteSheet->raise();
        return;
    }
    m_deleteSheet = DeleteAccountSheet::present(m_model->shell().privacyShell(m_model->api(), this), this);
}

DeleteAccountSheet* ProfileView::deleteSheet() const {
    return m_deleteSheet;
}

// signOut() is called with its default, so a service that could not be told is named in an error
// toast. The card changes only when the model reports the account change.
void ProfileView::askSignOut() {
    confirm(u"Sign out?"_s,
            u"Your reading progress on this computer is kept. Bookmarks stay in your account."_s,
            u"Sign out"_s, [this] { m_model->signOut(); });
}

// Nothing is updated here after the removal; the summary and the button follow when the model
// sends sizesChanged.
void ProfileView::askRemoveDownloads() {
    confirm(u"Remove all downloads?"_s,
            u"Deletes downloaded pages from this computer. Reading progress is kept."_s, u"Remove"_s,
            [this] { m_model->removeAllDownloads(); });
}

// Reached from the privacy page's request signal, so the question is asked here and the clearing
// itself is left to the model.
void ProfileView::askClearLocalHistory() {
    confirm(
        u"Clear reading history on this computer?"_s,
        u"Removes positions and “read” markers saved on this computer. Your account history is not changed."_s,
        u"Clear"_s, [this] { m_model->clearLocalHistory(); });
}

} // namespace ludora
