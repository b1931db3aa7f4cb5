/*
 * Turns the desktop's animation setting into a yes or no on reduced motion, with Qt's effects flag
 * as fallback.
 */
#include "components/Motion.h"

#include "platform/DesktopAnimations.h"

#include <QApplication>

namespace ludora {

bool reducesMotion(std::optional<bool> desktopAnimations) {
    if (desktopAnimations)
        return !*desktopAnimations;
    return !QApplication::isEffectEnabled(Qt::UI_General);
}

bool desktopReducesMotion() {
    return reducesMotion(DesktopAnimations::shared().enabled());
}

} // namespace ludora
