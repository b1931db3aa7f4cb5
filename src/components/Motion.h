#pragma once

#include <optional>

namespace ludora {

// Whether the desktop asks for reduced motion, so nothing moves by itself
// (a carousel turning its slides): the desktop's "enable animations" as the
// settings portal reads it, else, without that answer, Qt's UI-effects hint.
bool reducesMotion(std::optional<bool> desktopAnimations);
// The same for the running desktop (DesktopAnimations::shared()).
bool desktopReducesMotion();

} // namespace ludora
