/*
 * Ends the process through qFatal, which keeps the [[noreturn]] promise testInstance relies on.
 */
#include "service/SharedInstances.h"

#include <QtGlobal>

namespace ludora {

void missingSharedInstance(const char* name) {
    qFatal("%s::shared() was reached in a test that installed no %s of its own", name, name);
}

} // namespace ludora
