/*
 * Ties the root view, the menu commands and the window's own state together. The sidebar command
 * and the root view mirror each other, menu commands are registered on the window as well, and
 * closing is reported through closed().
 */
#include "app/window/MainWindow.h"

#include "app/window/AppCommands.h"
#include "app/window/RootView.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace ludora {

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), m_root(new RootView(state)) {
    setObjectName(u"main"_s);
    setWindowTitle(u"Ludora"_s);
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    setCentralWidget(m_root);
    m_commands = new AppCommands(state, menuBar(), this);
    QAction* sidebar = m_commands->action(u"sidebar"_s);
    // Taken from the view before the connections exist, so nothing is sent at start. Later each
    // side updates the other, and setSidebarShown() returns on an equal value, which ends the
    // round trip.
    sidebar->setChecked(m_root->sidebarShown());
    connect(sidebar, &QAction::toggled, m_root, &RootView::setSidebarShown);
    connect(m_root, &RootView::sidebarShownChanged, sidebar, &QAction::setChecked);
    // The menus' commands are the window's too, so their keys still work
    // while full screen puts the menu bar away.
    addActions(commandsOf(menuBar()->actions()));
}

QList<QAction*> MainWindow::commandsOf(const QList<QAction*>& actions) {
    QList<QAction*> commands;
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu())
            commands += commandsOf(menu->actions());
        else if (!action->isSeparator())
            commands.append(action);
    }
    return commands;
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        menuBar()->setVisible(!isFullScreen());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The base handler runs first because it may leave the event ignored; closed() is sent only
    // for a close that went through.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace ludora
