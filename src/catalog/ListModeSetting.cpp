/*
 * Reads the choice from Prefs on each call rather than keeping a copy, and emits changed() only
 * after a value that differs is stored.
 */
#include "catalog/ListModeSetting.h"

#include "service/Prefs.h"

namespace ludora {

namespace {
const QString kKey = QStringLiteral("library_list");
}

ListModeSetting& ListModeSetting::shared() {
    static ListModeSetting setting;
    return setting;
}

bool ListModeSetting::value() const {
    return Prefs::boolValue(kKey, false);
}

void ListModeSetting::setValue(bool list) {
    if (list == value())
        return;
    Prefs::setValue(kKey, list);
    Q_EMIT changed(list);
}

} // namespace ludora
