#pragma once

#include "profile/privacy/model/PrivacyModel.h"

#include <QWidget>

class QLabel;

namespace ludora {

class LinkButton;
class PillButton;
class PreferenceRow;
class SectionCard;
class Spinner;
class SwitchButton;

// The privacy card (analytics consent, clearing local traces, the policy),
// the "Your data" card (export and account deletion) and the About footer.
// The profile places the three parts; standing alone, this page stacks them.
class PrivacyPage final : public QWidget {
    Q_OBJECT
public:
    explicit PrivacyPage(const PrivacyShell& shell, QWidget* parent = nullptr);

    PrivacyModel& model() const { return *m_model; }
    SectionCard* privacyCard() const { return m_privacyCard; }
    SectionCard* dataCard() const { return m_dataCard; }
    QWidget* aboutFooter() const { return m_footer; }

    PreferenceRow* consentRow() const { return m_consentRow; }
    SwitchButton* consentSwitch() const { return m_consent; }
    PillButton* clearHistoryButton() const { return m_clearHistory; }
    PillButton* exportButton() const { return m_export; }
    Spinner* exportSpinner() const { return m_exportSpinner; }
    PillButton* deleteButton() const { return m_delete; }
    QLabel* versionLabel() const { return m_version; }

Q_SIGNALS:
    // "Clear reading history on this computer…": the profile asks first.
    void clearHistoryRequested();
    // "Delete account…": the profile presents the deletion sheet.
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SectionCard* buildPrivacyCard();
    SectionCard* buildDataCard();
    QWidget* buildAboutFooter();
    void refresh();

    PrivacyModel* m_model;
    SectionCard* m_privacyCard;
    SectionCard* m_dataCard;
    QWidget* m_footer;
    PreferenceRow* m_consentRow = nullptr;
    SwitchButton* m_consent = nullptr;
    PillButton* m_clearHistory = nullptr;
    PillButton* m_clearSearches = nullptr;
    LinkButton* m_policy = nullptr;
    PillButton* m_export = nullptr;
    Spinner* m_exportSpinner = nullptr;
    PillButton* m_delete = nullptr;
    QLabel* m_version = nullptr;
};

} // namespace ludora
