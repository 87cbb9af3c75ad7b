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
    // The notification server's name alone ("Plasma"), as read now; not kept.
    QString server = {};

    bool operator==(const DesktopVersion&) const = default;
    // For the log: "Plasma 5.27.5, global shortcuts 1".
    QString text() const;
    // Whether `keptSession` was said by the server that says `session` now, whatever its version.
    bool saidBySameServer(const QString& keptSession) const;
};

// Whether an answer kept with `kept` holds for the desktop at `now`. A part either side did not
// say is no sign of a change, and neither is another notification server's word (another daemon
// may hold the name in a session that began before the desktop's took it); an answer kept
// without a version holds for none.
bool sameDesktopVersion(const std::optional<DesktopVersion>& kept, const DesktopVersion& now);

// How long each read waits for its answer: what has not answered by then has not said.
inline constexpr int desktopVersionReadLimitMs = 5000;

// Asks the notification server and the portal at once; `done` hears both once they answered,
// failed or ran out of time, unless `context` is gone. The notification server is asked only when
// one runs: starting one the bus could activate would take the name from the desktop's own.
void readDesktopVersion(QDBusConnection bus, QObject* context,
                        std::function<void(const DesktopVersion&)> done,
                        int limitMs = desktopVersionReadLimitMs);

} // namespace kavri
