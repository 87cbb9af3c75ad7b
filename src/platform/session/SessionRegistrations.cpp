/*
 * Registers the session services with the container, each under its concrete type and the
 * interface that callers ask for, with process lifetime. The factories resolve what a service
 * depends on.
 */
#include "platform/session/SessionRegistrations.h"

#include "platform/Container.h"
#include "platform/session/LaunchAtLogin.h"
#include "platform/session/LogindWakeMonitor.h"
#include "platform/session/MessageBoxAlertPresenter.h"
#include "platform/session/SingleInstance.h"

namespace kavri {

void registerSession(Container& container) {
    container
        .add<SingleInstance>(
            [](Container& c) { return std::make_shared<SingleInstance>(c.resolve<Clock>()); })
        .as<SingleInstancing>()
        .lifetime(Lifetime::process);
    container
        .add<LogindWakeMonitor>([](Container& c) {
            // A Clock is optional here, unlike for SingleInstance, which resolves it
            // unconditionally. It must be registered by the time this factory runs, or wakes are
            // published without the clock being told.
            auto monitor = std::make_shared<LogindWakeMonitor>();
            if (c.isRegistered<Clock>())
                monitor->tellOnWake(c.resolve<Clock>());
            return monitor;
        })
        .as<SystemWakeMonitoring>()
        .lifetime(Lifetime::process);
    container.add<LaunchAtLogin>([](Container&) { return std::make_shared<LaunchAtLogin>(); })
        .as<LaunchAtLoginRegistering>()
        .lifetime(Lifetime::process);
    container
        .add<MessageBoxAlertPresenter>(
            [](Container&) { return std::make_shared<MessageBoxAlertPresenter>(); })
        .as<AlertPresenting>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
