/*
 * Binds the observing interface to one shared object built from the launch values, whereas
 * registerFeatureSetup builds and starts a new observer per resolution. Both functions register
 * FeatureSetupValues in the same way.
 */
#include "settings/FeatureSetupStandInRegistrations.h"

#include "platform/Container.h"
#include "settings/StandInFeatureSetupObserver.h"

namespace kavri {

void registerFeatureSetupStandIn(Container& container) {
    container
        .add<FeatureSetupValues>(
            [](Container&) { return std::make_shared<FeatureSetupValues>(FeatureSetupValues::initial()); })
        .lifetime(Lifetime::process);
    container
        .add<StandInFeatureSetupObserver>([](Container& c) {
            return std::make_shared<StandInFeatureSetupObserver>(*c.resolve<FeatureSetupValues>());
        })
        .as<FeatureSetupObserving>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
