#include "app/AppRegistrations.h"

#include "app/TrayStatusItem.h"
#include "platform/Clock.h"

namespace kavri {

void registerAppServices(Container& container) {
    container.add<SystemClock>([](Container&) { return std::make_shared<SystemClock>(); })
        .as<Clock>()
        .lifetime(Lifetime::process);
    container.add<TrayStatusItem>([](Container&) { return std::make_shared<TrayStatusItem>(); })
        .as<StatusBarControlling>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
