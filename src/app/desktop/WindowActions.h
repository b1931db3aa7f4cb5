#pragma once

#include <QtGlobal>
#include <functional>

class QWidget;

namespace ludora {

// Window-wide operations that screens and the shell share.

// The active window, else the registered main window, else the first visible
// top-level window; null when there is none.
QWidget* mainWindow();
// The program's main window as the application registered it (null before).
QWidget* registeredMainWindow();
// The unread count on the launcher icon; none below 1.
void setDockBadge(qint64 count);
// Brings the program to the front with the settings window.
void openSettingsWindow();

// Wiring, done once by the application (and by tests that watch the calls).
void registerMainWindow(QWidget* window);
void setDockBadgeHandler(std::function<void(qint64)> handler);
void setSettingsWindowOpener(std::function<void()> opener);

} // namespace ludora
