#include "app/desktop/WindowActivation.h"

#include <QWidget>

namespace ludora {

namespace {
std::function<void(QWidget*)>& activationHook() {
    static std::function<void(QWidget*)> hook;
    return hook;
}
} // namespace

void setWindowActivationHook(std::function<void(QWidget*)> hook) {
    activationHook() = std::move(hook);
}

void presentWindow(QWidget* window, const QString& activationToken) {
    if (!window)
        return;
    // Out of the minimized state only: showNormal would also undo maximized.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    // Qt 6.4 has no call that hands a token to a window: its Wayland plugin
    // takes XDG_ACTIVATION_TOKEN from the environment when a window asks to
    // be activated, and asks the compositor for a weaker one without it. Set
    // only for this activation, so no later window or child process gets it.
    // Its X11 plugin reads DESKTOP_STARTUP_ID once, when it connects, so a
    // startup id handed over later has no way in there; launchers on Wayland
    // send the token under that name too, which is why it is used as one.
    const bool withToken = !activationToken.isEmpty();
    if (withToken)
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    window->show();
    if (activationHook()) {
        activationHook()(window);
    } else {
        window->raise();
        window->activateWindow();
    }
    if (withToken)
        qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace ludora
