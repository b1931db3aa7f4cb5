#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace ludora {

class AppState;
class Downloads;
class LauncherBadge;
class MainWindow;
class Notifier;
class SettingsWindow;
class SingleInstance;

// The running program: the theme, the main and settings windows, links
// handed over by later launches, the launcher badge, where a click on one of
// our notifications leads, and whether the program goes on once the main
// window is closed.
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

    // What "open" holds in the notice that the program goes on without its
    // window; a click on it brings the window back as it was.
    static constexpr auto kStillRunningOpen = "window";

    // Seams for tests: how the program ends (else QCoreApplication::quit),
    // where notices go (else the background checks' notifier) and whose
    // downloads keep it running (else Downloads::shared()).
    void setQuitHandler(std::function<void()> quit);
    void setNotifier(Notifier* notifier);
    void setDownloads(Downloads* downloads);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // With the main window closed, the program goes on only while it has
    // work: another window of ours, a queued or running download, or a
    // background job that is wanted.
    bool hasWork() const;
    // The ways out of comic cards, menus and the comment screens, over the
    // state.
    void wireScreens();
    void buildMainWindow();
    // The launcher badge, the settings opener and a later launch's requests.
    void wireDesktop(SingleInstance* instance);
    void mainWindowClosed();
    void quitUnlessBusy();
    void setLingering(bool lingering);
    void tellStillRunning();

    AppState& m_state;
    QPointer<MainWindow> m_main;
    QPointer<SettingsWindow> m_settings;
    std::unique_ptr<LauncherBadge> m_badge;
    std::function<void()> m_quit;
    QPointer<Notifier> m_notifier;
    QPointer<Downloads> m_downloads;
    QMetaObject::Connection m_downloadsWatch;
    bool m_lingering = false; // the main window is closed and the program goes on
    bool m_toldStillRunning = false;
};

// Where a notification click leads, on the state alone.
void routeNotificationClick(AppState& state, const QString& open);

} // namespace ludora
