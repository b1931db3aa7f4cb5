/*
 * Wires the application state to the windows and to the process-wide hooks that cards, menus,
 * downloads and the launcher badge go through. The constructor builds the main window and installs
 * the hooks, start() shows the window and sets the background checks going, and the destructor
 * takes the hooks back. Links, later launches and notification clicks all end in the main window
 * or the state. The state is held by reference, so it has to outlive this object.
 */
#include "app/LudoraApp.h"

#include "app/AppCommands.h"
#include "app/AppIdentity.h"
#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/SettingsWindow.h"
#include "app/Sidebar.h"
#include "app/UpdateChecks.h"
#include "app/WindowActions.h"
#include "app/WindowActivation.h"
#include "components/ComicActions.h"
#include "components/Palette.h"
#include "platform/LauncherBadge.h"
#include "platform/Notifier.h"
#include "platform/SingleInstance.h"
#include "service/Downloads.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ludora {

void routeNotificationClick(AppState& state, const QString& open) {
    if (open == "updates"_L1)
        state.openLibrary(u"updates"_s);
    else
        state.selectTab(Tab::home);
}

// The hooks set here capture the state, the badge or this object, so each one needs its
// counterpart in the destructor.
LudoraApp::LudoraApp(AppState& state, SingleInstance* instance, QObject* parent)
    : QObject(parent), m_state(state),
      m_badge(std::make_unique<LauncherBadge>(QDBusConnection::sessionBus(),
                                              QString::fromLatin1(kApplicationId))) {
    applyAppearance(AppCommands::storedTheme());
    // What comic cards, rows and menus do outside themselves.
    ComicActions& actions = ComicActions::shared();
    // The reader is closed before the comic's page is pushed, unlike a notification click, which
    // leaves it open.
    actions.open = [&state](const Comic& comic) {
        state.closeReaderIfOpen();
        state.push(Route::comic(comic));
    };
    actions.openReader = [&state](qint64 chapter, qint64 page, qint64 bubble) {
        state.openReader(chapter, page, bubble);
    };
    actions.needsSignIn = [&state](const QString& message) { return state.needsSignIn(message); };
    actions.showToast = [&state](const QString& text, bool isError) { state.showToast(text, isError); };
    m_main = new MainWindow(state);
    // Closing only hides the window, so reopen() can show the same one again.
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    registerMainWindow(m_main);
    // The Downloads row spins while an issue is being fetched.
    Downloads& downloads = Downloads::shared();
    Sidebar* sidebar = m_main->rootView()->sidebar();
    auto busy = [sidebar, &downloads] { sidebar->setDownloadsBusy(!downloads.active().isEmpty()); };
    // With the sidebar as context, the connection ends when the sidebar is deleted, and the
    // captured pointer is not used after that.
    connect(&downloads, &Downloads::activeChanged, sidebar, busy);
    // The signal reports later changes only, so the row's first state is set by hand.
    busy();
    LauncherBadge* badge = m_badge.get();
    setDockBadgeHandler([badge](qint64 count) { badge->setCount(count); });
    setSettingsWindowOpener([this] { openSettings(); });
    if (instance) {
        connect(instance, &SingleInstance::activateRequested, this, &LudoraApp::reopen);
        connect(instance, &SingleInstance::openRequested, this,
                [this](const QStringList& links, const QString& activationToken) {
                    // The window is presented first, while the token is at hand, and the links
                    // then open in a window that is already up.
                    reopen(activationToken);
                    openLinks(links);
                });
    }
}

LudoraApp::~LudoraApp() {
    // The hooks are emptied before the windows go and before the badge is destroyed with the
    // members, so a late call cannot reach a dead object. Deleting through a QPointer is harmless
    // if the window is already gone.
    ComicActions::shared() = ComicActions{};
    setDockBadgeHandler(nullptr);
    setSettingsWindowOpener(nullptr);
    delete m_settings;
    delete m_main;
}

MainWindow* LudoraApp::mainWindow() const {
    return m_main;
}

SettingsWindow* LudoraApp::settingsWindow() const {
    return m_settings;
}

void LudoraApp::start(const QStringList& links) {
    m_main->show();
    openLinks(links);
    // The twice-a-day check, once launching is done; a click on one of its
    // notifications comes back here.
    QTimer::singleShot(0, this, [this] {
        // Runs once the event loop takes over. The click handler is connected before the checks
        // are scheduled, and the unique connection keeps a second start() from opening a
        // notification twice.
        UpdateChecks& checks = UpdateChecks::shared();
        if (Notifier* notifier = checks.notifier())
            connect(notifier, &Notifier::activated, this, &LudoraApp::openFromNotification,
                    Qt::UniqueConnection);
        checks.reschedule();
    });
}

void LudoraApp::reopen(const QString& activationToken) {
    bool anyVisible = false;
    const auto windows = QApplication::topLevelWidgets();
    // Only plain windows count: dialogs, popups and tool tips have another window type and would
    // not give the user a window to return to.
    for (QWidget* window : windows)
        anyVisible |= window->isVisible() && window->windowType() == Qt::Window;
    // The qualified name picks the free function, which the member of the same name would
    // otherwise hide. With no window visible, the main window is brought back.
    QWidget* target = anyVisible ? ludora::mainWindow() : m_main.data();
    presentWindow(target, activationToken);
}

void LudoraApp::openLinks(const QStringList& links) {
    for (const QString& link : links)
        m_main->rootView()->openLink(link);
}

void LudoraApp::openSettings() {
    // Closing the settings window only hides it, so the same one is presented again; a new one is
    // made when the pointer is null.
    if (!m_settings)
        m_settings = new SettingsWindow(m_state);
    m_settings->present();
}

void LudoraApp::openFromNotification(const QString& open, const QString& activationToken) {
    presentWindow(m_main, activationToken);
    routeNotificationClick(m_state, open);
}

} // namespace ludora
