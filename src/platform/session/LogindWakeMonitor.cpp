/*
 * Turns logind's sleep signal into wake events, ignoring the one sent before sleep.
 */
#include "platform/session/LogindWakeMonitor.h"

namespace kavri {

LogindWakeMonitor::LogindWakeMonitor(QDBusConnection bus, QObject* parent)
    : QObject(parent) {
    if (!bus.isConnected())
        return;
    listening_ =
        bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
}

void LogindWakeMonitor::prepareForSleep(bool goingToSleep) {
    if (goingToSleep)
        return;
    // The clock comes first, so whoever reacts to the wake finds it already compared with running
    // time. The weak pointer lets the clock go away earlier.
    if (const auto clock = clock_.lock())
        clock->machineWoke();
    wakes_.send({});
    Q_EMIT resumed();
}

} // namespace kavri
