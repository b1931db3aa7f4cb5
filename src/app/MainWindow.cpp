/*
 * Puts the root view in the window, builds the menu bar's commands and keeps the sidebar action
 * and the view in step.
 */
#include "app/MainWindow.h"

#include "app/AppCommands.h"
#include "app/RootView.h"

#include <QAction>
#include <QCloseEvent>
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
    // Set before connecting, so it is not sent back to the view. Afterwards setChecked emits
    // toggled only on a real change, which ends the round trip.
    sidebar->setChecked(m_root->sidebarShown());
    connect(sidebar, &QAction::toggled, m_root, &RootView::setSidebarShown);
    connect(m_root, &RootView::sidebarShownChanged, sidebar, &QAction::setChecked);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace ludora
