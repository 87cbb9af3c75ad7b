#pragma once

namespace kavri {

class Container;

// The set-up values read once at launch (FeatureSetupValues, process) and FeatureSetupObserver
// (FeatureSetupObserving, one per resolution).
void registerFeatureSetup(Container& container);

// The menu's set-up cards; call after the menu's views are registered.
void registerFeatureSetupCards(Container& container);

} // namespace kavri
