#include "menu/MenuStateRegistrations.h"

#include "menu/MenuStateObserver.h"
#include "platform/Clock.h"

namespace kavri {

void registerMenuState(Container& container) {
    container
        .add<MenuStateObserver>(
            [](Container& c) { return std::make_shared<MenuStateObserver>(c.resolve<Clock>()); })
        .as<MenuStateObservable>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
