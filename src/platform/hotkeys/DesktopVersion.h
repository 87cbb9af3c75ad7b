#pragma once

// What the desktop says of its own version over D-Bus. A portal's answer holds for the version of
// the desktop that gave it: an upgrade may give its portal the keys it did not bind before.

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace kavri {

struct DesktopVersion {
    // The desktop's notification server as it names itself, with its version ("Plasma 5.27.5"):
    // plasmashell and GNOME Shell serve the notifications themselves. Empty when it did not say.
    QString session;
    // The version of the portal's global shortcuts; 0 when it did not say.
    uint portal = 0;

    bool operator==(const DesktopVersion&) const = default;
    // For the log: "Plasma 5.27.5, global shortcuts 1".
    QString text() const;
};

// Whether an answer kept with `kept` holds for the desktop at `now`. A part either side did not say
// is no sign of a change; an answer kept without a version holds for none.
bool sameDesktopVersion(const std::optional<DesktopVersion>& kept, const DesktopVersion& now);

// Asks the notification server and the portal at once; `done` hears both once they answered or
// failed, unless `context` is gone. Neither has a time limit, as the portal's own answers have
// none: on Plasma the bus holds the call until plasmashell has taken the notification server's
// name.
void readDesktopVersion(QDBusConnection bus, QObject* context,
                        std::function<void(const DesktopVersion&)> done);

} // namespace kavri
