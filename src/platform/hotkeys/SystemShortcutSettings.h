#pragma once

// The desktop's own settings page for global shortcuts, where a portal session's keys are
// changed. Version 1 of the portal has no call that opens it.

#include <QString>
#include <QStringList>

#include <optional>

namespace kavri {

struct SettingsCommand {
    QString program;
    QStringList arguments;

    bool operator==(const SettingsCommand&) const = default;
};

// The program that shows the shortcut settings of a desktop named as XDG_CURRENT_DESKTOP names
// it ("KDE", "ubuntu:GNOME"); nothing for a desktop we do not know.
std::optional<SettingsCommand> shortcutSettingsCommand(const QString& currentDesktop);

// Starts it for this session's desktop; false when there is none or it did not start.
bool openDesktopShortcutSettings();

} // namespace kavri
