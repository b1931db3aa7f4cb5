/*
 * Finds and starts the notification settings program of the running desktop. The desktop's names
 * are looked up in a fixed table, and the first entry whose program is installed becomes the
 * command.
 */
#include "platform/NotificationSettings.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

struct Known {
    const char* desktop; // as XDG_CURRENT_DESKTOP names it, compared ignoring case
    const char* program;
    const char* argument; // one fixed argument, or none
};

// Order matters where a desktop appears twice: for KDE, systemsettings is tried first and
// systemsettings5 only when that is not found.
constexpr Known kKnown[] = {
    {"GNOME", "gnome-control-center", "notifications"},
    {"Unity", "gnome-control-center", "notifications"},
    {"Budgie", "budgie-control-center", "notifications"},
    {"KDE", "systemsettings", "kcm_notifications"},
    {"KDE", "systemsettings5", "kcm_notifications"},
    {"X-Cinnamon", "cinnamon-settings", "notifications"},
    {"XFCE", "xfce4-notifyd-config", nullptr},
    {"MATE", "mate-notification-properties", nullptr},
};

} // namespace

std::optional<SettingsCommand> notificationSettingsCommand(const QString& desktop) {
    const QStringList names = desktop.split(u':', Qt::SkipEmptyParts);
    // The names are tried in the order given. For "ubuntu:GNOME", "ubuntu" matches no entry and
    // "GNOME" then selects gnome-control-center.
    for (const QString& name : names) {
        for (const Known& known : kKnown) {
            if (name.compare(QLatin1StringView(known.desktop), Qt::CaseInsensitive) != 0)
                continue;
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(known.program));
            // A program that is not installed does not end the search; later entries and names
            // still get their turn.
            if (path.isEmpty())
                continue;
            SettingsCommand command{path, {}};
            if (known.argument)
                command.arguments.append(QString::fromLatin1(known.argument));
            return command;
        }
    }
    return std::nullopt;
}

std::optional<SettingsCommand> notificationSettingsCommand() {
    // An unset variable reads as an empty string, which yields no names and so no command.
    return notificationSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

bool openNotificationSettings() {
    const std::optional<SettingsCommand> command = notificationSettingsCommand();
    // True means the program was started, not that its page was shown.
    return command && QProcess::startDetached(command->program, command->arguments);
}

} // namespace ludora
