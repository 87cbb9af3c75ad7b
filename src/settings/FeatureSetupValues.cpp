/*
 * Builds the set-up record from stored preferences alone, with no service needed, so it can serve
 * as the starting value before an observer has heard from its sources.
 */
#include "account/UserProfilePreference.h"
#include "core/PreferenceKeys.h"
#include "core/contracts/FeatureSetupObserving.h"

namespace kavri {

FeatureSetupValues FeatureSetupValues::initial() {
    FeatureSetupValues values;
    values.featureSetup = Preferences::get(PreferenceKeys::featureSetup);
    values.askInviteFriend = Preferences::get(PreferenceKeys::askInviteFriend);
    values.demoEvent = Preferences::get(PreferenceKeys::demoEvent);
    values.latestBuild = Preferences::get(PreferenceKeys::latestBuild);
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    // With no stored profile the flag is false.
    values.slackIntegrated = profile && profile->slackIntegration;
    values.totalDNDShortcutState = DNDShortcutState{true, true, false};
    return values;
}

} // namespace kavri
