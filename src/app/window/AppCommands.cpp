/*
 * Builds the menus once, then keeps their texts, check marks and enabled states current in
 * refresh(). A triggered action calls into AppState, the Api or a free function, and the result
 * comes back through the changed signals of AppState, Api and Appearance, which all run refresh().
 * The object names given while building are the keys by which action() finds an entry later. The
 * chosen theme lives in the settings, while Appearance holds the one shown.
 */
#include "app/window/AppCommands.h"

#include "app/desktop/WindowActions.h"
#include "app/navigation/AppState.h"
#include "components/Palette.h"
#include "service/Api.h"
#include "service/Prefs.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr auto kThemeKey = "theme";

// The window context limits a shortcut to windows that hold the action, which is why
// addWindowCommands() has to add actions to other windows.
QAction* add(QMenu* menu, const QString& name, const QString& title, const QList<QKeySequence>& keys = {}) {
    auto* action = menu->addAction(title);
    action->setObjectName(name);
    if (!keys.isEmpty())
        action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// Our key first, then the platform's own ones for the same command.
QList<QKeySequence> keysWith(const QKeySequence& ours, const QList<QKeySequence>& standard) {
    // The first key is the primary one, which the menu shows. Ctrl+W with a standard list of
    // Ctrl+W and Ctrl+F4 gives Ctrl+W, Ctrl+F4: the repeated key is dropped.
    QList<QKeySequence> keys{ours};
    for (const QKeySequence& key : standard) {
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

void openPage(const Api& api, const QString& page) {
    // The address may be missing, and then nothing happens. The scheme check keeps other kinds of
    // address, such as file, from reaching the desktop, which would pick a program for them.
    const std::optional<QUrl> url = api.pageURL(page);
    if (url && (url->scheme() == "https"_L1 || url->scheme() == "http"_L1))
        QDesktopServices::openUrl(*url);
}

} // namespace

QString AppCommands::storedTheme() {
    return QSettings().value(QLatin1StringView(kThemeKey), u"dark"_s).toString();
}

void AppCommands::setTheme(const QString& theme) {
    // Stored before it is applied, because followStoredTheme() takes no argument and reads the
    // value back from the settings.
    Prefs::setValue(QString::fromLatin1(kThemeKey), theme);
    followStoredTheme();
}

void AppCommands::followStoredTheme() {
    const QString theme = storedTheme();
    // The comparison makes repeated calls cheap: once the stored theme is the one shown, another
    // call does nothing.
    if (Appearance::instance().theme() != theme)
        applyAppearance(theme);
}

// The menu bar must already sit in its window. buildViewMenu() puts the event filter on
// menuBar->window(), which for a bar without a parent is the bar itself, and full-screen changes
// would then go unnoticed.
AppCommands::AppCommands(AppState& state, QMenuBar* menuBar, QObject* parent)
    : QObject(parent), m_state(state), m_menuBar(menuBar) {
    // The menus stand in the bar in this order. All four are built before refresh() is connected
    // or called, since it uses the account, back, theme and full-screen actions without a null
    // check.
    buildFileMenu();
    buildViewMenu();
    buildGoMenu();
    buildHelpMenu();

    connect(&m_state, &AppState::changed, this, &AppCommands::refresh);
    connect(&m_state.api(), &Api::changed, this, &AppCommands::refresh);
    connect(&Appearance::instance(), &Appearance::changed, this, &AppCommands::refresh);
    refresh();
}

void AppCommands::buildFileMenu() {
    AppState* s = &m_state;
    Api* api = &m_state.api();
    // There is no command that opens a new window.
    QMenu* file = m_menuBar->addMenu(u"&File"_s);
    connect(add(file, u"settings"_s, u"Settings…"_s, {QKeySequence(Qt::CTRL | Qt::Key_Comma)}),
            &QAction::triggered, this, [] { openSettingsWindow(); });
    m_account = add(file, u"account"_s, u"Sign In…"_s);
    // The choice is made from the user at the moment of the click, not from the title shown.
    connect(m_account, &QAction::triggered, this, [s, api] {
        if (api->user())
            signOut(s);
        else
            s->setShowAuth(true);
    });
    file->addSeparator();
    // Closes whichever of our windows is active, not always the main one, because other windows
    // share this action. With none active it does nothing.
    connect(add(file, u"closeWindow"_s, u"Close Window"_s,
                keysWith(QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence::keyBindings(QKeySequence::Close))),
            &QAction::triggered, this, [] {
                if (QWidget* window = QApplication::activeWindow())
                    window->close();
            });
    // Queued, so the program quits from the event loop, after the menu or key event that triggered
    // it has been dealt with.
    connect(add(file, u"quit"_s, u"Quit"_s, {QKeySequence(Qt::CTRL | Qt::Key_Q)}), &QAction::triggered, qApp,
            &QCoreApplication::quit, Qt::QueuedConnection);
}

void AppCommands::buildViewMenu() {
    AppState* s = &m_state;
    QMenu* view = m_menuBar->addMenu(u"&View"_s);
    connect(add(view, u"refresh"_s, u"Refresh"_s, {QKeySequence(Qt::CTRL | Qt::Key_R)}), &QAction::triggered,
            s, &AppState::bumpRefreshTick);
    view->addSeparator();
    QMenu* theme = view->addMenu(u"Theme"_s);
    m_themes = new QActionGroup(this);
    m_themes->setExclusive(true);
    // Each pair is the stored value and its title. Dark has to stay first, because refresh()
    // checks the first action when no value matches.
    const std::pair<QString, QString> themes[] = {
        {u"dark"_s, u"Dark"_s}, {u"light"_s, u"Light"_s}, {u"system"_s, u"Match the system"_s}};
    for (const auto& [value, title] : themes) {
        QAction* action = add(theme, u"theme-"_s + value, title);
        action->setCheckable(true);
        action->setData(value);
        m_themes->addAction(action);
        const QString stored = value;
        // Connected to triggered, not toggled: refresh() sets the check marks by code, which emits
        // no triggered, so showing a theme never writes it back to the settings.
        connect(action, &QAction::triggered, this, [stored] { setTheme(stored); });
    }
    view->addSeparator();
    // The window's own layout: the sidebar (shown at every start) and full screen.
    QAction* sidebar = add(view, u"sidebar"_s, u"Show Sidebar"_s, {QKeySequence(Qt::Key_F9)});
    sidebar->setCheckable(true);
    sidebar->setChecked(true);
    m_fullScreen = add(view, u"fullScreen"_s, u"Full Screen"_s,
                       fullScreenKeys(QKeySequence::keyBindings(QKeySequence::FullScreen)));
    m_fullScreen->setCheckable(true);
    connect(m_fullScreen, &QAction::triggered, this, [this] {
        // Toggled alone, so leaving full screen gives back a maximized window.
        QWidget* window = m_menuBar->window();
        // Flips one flag and keeps the others: maximized plus full screen becomes maximized, and a
        // second toggle brings both back.
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
        // The click has already flipped the action's own check mark; this sets it again from what
        // the window reports.
        refresh();
    });
    // Full screen also changes from outside (the desktop, Esc).
    m_menuBar->window()->installEventFilter(this);
}

void AppCommands::buildGoMenu() {
    AppState* s = &m_state;
    QMenu* go = m_menuBar->addMenu(u"&Go"_s);
    for (Tab tab : kAllTabs) {
        // Index 0 gives Ctrl+1 and index 8 gives Ctrl+9. A tenth section would run past the digit
        // keys and need another rule.
        const auto digit = static_cast<Qt::Key>(Qt::Key_1 + tabIndex(tab));
        connect(add(go, u"tab-"_s + tabRawValue(tab), tabTitle(tab), {QKeySequence(Qt::CTRL | digit)}),
                &QAction::triggered, s, [s, tab] {
                    s->closeReaderIfOpen();
                    s->selectTab(tab);
                });
    }
    go->addSeparator();
    m_back = add(go, u"back"_s, u"Back"_s,
                 {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), QKeySequence(Qt::ALT | Qt::Key_Left)});
    connect(m_back, &QAction::triggered, s, &AppState::goBack);
    connect(add(go, u"search"_s, u"Search Comics"_s, {QKeySequence(Qt::CTRL | Qt::Key_F)}),
            &QAction::triggered, s, [s] {
                s->closeReaderIfOpen();
                s->setFocusSearch(true);
            });
    go->addSeparator();
    connect(add(go, u"continue"_s, u"Continue Reading"_s, {QKeySequence(Qt::CTRL | Qt::Key_L)}),
            &QAction::triggered, s, &AppState::continueFromHistory);
    connect(add(go, u"newIssues"_s, u"New Issues"_s, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)}),
            &QAction::triggered, s, [s] {
                s->closeReaderIfOpen();
                s->openLibrary(u"updates"_s);
            });
    connect(add(go, u"downloads"_s, u"Downloads"_s, {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J)}),
            &QAction::triggered, s, [s] {
                s->closeReaderIfOpen();
                s->openLibrary(u"downloads"_s);
            });
    connect(add(go, u"random"_s, u"Surprise Me"_s, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}),
            &QAction::triggered, s, [s] { openRandomComic(s); });
}

