#pragma once

#include <QString>

namespace ludora {

// Fixes the settings file, the data and cache folders and the desktop id.
void setApplicationIdentity();

inline constexpr auto kApplicationId = "com.pelloran.vantrel";

} // namespace ludora
