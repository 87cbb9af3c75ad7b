#pragma once

#include "platform/dnd/DndBackend.h"
#include "platform/dnd/DoNotDisturbSwitching.h"

#include <QDBusConnection>

#include <memory>
#include <optional>
#include <vector>

namespace kavri {

// Finds the desktop's do-not-disturb switch and drives it. Detection trusts XDG_CURRENT_DESKTOP
// when a probe confirms it, else the notification server's name. A switch that outlives the
// process (GNOME, Xfce) is recorded in a marker file, so a process that died silenced is undone
// at the next detection while the desktop still holds our value.
class DesktopDoNotDisturb final : public DoNotDisturbSwitching {
public:
    struct Options {
        QString currentDesktop;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QString markerPath;
        QString gsettingsProgram = QStringLiteral("gsettings");
    };
    static Options fromEnvironment();

    explicit DesktopDoNotDisturb(Options options);

    void detect(std::function<void(bool found)> done) override;
    QString desktop() const override;
    void setSilenced(bool silenced) override;
    bool isBusy() const override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace kavri
