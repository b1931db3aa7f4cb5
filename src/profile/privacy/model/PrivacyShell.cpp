/*
 * Falls back to the shared client when none is set, and drops toasts without a handler.
 */
#include "profile/privacy/model/PrivacyShell.h"

#include "service/Api.h"

namespace ludora {

Api& PrivacyShell::client() const {
    return api ? *api : Api::shared();
}

void PrivacyShell::toast(const QString& text, bool isError) const {
    if (showToast)
        showToast(text, isError);
}

} // namespace ludora
