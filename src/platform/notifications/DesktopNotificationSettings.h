#pragma once

// The desktop's own notification settings: the settings window's notifications page and the
// onboarding's notifications page open them.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kavri {

class ProcessLauncher;

struct NotificationSettingsCommand {
    QString program;
    QStringList arguments;
    bool operator==(const NotificationSettingsCommand&) const = default;
};

// The programs that show the notification settings of a desktop named as XDG_CURRENT_DESKTOP
// names it ("KDE", "ubuntu:GNOME"), the preferred first; none for a desktop we do not know.
std::vector<NotificationSettingsCommand> notificationSettingsCommands(const QString& currentDesktop);
// The preferred one.
std::optional<NotificationSettingsCommand> notificationSettingsCommand(const QString& currentDesktop);

// The first of this session's desktop's commands whose program is installed (found by
// `isInstalled`, the executable search path by default).
std::optional<NotificationSettingsCommand> installedNotificationSettingsCommand(
    const std::function<bool(const QString& program)>& isInstalled = nullptr);

// Starts the command with its argument list, never through a shell; false when it did not start.
bool openNotificationSettings(ProcessLauncher& launcher, const NotificationSettingsCommand& command);
// Starts this session's installed command; false when there is none or it did not start.
bool openDesktopNotificationSettings(ProcessLauncher& launcher);

} // namespace kavri
