#pragma once

#include "platform/session/DesktopOverview.h"

#include <QDBusConnection>
#include <QObject>

#include <chrono>

namespace kavri {

// GNOME Shell's overview, through the shell's OverviewActive property (org.gnome.Shell at
// /org/gnome/Shell). Every call goes without auto-start: a shell that does not run is never
// started for it, and its name without an owner is an overview that does not show.
class GnomeShellOverview final : public QObject, public DesktopOverview {
    Q_OBJECT
public:
    // By then the user has moved on from the opening that asked.
    static constexpr std::chrono::milliseconds answerTimeLimit{3000};

    explicit GnomeShellOverview(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);

    // Whether a desktop named as XDG_CURRENT_DESKTOP names it runs GNOME Shell.
    static bool runsOnDesktop(const QString& currentDesktop);

    void readShown(std::function<void(bool)> answer) override;
    void hide() override;

private:
    QDBusConnection bus_;
};

} // namespace kavri
