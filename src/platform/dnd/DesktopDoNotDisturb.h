#pragma once

#include "platform/dnd/DndBackend.h"
#include "platform/dnd/DoNotDisturbSwitching.h"

#include <QDBusConnection>

#include <memory>
#include <optional>
#include <vector>

namespace kavri {

// Finds the desktop's do-not-disturb switch and drives it. Detection asks the notification
// server's name first (the server that shows the notifications is the one to silence, whatever
// the desktop), then trusts XDG_CURRENT_DESKTOP when a probe confirms it. A switch that outlives
// the process (GNOME, Xfce, dunst, mako) is recorded in a marker file, so a process that died
// silenced is undone at the next detection while the desktop still holds our value.
class DesktopDoNotDisturb final : public DoNotDisturbSwitching {
public:
    struct Options {
        QString currentDesktop;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QString markerPath;
        QString gsettingsProgram = QStringLiteral("gsettings");
        QString dunstctlProgram = QStringLiteral("dunstctl");
        QString makoctlProgram = QStringLiteral("makoctl");
    };
    static Options fromEnvironment();

    explicit DesktopDoNotDisturb(Options options);

    void detect(std::function<void(bool found)> done) override;
    void redetect(std::function<void(bool found)> done) override;
    QString desktop() const override;
    bool showsCriticalWhileSilenced() const override;
    void setSilenced(bool silenced) override;
    void keepAsItIs() override;
    bool isBusy() const override;
    void whenIdle(std::function<void()> done) override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace kavri
