#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QActionGroup;
class QMenuBar;
class QWidget;

namespace ludora {

class AppState;

// The menu bar: File (settings, the account item, close, quit), View
// (refresh, theme, sidebar, full screen), Go (the sections and navigation) and Help
// (the service's website). Titles and enabled states follow AppState and
// the signed-in user.
class AppCommands final : public QObject {
    Q_OBJECT
public:
    AppCommands(AppState& state, QMenuBar* menuBar, QObject* parent = nullptr);

    QAction* accountAction() const { return m_account; }
    QAction* backAction() const { return m_back; }
    QAction* action(const QString& objectName) const;
    QList<QAction*> themeActions() const;
    // Close Window and Quit work from another window of ours too.
    void addWindowCommands(QWidget* window) const;

    // F11 on every desktop, with the platform's own full-screen keys.
    static QList<QKeySequence> fullScreenKeys(const QList<QKeySequence>& standard);

    // Stores the theme and applies it to every window at once.
    static void setTheme(const QString& theme);
    static QString storedTheme();
    // Applies the stored theme when it is not the one shown; the app calls
    // it whenever the key is written (the Theme menu, the settings window,
    // the Profile).
    static void followStoredTheme();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFileMenu();
    void buildViewMenu();
    void buildGoMenu();
    void buildHelpMenu();
    void refresh();

    AppState& m_state;
    QMenuBar* m_menuBar;
    QAction* m_account = nullptr;
    QAction* m_back = nullptr;
    QActionGroup* m_themes = nullptr;
    QAction* m_fullScreen = nullptr;
};

} // namespace ludora
