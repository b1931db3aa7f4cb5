#include "app/startup/AppIdentity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

using namespace Qt::StringLiterals;

// Outside the namespace: the resource's own initialiser.
static void initResourcesOnce() {
    Q_INIT_RESOURCE(app);
}

namespace ludora {

void initAppResources() {
    static const bool done = [] {
        initResourcesOnce();
        return true;
    }();
    Q_UNUSED(done)
}

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(u"ludora"_s);
    QCoreApplication::setApplicationName(u"ludora"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(LUDORA_VERSION));
    QGuiApplication::setApplicationDisplayName(u"Ludora"_s);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    initAppResources();
    // The installed icon when there is one, else our own copy.
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(kApplicationId));
    if (icon.isNull())
        icon = QIcon(u":/ludora/Logo.svg"_s);
    QGuiApplication::setWindowIcon(icon);
}

} // namespace ludora
