/*
 * Qt derives the default QSettings file and the QStandardPaths folders from these names, so they
 * have to be set before the first use of either.
 */
#include "app/AppIdentity.h"

#include <QCoreApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace ludora {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(u"ludora"_s);
    QCoreApplication::setApplicationName(u"ludora"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(LUDORA_VERSION));
    QGuiApplication::setApplicationDisplayName(u"Ludora"_s);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

} // namespace ludora
