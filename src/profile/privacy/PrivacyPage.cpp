/*
 * Shows the privacy choices, the export and deletion of the user's data, and a footer with links
 * and the version. Three builder methods create the controls, after which the constructor wires
 * them to a PrivacyModel. The model's changes and a change of user both lead to refresh, which
 * sets the controls from the current state. Clearing the history and deleting the account are
 * passed on as signals, so whoever owns the page handles them; the other actions go to the model.
 */
#include "profile/privacy/PrivacyPage.h"

#include "comments/CommentWidgets.h"
#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/FlowLayout.h"
#include "components/Palette.h"
#include "components/PreferenceRow.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/SwitchButton.h"
#include "service/Api.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Makes a button that opens an address through the desktop's handler and shows that address as its
// tool tip. The address is captured by value, so it stays valid after the caller's string is gone.
LinkButton* link(const QString& title, const QString& symbol, const QString& address, QWidget* parent) {
    auto* button = new LinkButton(title, Palette::font(13, QFont::DemiBold), Palette::accent(), parent);
    button->setSymbol(symbol);
    button->setAccessibleName(title);
    setPlainToolTip(button, address);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [address] { QDesktopServices::openUrl(QUrl(address)); });
    return button;
}

} // namespace

PrivacyPage::PrivacyPage(const PrivacyShell& shell, QWidget* parent)
    : QWidget(parent), m_model(new PrivacyModel(shell, this)), m_privacyCard(new SectionCard(u"Privacy"_s)),
      m_dataCard(new SectionCard(u"Your data"_s,
                                 u"Download a copy of your account, library, history, comments "
                                 u"and saved pages, or delete your account."_s)),
      m_footer(new QWidget) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 8, 28, 36);
    column->setSpacing(16);

    // The builders must run before the connections below, because they create the buttons and the
    // switch that get connected.
    column->addWidget(buildPrivacyCard());
    column->addWidget(buildDataCard());
    column->addWidget(buildAboutFooter());
    column->addStretch(1);

    // Qt emits clicked for a click and not for a programmatic setChecked, so setting the switch
    // from code does not send a request. The argument still holds the user's choice after the
    // switch has been put back.
    connect(m_consent, &QAbstractButton::clicked, this, [this](bool on) {
        // The switch shows the service's answer, not the click.
        m_consent->showValue(m_model->consentIsOn());
        m_model->setConsent(on);
    });
    connect(m_clearHistory, &QAbstractButton::clicked, this, &PrivacyPage::clearHistoryRequested);
    connect(m_clearSearches, &QAbstractButton::clicked, m_model, &PrivacyModel::clearRecentSearches);
    connect(m_export, &QAbstractButton::clicked, m_model, &PrivacyModel::startExport);
    connect(m_delete, &QAbstractButton::clicked, this, &PrivacyPage::deleteRequested);
    connect(m_model, &PrivacyModel::changed, this, &PrivacyPage::refresh);
    // Signing in or out decides whether the data card is shown, and that is the client's news, not
    // the model's.
    connect(&m_model->shell().client(), &Api::userChanged, this, &PrivacyPage::refresh);
    refresh();
}

// Privacy: analytics consent, clearing history and searches, the policy.
SectionCard* PrivacyPage::buildPrivacyCard() {
    m_consentRow = new PreferenceRow(u"Share optional usage analytics"_s,
                                     u"Optional. Reading and account features work without it. Pages "
                                     u"you’ve viewed stay in this app’s private cache."_s,
                                     m_privacyCard);
    m_consent = m_consentRow->switchButton();
    m_privacyCard->addContent(m_consentRow);

    auto* buttons = new QWidget(m_privacyCard);
    // A flow layout can move the second button to a new line when the page is too narrow for both.
    auto* flow = new FlowLayout(buttons, 8);
    m_clearHistory =
        new PillButton(u"Clear reading history on this computer…"_s, PillButtonStyle{false, true}, buttons);
    m_clearSearches = new PillButton(u"Clear recent searches"_s, PillButtonStyle{false, true}, buttons);
    flow->addWidget(m_clearHistory);
    flow->addWidget(m_clearSearches);
    m_privacyCard->addContent(buttons);
    // An empty address leaves the link out altogether instead of showing one that leads nowhere.
    if (const QString address = m_model->pageAddress(u"privacy.php"_s); !address.isEmpty()) {
        m_policy = link(u"Privacy and analytics policy"_s, u"hand.raised"_s, address, m_privacyCard);
        m_privacyCard->addContent(m_policy);
    }
    return m_privacyCard;
}

