/*
 * Maps the desktop names in XDG_CURRENT_DESKTOP to candidate settings commands and starts the
 * first one whose program is found. The pure lookup takes the name as a parameter, while the
 * installed lookup reads the environment itself and walks the candidates in order. Nothing is kept
 * between calls, so a program installed meanwhile is found at the next opening.
 */
#include "platform/notifications/DesktopNotificationSettings.h"

#include "platform/ProcessLauncher.h"

#include <QStandardPaths>

namespace kavri {

std::vector<NotificationSettingsCommand> notificationSettingsCommands(const QString& currentDesktop) {
    // "ubuntu:GNOME" becomes "ubuntu" and "GNOME"; an unset variable gives an empty list, which
    // matches nothing below.
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto is = [&desktops](const char* name) {
        return desktops.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    // The order of these tests decides, not the order in the variable: "GNOME:KDE" yields the KDE
    // commands.
    if (is("KDE"))
        // Plasma 5 installs the program under its versioned name only on some distributions.
        return {{QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
                {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_notifications")}}};
    if (is("GNOME") || is("Unity"))
        return {{QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}}};
    if (is("XFCE"))
        return {{QStringLiteral("xfce4-notifyd-config"), {}}};
    if (is("Cinnamon"))
        return {{QStringLiteral("cinnamon-settings"), {QStringLiteral("notifications")}}};
    if (is("MATE"))
        return {{QStringLiteral("mate-notification-properties"), {}}};
    return {};
}

std::optional<NotificationSettingsCommand> notificationSettingsCommand(const QString& currentDesktop) {
    const auto commands = notificationSettingsCommands(currentDesktop);
    if (commands.empty())
        return std::nullopt;
    return commands.front();
}

std::optional<NotificationSettingsCommand>
installedNotificationSettingsCommand(const std::function<bool(const QString&)>& isInstalled) {
    const auto installed = [&isInstalled](const QString& program) {
        // Calling an empty std::function would throw, so the default nullptr has to select the
        // path search here.
        return isInstalled ? isInstalled(program) : !QStandardPaths::findExecutable(program).isEmpty();
    };
    for (const auto& command : notificationSettingsCommands(qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
        if (installed(command.program))
            return command;
    return std::nullopt;
}

bool openNotificationSettings(ProcessLauncher& launcher, const NotificationSettingsCommand& command) {
    QString error;
    return launcher.startDetached(command.program, command.arguments, &error);
}

bool openDesktopNotificationSettings(ProcessLauncher& launcher) {
    const auto command = installedNotificationSettingsCommand();
    // The short circuit keeps an empty optional from being dereferenced.
    return command && openNotificationSettings(launcher, *command);
}

} // namespace kavri
