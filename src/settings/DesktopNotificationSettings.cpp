/*
 * Maps the desktop session to the program that shows its notification settings and launches it.
 * The mapping works on a plain string, a second step feeds it the environment and drops programs
 * that are not installed, and the last starts what remains through the given launcher. An unknown
 * desktop or a missing program ends as nullopt, which the opener turns into false.
 */
#include "settings/DesktopNotificationSettings.h"

#include "platform/ProcessLauncher.h"

#include <QStandardPaths>

namespace kavri {

std::optional<NotificationSettingsCommand> notificationSettingsCommand(const QString& currentDesktop) {
    // "ubuntu:GNOME" becomes two entries and the second one matches below. An empty string yields
    // no entries, so every test fails and the result is nullopt.
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto is = [&desktops](const char* name) {
        // Entries are compared whole, ignoring case: "gnome" matches GNOME, a longer name that
        // merely contains it does not.
        return desktops.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    // The order of these tests decides, not the order in the variable: a list naming both GNOME
    // and KDE gets the KDE program.
    if (is("KDE"))
        return NotificationSettingsCommand{QStringLiteral("systemsettings"),
                                           {QStringLiteral("kcm_notifications")}};
    if (is("GNOME") || is("Unity"))
        return NotificationSettingsCommand{QStringLiteral("gnome-control-center"),
                                           {QStringLiteral("notifications")}};
    if (is("XFCE"))
        return NotificationSettingsCommand{QStringLiteral("xfce4-notifyd-config"), {}};
    if (is("Cinnamon"))
        return NotificationSettingsCommand{QStringLiteral("cinnamon-settings"),
                                           {QStringLiteral("notifications")}};
    if (is("MATE"))
        return NotificationSettingsCommand{QStringLiteral("mate-notification-properties"), {}};
    return std::nullopt;
}

std::optional<NotificationSettingsCommand> installedNotificationSettingsCommand() {
    auto command = notificationSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    // findExecutable searches PATH and returns an empty string when the program is absent.
    if (!command || QStandardPaths::findExecutable(command->program).isEmpty())
        return std::nullopt;
    return command;
}

bool openDesktopNotificationSettings(ProcessLauncher& launcher) {
    const auto command = installedNotificationSettingsCommand();
    QString error;
    // The launcher is not called without a command; its error text stays here and callers learn
    // only true or false.
    return command && launcher.startDetached(command->program, command->arguments, &error);
}

} // namespace kavri
