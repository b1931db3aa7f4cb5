/*
 * Joins the program's parts at startup, keeps it alive in the background and takes it apart at the
 * end. The constructor fills process-wide hooks with callbacks into the app state and this object,
 * and the destructor empties them. Closing the main window quits at once or, while hasWork holds,
 * leaves the program lingering. From then on a hidden window or a change in the downloads leads to
 * quitUnlessBusy, which quits when no work is left.
 */
#include "app/startup/LudoraApp.h"

#include "app/desktop/UpdateChecks.h"
#include "app/desktop/WindowActions.h"
#include "app/desktop/WindowActivation.h"
#include "app/navigation/AppState.h"
#include "app/shells/CommentsBinding.h"
#include "app/startup/AppIdentity.h"
#include "app/window/AppCommands.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"
#include "app/window/SettingsWindow.h"
#include "app/window/Sidebar.h"
#include "components/AccessibleToolTips.h"
#include "components/ComicActions.h"
#include "components/ComicGrid.h"
#include "components/Palette.h"
#include "platform/LauncherBadge.h"
#include "platform/Notifier.h"
#include "platform/SingleInstance.h"
#include "profile/privacy/model/PrivacyModel.h"
#include "service/Downloads.h"
#include "service/HistoryStore.h"
#include "service/PrefsWatch.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ludora {

// Any key but "updates" leads to Home, an empty or unknown one included.
void routeNotificationClick(AppState& state, const QString& open) {
    if (open == "updates"_L1)
        state.openLibrary(u"updates"_s);
    else
        state.selectTab(Tab::home);
}

LudoraApp::LudoraApp(AppState& state, SingleInstance* instance, QObject* parent)
    : QObject(parent), m_state(state),
      m_badge(std::make_unique<LauncherBadge>(QDBusConnection::sessionBus(),
                                              QString::fromLatin1(kApplicationId))) {
    // Comes before the main window is built, so that window starts in the stored theme.
    applyAppearance(AppCommands::storedTheme());
    // A data export killed before its rename left its copy beside the file.
    PrivacyModel::removeExportLeftovers();
    installPlainToolTipDescriptions();
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, [](const QString& key) {
        if (key == "theme"_L1)
            AppCommands::followStoredTheme();
    });
    // The shared hooks are filled before the window exists, so no widget in it finds them empty.
    wireScreens();
    buildMainWindow();
    wireDesktop(instance);
}

void LudoraApp::wireScreens() {
    AppState& state = m_state;
    // What comic cards, rows and menus do outside themselves.
    ComicActions& actions = ComicActions::shared();
    actions.open = [&state](const Comic& comic) {
        // An open reader covers the section's stack, so it is closed before the page is pushed.
        state.closeReaderIfOpen();
        state.push(Route::comic(comic));
    };
    actions.openReader = [&state](qint64 chapter, qint64 page, qint64 bubble) {
        state.openReader(chapter, page, bubble);
    };
    actions.needsSignIn = [&state](const QString& message) { return state.needsSignIn(message); };
    actions.showToast = [&state](const QString& text, bool isError) { state.showToast(text, isError); };
    CommentsShell::shared() = commentsShell(state);
    connect(&state, &AppState::scrollTopTickChanged, this, [] { ScrollTopTick::shared().bump(); });
    // The history an older version kept in the settings arrives after the
    // window is up: the screens that show it read it again.
    connect(&HistoryStore::shared(), &HistoryStore::movedIn, &state, &AppState::bumpRefreshTick);
}

void LudoraApp::buildMainWindow() {
    m_main = new MainWindow(m_state);
    // Closing only hides the window: reopen can present the same one later, and the destructor
    // deletes it.
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    registerMainWindow(m_main);
    connect(m_main, &MainWindow::closed, this, &LudoraApp::mainWindowClosed);
    // The default, which setQuitHandler replaces; both ways of ending the program in this class go
    // through it.
    m_quit = [] { QCoreApplication::quit(); };
    setDownloads(&Downloads::shared());
    // The Downloads row spins while an issue is being fetched.
    Downloads& downloads = Downloads::shared();
    Sidebar* sidebar = m_main->rootView()->sidebar();
    auto busy = [sidebar, &downloads] { sidebar->setDownloadsBusy(!downloads.active().isEmpty()); };
    connect(&downloads, &Downloads::activeChanged, sidebar, busy);
    // The signal reports later changes only, so the present state is set once by hand.
    busy();
}

void LudoraApp::wireDesktop(SingleInstance* instance) {
    LauncherBadge* badge = m_badge.get();
    // The handler holds a plain pointer to the badge; the destructor clears it before m_badge is
    // freed.
    setDockBadgeHandler([badge](qint64 count) { badge->setCount(count); });
    setSettingsWindowOpener([this] { openSettings(); });
    // Without an instance object, requests from further launches are not followed.
    if (instance) {
        connect(instance, &SingleInstance::activateRequested, this, &LudoraApp::reopen);
        connect(instance, &SingleInstance::openRequested, this,
                [this](const QStringList& links, const QString& activationToken) {
                    reopen(activationToken);
                    openLinks(links);
                });
    }
}

