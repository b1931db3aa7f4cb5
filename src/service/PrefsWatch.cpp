#include "service/PrefsWatch.h"

#include <QCoreApplication>

namespace ludora {

PrefsWatch& PrefsWatch::shared() {
    // Lives for the process: widgets disconnect from it as they go.
    static PrefsWatch* watch = [] {
        auto* w = new PrefsWatch();
        if (auto* app = QCoreApplication::instance())
            w->moveToThread(app->thread());
        return w;
    }();
    return *watch;
}

} // namespace ludora
