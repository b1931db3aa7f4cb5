/*
 * Holds one process-wide record of the main window, the badge handler and the settings opener, and
 * passes requests on to them. The register and set functions fill the record; until then a badge
 * count or a settings request is dropped silently.
 */
#include "app/desktop/WindowActions.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ludora {

namespace {

struct Wiring {
    // Becomes null when the widget is destroyed, so a deleted window is not handed out.
    QPointer<QWidget> mainWindow;
    std::function<void(qint64)> dockBadge;
    std::function<void()> settingsOpener;
};

Wiring& wiring() {
    static Wiring instance;
    return instance;
}

bool canBecomeMain(const QWidget* widget) {
    if (!widget->isWindow() || !widget->isVisible())
        return false;
    // Dialogs, popups and tool windows are windows to Qt as well; the exact type match rules them
    // out, so an active dialog falls through to the next choice.
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window;
}

} // namespace

void registerMainWindow(QWidget* window) {
    wiring().mainWindow = window;
}

void setDockBadgeHandler(std::function<void(qint64)> handler) {
    wiring().dockBadge = std::move(handler);
}

void setSettingsWindowOpener(std::function<void()> opener) {
    wiring().settingsOpener = std::move(opener);
}

QWidget* mainWindow() {
    if (QWidget* active = QApplication::activeWindow(); active && canBecomeMain(active))
        return active;
    if (QWidget* main = wiring().mainWindow; main && main->isVisible())
        return main;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (canBecomeMain(window))
            return window;
    }
    return nullptr;
}

QWidget* registeredMainWindow() {
    return wiring().mainWindow;
}

void setDockBadge(qint64 count) {
    if (wiring().dockBadge)
        wiring().dockBadge(count);
}

void openSettingsWindow() {
    if (wiring().settingsOpener)
        wiring().settingsOpener();
}

} // namespace ludora
