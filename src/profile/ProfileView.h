#pragma once

#include "components/ConfirmSheet.h"
#include "profile/ProfileModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ludora {

class DeleteAccountSheet;
class GoalsList;
class PageTitle;
class PillButton;
class PreferenceRow;
class PrivacyPage;
class SectionCard;
class SegmentedPicker;
class StatsCard;
class TextLabel;

// The root screen of the Profile tab: one scrolling page with the account
// card, the reading statistics and goals on the left, the appearance,
// reading and alert preferences with the storage controls on the right
// (one column up to 1100 wide, two above); privacy, the data export and the
// About footer at the end.
class ProfileView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideAbove = 1100;
    static constexpr int kNarrowMaxWidth = 820;
    static constexpr int kWideMaxWidth = 1560;
    static constexpr int kPickerMaxWidth = 420;

    explicit ProfileView(ProfileModel::Options options, QWidget* parent = nullptr);
    ~ProfileView() override;

    ProfileModel& model() const { return *m_model; }
    bool isWide() const { return m_wide; }

    // The confirmations of this computer's data.
    void askSignOut();
    void askRemoveDownloads();
    void askClearLocalHistory();
    // The dialog open now, if any.
    ConfirmSheet* dialog() const { return m_dialog; }
    // The account deletion sheet, while it is open.
    void showDeleteAccount();
    DeleteAccountSheet* deleteSheet() const;

    // The parts, for tests.
    QScrollArea* scrollArea() const { return m_scroll; }
    PageTitle* header() const { return m_header; }
    PillButton* settingsButton() const { return m_settings; }
    SectionCard* accountCard() const { return m_accountCard; }
    QString badgeText() const;
    TextLabel* nameLabel() const { return m_name; }
    QLabel* accountLine() const { return m_line; }
    PillButton* accountButton() const { return m_accountButton; }
    StatsCard* statsCard() const { return m_stats; }
    GoalsList* goalsList() const { return m_goals; }
    SegmentedPicker* themePicker() const { return m_theme; }
    SegmentedPicker* readingModePicker() const { return m_readingMode; }
    PreferenceRow* keepScreenOnRow() const { return m_keepOn; }
    PreferenceRow* tapZonesRow() const { return m_tapZones; }
    PreferenceRow* rightToLeftRow() const { return m_rtl; }
    PreferenceRow* autoNextRow() const { return m_autoNext; }
    PreferenceRow* alertsRow() const { return m_alerts; }
    PreferenceRow* commuteRow() const { return m_commute; }
    TextLabel* storageSummaryLabel() const { return m_summary; }
    PillButton* removeDownloadsButton() const { return m_removeDownloads; }
    PillButton* clearCacheButton() const { return m_clearCache; }
    PillButton* downloadsButton() const { return m_openDownloads; }
    PillButton* showFolderButton() const { return m_showFolder; }
    // The privacy and "Your data" cards and the About footer.
    PrivacyPage& privacy() const { return *m_privacy; }
    // The cards of each column, top to bottom.
    QList<QWidget*> leftColumn() const { return m_left; }
    QList<QWidget*> rightColumn() const { return m_right; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* buildPage();
    QWidget* buildHeader();
    void buildCards();
    void followModel();
    QWidget* buildAccountCard();
    QWidget* buildAppearanceCard();
    QWidget* buildReadingCard();
    QWidget* buildAlertsCard();
    void bindSwitch(PreferenceRow* row, const char* key, bool fallback);
    void arrange(bool wide);
    void fixTabOrder();
    void syncAccount();
    void syncStats();
    void syncSettings();
    void syncAlerts();
    void syncStorage();
    void scrollToTop();
    void confirm(const QString& title, const QString& message, const QString& button,
                 std::function<void()> run);

    ProfileModel* m_model;
    bool m_wide = false;
    bool m_arranged = false;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_sections = nullptr;
    PageTitle* m_header = nullptr;
    PillButton* m_settings = nullptr;
    SectionCard* m_accountCard = nullptr;
    QWidget* m_badge = nullptr;
    TextLabel* m_name = nullptr;
    QLabel* m_line = nullptr;
    PillButton* m_accountButton = nullptr;
    StatsCard* m_stats = nullptr;
    SectionCard* m_goalsCard = nullptr;
    GoalsList* m_goals = nullptr;
    SegmentedPicker* m_theme = nullptr;
    SegmentedPicker* m_readingMode = nullptr;
    PreferenceRow* m_keepOn = nullptr;
    PreferenceRow* m_tapZones = nullptr;
    PreferenceRow* m_rtl = nullptr;
    PreferenceRow* m_autoNext = nullptr;
    PreferenceRow* m_alerts = nullptr;
    PreferenceRow* m_commute = nullptr;
    TextLabel* m_summary = nullptr;
    PillButton* m_removeDownloads = nullptr;
    PillButton* m_clearCache = nullptr;
    PillButton* m_openDownloads = nullptr;
    PillButton* m_showFolder = nullptr;
    PrivacyPage* m_privacy = nullptr;
    QPointer<DeleteAccountSheet> m_deleteSheet;
    QList<QWidget*> m_left;
    QList<QWidget*> m_right;
    QList<std::function<void()>> m_settingSyncs;
    QPointer<ConfirmSheet> m_dialog;
};

} // namespace ludora