LudoraApp::~LudoraApp() {
    // Takes the event filter off first, so deleting the windows below cannot start another quit
    // check.
    setLingering(false);
    // The shared hooks outlive this object and would otherwise keep references to the state.
    ComicActions::shared() = ComicActions{};
    CommentsShell::shared() = CommentsShell{};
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
        UpdateChecks& checks = UpdateChecks::shared();
        if (Notifier* notifier = checks.notifier())
            connect(notifier, &Notifier::activated, this, &LudoraApp::openFromNotification,
                    Qt::UniqueConnection);
        checks.reschedule();
    });
}

void LudoraApp::setQuitHandler(std::function<void()> quit) {
    m_quit = std::move(quit);
}

void LudoraApp::setNotifier(Notifier* notifier) {
    m_notifier = notifier;
    // start may have connected the same notifier already; the unique connection keeps one click
    // from being handled twice.
    if (notifier)
        connect(notifier, &Notifier::activated, this, &LudoraApp::openFromNotification, Qt::UniqueConnection);
}

void LudoraApp::setDownloads(Downloads* downloads) {
    // Otherwise a replaced Downloads could still set off quit checks. On the first call there is
    // no connection yet, and this does nothing.
    disconnect(m_downloadsWatch);
    m_downloads = downloads;
    // A download that ends may be the last work of a program without windows.
    if (downloads)
        m_downloadsWatch = connect(downloads, &Downloads::activeChanged, this, [this] {
            // The check waits for the event loop, so the signal's direct receivers have finished
            // by then.
            if (m_lingering)
                QTimer::singleShot(0, this, &LudoraApp::quitUnlessBusy);
        });
}

bool LudoraApp::hasWork() const {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // The main window is left out because its closing is what raises the question.
        if (window == m_main || !window->isVisible())
            continue;
        // Tooltips, menus and popups are top-level widgets too, but of other types, so they do not
        // keep the program alive.
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool)
            return true;
    }
    if (m_downloads && !m_downloads->active().isEmpty()) // queued or running
        return true;
    // Wanted background checks count as work even with no window open and no download active.
    return UpdateChecks::jobWanted();
}

void LudoraApp::mainWindowClosed() {
    if (!hasWork()) {
        m_quit();
        return;
    }
    setLingering(true);
    // The notice is given once in this object's life, not at every close.
    if (!m_toldStillRunning) {
        m_toldStillRunning = true;
        tellStillRunning();
    }
}

void LudoraApp::quitUnlessBusy() {
    // Calls are queued, so things may have changed by the time one runs. If two windows hide
    // together, two calls wait: the first may end the lingering and quit, and the second stops
    // here.
    if (!m_lingering)
        return;
    // Reopening does not end the lingering by itself; the next check does so here, and the
    // window's next close decides anew.
    if (m_main && m_main->isVisible()) {
        setLingering(false);
        return;
    }
    if (!hasWork()) {
        // Cleared before quitting, so windows hidden during shutdown do not bring a second quit.
        setLingering(false);
        m_quit();
    }
}

void LudoraApp::setLingering(bool lingering) {
    if (m_lingering == lingering)
        return;
    m_lingering = lingering;
    // Watch our other windows close only while that could end the program.
    if (lingering)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool LudoraApp::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the application, the filter sees the events of other objects too, so it picks
    // out windows being hidden. The check is queued to run once the hiding is done, and the event
    // itself goes on unchanged.
    if (m_lingering && event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        QTimer::singleShot(0, this, &LudoraApp::quitUnlessBusy);
    return QObject::eventFilter(watched, event);
}

void LudoraApp::tellStillRunning() {
    // A notifier given through setNotifier goes before the one of the update checks.
    Notifier* notifier = m_notifier ? m_notifier.data() : UpdateChecks::shared().notifier();
    if (!notifier)
        return;
    // Makes sure that a click on this notice reaches openFromNotification, also when the notifier
    // came from the update checks.
    setNotifier(notifier);
    notifier->post({u"still_running"_s, u"Ludora is still running"_s,
                    u"Downloads and new-issue checks go on with the window closed. To end Ludora, "
                    u"open it and choose Quit (Ctrl+Q)."_s,
                    QString::fromLatin1(kStillRunningOpen)});
}

void LudoraApp::reopen(const QString& activationToken) {
    bool anyVisible = false;
    const auto windows = QApplication::topLevelWidgets();
    // Only plain windows count: a visible dialog or tool window alone still brings the main window
    // back.
    for (QWidget* window : windows)
        anyVisible |= window->isVisible() && window->windowType() == Qt::Window;
    // The qualifier picks the free function over the method of the same name.
    QWidget* target = anyVisible ? ludora::mainWindow() : m_main.data();
    presentWindow(target, activationToken);
}

void LudoraApp::openLinks(const QStringList& links) {
    for (const QString& link : links)
        m_main->rootView()->openLink(link);
}

void LudoraApp::openSettings() {
    // Built on first use and then kept, so the window commands are added once for each settings
    // window.
    if (!m_settings) {
        m_settings = new SettingsWindow(m_state);
        m_main->commands()->addWindowCommands(m_settings);
    }
    m_settings->present(m_main);
}

void LudoraApp::openFromNotification(const QString& open, const QString& activationToken) {
    presentWindow(m_main, activationToken);
    // This notice only brings the window back; going on would also switch the section the user had
    // left open.
    if (open == QLatin1String(kStillRunningOpen))
        return;
    routeNotificationClick(m_state, open);
}

} // namespace ludora
