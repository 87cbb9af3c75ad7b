#pragma once

namespace kavri {

class Container;

// The set-up values read once at launch (FeatureSetupValues, process) and, until the set-up
// cards are built, StandInFeatureSetupObserver (FeatureSetupObserving, shared) holding them.
void registerFeatureSetupStandIn(Container& container);

} // namespace kavri
