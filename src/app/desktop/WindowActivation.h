#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ludora {

// Shows, raises and activates a top-level window for a request from outside
// (a later launch, a link, a notification click), with the activation token
// that request carried. Wayland compositors only let a window take the focus
// with such a token.
void presentWindow(QWidget* window, const QString& activationToken = {});

// Tests watch the activation itself: the hook runs instead of raise() and
// activateWindow(), while the token is where the platform plugin reads it.
void setWindowActivationHook(std::function<void(QWidget*)> hook);

} // namespace ludora
