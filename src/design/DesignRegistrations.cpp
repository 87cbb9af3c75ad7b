#include "design/DesignRegistrations.h"

#include "design/Appearance.h"
#include "platform/Container.h"
#include "platform/PortalDesktopAppearance.h"

namespace kavri {

void registerDesign(Container& container) {
    container
        .add<PortalDesktopAppearance>([](Container&) { return std::make_shared<PortalDesktopAppearance>(); })
        .as<DesktopAppearance>()
        .lifetime(Lifetime::process);
    container
        .add<Appearance>(
            [](Container& c) { return std::make_shared<Appearance>(c.resolve<DesktopAppearance>()); })
        .lifetime(Lifetime::process);
}

} // namespace kavri
