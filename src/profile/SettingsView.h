/*
 * Declares the content of the settings window as one tabbed widget with a page per tab. The
 * general and storage pages work on a ProfileModel handed in by reference, while the reader page
 * is built without one. The container holds the model by pointer and gives it out by reference.
 * The getters return the inner controls themselves, so a change made through them acts on the live
 * page. The height signal carries no value, so a listener has to ask for the new height itself.
 */
#pragma once

#include "components/ConfirmSheet.h"
#include "profile/ProfileModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

// Pointers are all this header needs of these types, so forward declarations keep the Qt widget
// headers out of the files that include it.
class QButtonGroup;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ludora {

class PillButton;
class SwitchButton;
class TextLabel;

// Appearance, background alerts and the account.
class GeneralSettings final : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettings(ProfileModel& model, QWidget* parent = nullptr);

    QList<QRadioButton*> themeButtons() const { return m_themes; }
    SwitchButton* alertsSwitch() const { return m_alerts; }
    SwitchButton* commuteSwitch() const { return m_commute; }
    TextLabel* accountEmail() const { return m_email; }
    PillButton* accountButton() const { return m_account; }

private:
    void sync();
    void syncAccount();

    // A reference cannot be null or rebound, so the model has to outlive this page.
    ProfileModel& m_model;
    QButtonGroup* m_themeGroup;
    QList<QRadioButton*> m_themes;
    SwitchButton* m_alerts;
    SwitchButton* m_commute;
    TextLabel* m_email;
    PillButton* m_account;
};

// The defaults the reader starts from.
class ReaderDefaults final : public QWidget {
    Q_OBJECT
public:
    explicit ReaderDefaults(QWidget* parent = nullptr);

    QComboBox* readingMode() const { return m_mode; }
    SwitchButton* rightToLeft() const { return m_rtl; }
    QComboBox* fit() const { return m_fit; }
    SwitchButton* spreads() const { return m_spreads; }
    SwitchButton* crop() const { return m_crop; }
    SwitchButton* tapZones() const { return m_tapZones; }
    QComboBox* look() const { return m_look; }
    QSpinBox* speed() const { return m_speed; }
    TextLabel* speedLabel() const { return m_speedLabel; }
    SwitchButton* autoNext() const { return m_autoNext; }

private:
    void sync();

    QComboBox* m_mode;
    SwitchButton* m_rtl;
    QComboBox* m_fit;
    SwitchButton* m_spreads;
    SwitchButton* m_crop;
    SwitchButton* m_tapZones;
    QComboBox* m_look;
    QSpinBox* m_speed;
    TextLabel* m_speedLabel;
    SwitchButton* m_autoNext;
    // The callables take and return nothing, so steps for combo boxes, switches and the spin box
    // can share one list.
    QList<std::function<void()>> m_syncs;
};

// The picture cache and the downloaded issues.
class StorageSettings final : public QWidget {
    Q_OBJECT
public:
    explicit StorageSettings(ProfileModel& model, QWidget* parent = nullptr);

    TextLabel* cacheValue() const { return m_cache; }
    TextLabel* downloadsValue() const { return m_stored; }
    PillButton* clearButton() const { return m_clear; }
    PillButton* removeAllButton() const { return m_removeAll; }
    PillButton* showFolderButton() const { return m_showFolder; }
    ConfirmSheet* dialog() const { return m_dialog; }
    void askRemoveAll();

protected:
    // Qt sends a show event each time the page becomes visible, so this also runs on a return to
    // its tab, not just once after construction.
    void showEvent(QShowEvent* event) override;

private:
    void sync();

    ProfileModel& m_model;
    TextLabel* m_cache;
    TextLabel* m_stored;
    PillButton* m_clear;
    PillButton* m_removeAll;
    PillButton* m_showFolder;
    // The QPointer turns null when the sheet is destroyed, so dialog() can return null and its
    // callers have to check.
    QPointer<ConfirmSheet> m_dialog;
};

// The content of the settings window: the General, Reader and Storage tabs.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kGeneralHeight = 380;
    static constexpr int kReaderHeight = 470;
    static constexpr int kStorageHeight = 320;

    explicit SettingsView(ProfileModel::Options options, QWidget* parent = nullptr);

    ProfileModel& model() const { return *m_model; }
    QTabWidget* tabs() const { return m_tabs; }
    GeneralSettings* general() const { return m_general; }
    ReaderDefaults* reader() const { return m_reader; }
    StorageSettings* storage() const { return m_storage; }
    // The height the selected tab asks for, at least its own fixed height.
    int preferredHeight() const;

Q_SIGNALS:
    void preferredHeightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProfileModel* m_model;
    QTabWidget* m_tabs;
    GeneralSettings* m_general;
    ReaderDefaults* m_reader;
    StorageSettings* m_storage;
};

} // namespace ludora
