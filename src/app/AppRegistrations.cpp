#include "app/AppRegistrations.h"

#include "app/CoreLaunchServices.h"
#include "app/TrayStatusItem.h"
#include "core/CoreRegistrations.h"
#include "core/ShortcutRegistrations.h"
#include "core/UrlSchemeRegistrations.h"
#include "platform/session/SessionRegistrations.h"

namespace kavri {

void registerAppServices(Container& container) {
    registerCoreServices(container);
    registerSession(container);
    registerUrlScheme(container);
    registerShortcuts(container);
    container
        .add<CoreLaunchServices>([](Container& c) {
            return std::make_shared<CoreLaunchServices>(c.resolve<Clock>(), c.resolve<NetworkReachability>());
        })
        .as<LaunchServicing>()
        .lifetime(Lifetime::process);
    container.add<TrayStatusItem>([](Container&) { return std::make_shared<TrayStatusItem>(); })
        .as<StatusBarControlling>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
