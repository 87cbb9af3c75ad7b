#pragma once

// The desktop's own notification settings, opened from the tip shown when no notification
// server runs.

#include <QString>
#include <QStringList>

#include <optional>

namespace kavri {

class ProcessLauncher;

struct NotificationSettingsCommand {
    QString program;
    QStringList arguments;
    bool operator==(const NotificationSettingsCommand&) const = default;
};

// The program that shows the notification settings of a desktop named as XDG_CURRENT_DESKTOP
// names it ("KDE", "ubuntu:GNOME"); nothing for a desktop we do not know.
std::optional<NotificationSettingsCommand> notificationSettingsCommand(const QString& currentDesktop);

// The command of this session's desktop when its program is installed.
std::optional<NotificationSettingsCommand> installedNotificationSettingsCommand();

// Starts it; false when there is none or it did not start.
bool openDesktopNotificationSettings(ProcessLauncher& launcher);

} // namespace kavri
