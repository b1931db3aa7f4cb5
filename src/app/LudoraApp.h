#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace ludora {

class AppState;
class LauncherBadge;
class MainWindow;
class SettingsWindow;
class SingleInstance;

// The running program: the theme, the main and settings windows, links
// handed over by later launches, the launcher badge and where a click on one
// of our notifications leads.
class LudoraApp final : public QObject {
    Q_OBJECT
public:
    // `instance` may be null (no session bus): then nothing is handed over.
    LudoraApp(AppState& state, SingleInstance* instance, QObject* parent = nullptr);
    ~LudoraApp() override;

    // Shows the main window and opens the links the program was started with.
    void start(const QStringList& links);

    MainWindow* mainWindow() const;
    SettingsWindow* settingsWindow() const;

    // A later launch without links (or the desktop) asks for the window,
    // with the activation token it was started with.
    void reopen(const QString& activationToken = {});
    void openLinks(const QStringList& links);
    void openSettings();
    // A click on one of our notifications: "updates" opens the new issues,
    // anything else Home. The reader, when open, stays.
    void openFromNotification(const QString& open, const QString& activationToken = {});

private:
    AppState& m_state;
    QPointer<MainWindow> m_main;
    QPointer<SettingsWindow> m_settings;
    std::unique_ptr<LauncherBadge> m_badge;
};

// Where a notification click leads, on the state alone.
void routeNotificationClick(AppState& state, const QString& open);

} // namespace ludora
