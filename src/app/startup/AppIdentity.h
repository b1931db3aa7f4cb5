#pragma once

#include <QString>

namespace ludora {

// Fixes the settings file, the data and cache folders and the desktop id.
void setApplicationIdentity();

// Registers the program's own pictures (the logo) with Qt's resources.
void initAppResources();

inline constexpr auto kApplicationId = "com.pelloran.vantrel";

} // namespace ludora
