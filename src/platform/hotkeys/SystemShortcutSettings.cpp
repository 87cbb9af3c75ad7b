/*
 * Picks the settings program from the desktop's name and starts it detached, reporting failure to
 * the caller as false and to the log.
 */
#include "platform/hotkeys/SystemShortcutSettings.h"

#include "platform/ProcessLauncher.h"

#include <QDebug>

namespace kavri {

std::optional<SettingsCommand> shortcutSettingsCommand(const QString& currentDesktop) {
    // Whole entries are compared, ignoring case: "ubuntu:GNOME" splits into "ubuntu" and "GNOME",
    // and the second matches.
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (desktops.contains(QLatin1String("KDE"), Qt::CaseInsensitive))
        return SettingsCommand{QStringLiteral("systemsettings"), {QStringLiteral("kcm_keys")}};
    if (desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive))
        return SettingsCommand{QStringLiteral("gnome-control-center"), {QStringLiteral("keyboard")}};
    return std::nullopt;
}

bool openDesktopShortcutSettings() {
    // An unset variable reads as an empty string, which names no desktop, so nothing is started.
    const auto command = shortcutSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!command)
        return false;
    QString error;
    if (DetachedProcessLauncher().startDetached(command->program, command->arguments, &error))
        return true;
    qInfo().noquote() << "Can't open the desktop's shortcut settings:" << error;
    return false;
}

} // namespace kavri
