#include "app/navigation/AppState.h"
#include "app/startup/AppIdentity.h"
#include "app/startup/LudoraApp.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSettings>
#include <future>
#include <qcoro/qcorotask.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ludora::setApplicationIdentity();
    // The settings file is parsed once per process and shared: parsed here
    // on a thread of its own while the session bus answers below, the
    // window's first read finds it ready (a file an older version filled
    // with reading history runs to megabytes).
    auto settingsRead =
        std::async(std::launch::async, [] { (void)QSettings().contains(QStringLiteral("theme")); });
    // Closing the main window ends the program only when it has no work left
    // (LudoraApp decides); Quit always ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList links;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        if (ludora::SingleInstance::isValidLinkArgument(argument))
            links.append(argument);
    }

    // One process per user: a later launch hands its links to the first.
    ludora::SingleInstance instance(QDBusConnection::sessionBus(),
                                    QString::fromLatin1(ludora::kApplicationId));
    const auto role = QCoro::waitFor(instance.start(links));
    if (role == ludora::SingleInstance::Role::HandedOver)
        return 0;

    settingsRead.wait();
    ludora::LudoraApp ludora(ludora::AppState::shared(),
                             role == ludora::SingleInstance::Role::Primary ? &instance : nullptr);
    ludora.start(links);
    return QApplication::exec();
}
