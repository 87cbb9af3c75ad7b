#pragma once

#include "platform/session/LaunchAtLoginRegistering.h"

namespace kavri {

// An XDG autostart entry, "kavri.desktop", that starts the running binary. Written when
// absent; an entry the user switched off (Hidden=true, X-GNOME-Autostart-enabled=false) is
// never touched; an enabled one that starts a "kavri" elsewhere is pointed at this binary.
class LaunchAtLogin final : public LaunchAtLoginRegistering {
public:
    // Empty arguments stand for $XDG_CONFIG_HOME/autostart and the running binary.
    explicit LaunchAtLogin(QString autostartDirectory = {}, QString executablePath = {});

    std::optional<QString> registerLaunchAtLogin() override;

    QString entryPath() const;
    static QString defaultDirectory();

private:
    QString directory_;
    QString executable_;
};

} // namespace kavri