// Your data: the export and the account's deletion.
SectionCard* PrivacyPage::buildDataCard() {
    auto* data = new QWidget(m_dataCard);
    auto* dataRow = new QHBoxLayout(data);
    dataRow->setContentsMargins(0, 0, 0, 0);
    dataRow->setSpacing(8);
    m_export = new PillButton(u"Download my data…"_s, PillButtonStyle{false, false}, data);
    m_export->setSymbol(u"square.and.arrow.down"_s);
    // While exporting the button keeps its place and shows a spinner.
    m_exportSpinner = new Spinner(14, m_export);
    m_exportSpinner->resize(m_exportSpinner->sizeHint());
    // Without an explicit hide, Qt would show the spinner together with the button.
    m_exportSpinner->hide();
    m_delete = new PillButton(u"Delete account…"_s, PillButtonStyle{false, false, false, true}, data);
    m_delete->setAccessibleName(u"Delete account…"_s);
    dataRow->addWidget(m_export);
    dataRow->addWidget(m_delete);
    dataRow->addStretch(1);
    m_dataCard->addContent(data);
    return m_dataCard;
}

// About: the other apps, the website and the version line.
QWidget* PrivacyPage::buildAboutFooter() {
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 4, 0, 0);
    footer->setSpacing(8);
    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    if (const QString apps = m_model->pageAddress(u"apps.php"_s); !apps.isEmpty())
        links->addWidget(
            link(u"Get the apps for Android, iPhone and Windows"_s, u"apps.iphone"_s, apps, m_footer));
    if (const QString site = m_model->siteAddress(); !site.isEmpty())
        links->addWidget(link(u"Ludora website"_s, u"globe"_s, site, m_footer));
    links->addStretch(1);
    footer->addLayout(links);
    // The version and host can be selected and copied (for a bug report).
    m_version = new QLabel(m_model->versionLine(), m_footer);
    // Plain text keeps Qt from reading anything in the line as markup, so it is shown and copied
    // exactly as it is.
    m_version->setTextFormat(Qt::PlainText);
    m_version->setFont(Palette::font(12));
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_version->setWordWrap(true);
    footer->addWidget(m_version);
    // The palette holds a copy of the colour, not a link to it, so this runs once now and again at
    // every change of appearance. Using the label as context ends the connection with the label.
    const auto tintVersion = [this] {
        QPalette palette = m_version->palette();
        palette.setColor(QPalette::WindowText, Palette::ink3());
        m_version->setPalette(palette);
    };
    tintVersion();
    connect(&Appearance::instance(), &Appearance::changed, m_version, tintVersion);
    return m_footer;
}

// Can run at any time and any number of times. The simple properties are set outright, while the
// export button changes only when exporting starts or ends.
void PrivacyPage::refresh() {
    const PrivacyModel& m = *m_model;
    m_consentRow->setVisible(m.analyticsShown());
    m_consent->showValue(m.consentIsOn());
    m_consent->setEnabled(!m.consentBusy());
    m_consentRow->setDimmed(m.consentBusy());
    const bool exporting = m.exporting();
    // isHidden tells whether the spinner itself was hidden; isVisible would also be false while
    // the page is not on screen, and the start would then be handled twice.
    if (exporting && m_exportSpinner->isHidden()) {
        // The size is frozen before the text and symbol go, or the emptied button would shrink. A
        // button that has no size yet uses its hint.
        m_export->setFixedSize(m_export->size().isEmpty() ? m_export->sizeHint() : m_export->size());
        m_export->setText(QString());
        m_export->setSymbol(QString());
        // Centres the spinner by hand: in a button 160 wide, a spinner 14 wide sits at x = (160 -
        // 14) / 2 = 73.
        m_exportSpinner->move((m_export->width() - m_exportSpinner->width()) / 2,
                              (m_export->height() - m_exportSpinner->height()) / 2);
        m_exportSpinner->show();
    } else if (!exporting && !m_exportSpinner->isHidden()) {
        m_exportSpinner->hide();
        m_export->setText(u"Download my data…"_s);
        m_export->setSymbol(u"square.and.arrow.down"_s);
        // setFixedSize set both the minimum and the maximum, so both have to be released before
        // the layout can size the button again. QWIDGETSIZE_MAX is Qt's value for no limit.
        m_export->setMinimumSize(0, 0);
        m_export->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    m_export->setEnabled(!exporting);
    // The button has no visible text during an export, so the accessible name says what is
    // happening.
    m_export->setAccessibleName(exporting ? u"Preparing your data"_s : u"Download my data…"_s);
    // Export and deletion need an account, so the card disappears when no user is signed in.
    m_dataCard->setVisible(m.shell().client().user().has_value());
}

// Fills the whole page with the theme's background, read at each repaint.
void PrivacyPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