void AppCommands::buildHelpMenu() {
    Api* api = &m_state.api();
    QMenu* help = m_menuBar->addMenu(u"&Help"_s);
    connect(add(help, u"website"_s, u"Ludora Website"_s), &QAction::triggered, this,
            [api] { openPage(*api, QString()); });
    connect(add(help, u"apps"_s, u"Get the Apps"_s), &QAction::triggered, this,
            [api] { openPage(*api, u"apps.php"_s); });
}

QList<QKeySequence> AppCommands::fullScreenKeys(const QList<QKeySequence>& standard) {
    // Some desktops have no full-screen key at all (a plain X11 session).
    return keysWith(QKeySequence(Qt::Key_F11), standard);
}

// Qt sends this event once the window's state has changed, so refresh() reads the new one. The
// event is only observed and still reaches the window.
bool AppCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && watched == m_menuBar->window())
        refresh();
    return QObject::eventFilter(watched, event);
}

// The search goes down through the menus and submenus, so the theme entries are found too. An
// unknown name gives null, so a renamed action must be renamed at its callers as well.
QAction* AppCommands::action(const QString& objectName) const {
    return m_menuBar->findChild<QAction*>(objectName);
}

// Shares the same two action objects instead of making copies, which makes their keys work while
// that window is active.
void AppCommands::addWindowCommands(QWidget* window) const {
    window->addAction(action(u"closeWindow"_s));
    window->addAction(action(u"quit"_s));
}

QList<QAction*> AppCommands::themeActions() const {
    return m_themes->actions();
}

void AppCommands::refresh() {
    m_account->setText(m_state.api().user() ? u"Sign Out"_s : u"Sign In…"_s);
    // Disabling the action also switches off its keys, Ctrl+[ and Alt+Left.
    m_back->setEnabled(m_state.canGoBack());
    m_fullScreen->setChecked(m_menuBar->window()->isFullScreen());
    const QString theme = Appearance::instance().theme();
    bool matched = false;
    // The marks follow the theme Appearance shows, not the settings. A value such as "sepia"
    // matches none of the three, and the fallback below then checks Dark.
    for (QAction* action : m_themes->actions()) {
        const bool on = action->data().toString() == theme;
        matched |= on;
        action->setChecked(on);
    }
    if (!matched) // an unknown stored value shows as dark, as it looks
        m_themes->actions().first()->setChecked(true);
}

} // namespace ludora
