#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ludora {

// The desktop's own settings page for notifications: a program the desktop
// ships, started with fixed arguments.
struct SettingsCommand {
    QString program; // the full path found on PATH
    QStringList arguments;
};

// The command for a desktop named as XDG_CURRENT_DESKTOP names it
// ("GNOME", "KDE", "ubuntu:GNOME"), when its program is installed.
std::optional<SettingsCommand> notificationSettingsCommand(const QString& desktop);
std::optional<SettingsCommand> notificationSettingsCommand();

// Starts it; false when this desktop has none we know of.
bool openNotificationSettings();

} // namespace ludora
