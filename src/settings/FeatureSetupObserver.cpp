/*
 * Mirrors several sources into one FeatureSetupValues record and publishes that record through a
 * pipeline. The constructor only fills the mirror; start() subscribes, and from then on a report
 * from a source overwrites its own field and sends the whole record. The observer must already be
 * owned by a shared_ptr when start() runs, because the subscriptions reach it through a weak
 * pointer.
 */
#include "settings/FeatureSetupObserver.h"

#include "account/UserProfileManagement.h"
#include "core/PreferenceKeys.h"
#include "core/contracts/FocusDNDHandling.h"
#include "platform/Preferences.h"

namespace kavri {

FeatureSetupObserver::FeatureSetupObserver(std::function<std::shared_ptr<FocusDNDHandling>()> dndHelper,
                                           std::shared_ptr<UserProfileManagement> userService,
                                           const FeatureSetupValues& initial)
    : resolveDNDHelper_(std::move(dndHelper))
    , userService_(std::move(userService))
    , featureSetupPipeline_(initial) {
    // The mirror is filled before anything is followed, so a record sent when the first source
    // reports already carries the stored preferences in its other fields. The pipeline keeps
    // `initial` until then.
    values_.featureSetup = Preferences::get(PreferenceKeys::featureSetup);
    values_.askInviteFriend = Preferences::get(PreferenceKeys::askInviteFriend);
    values_.demoEvent = Preferences::get(PreferenceKeys::demoEvent);
    values_.latestBuild = Preferences::get(PreferenceKeys::latestBuild);
    values_.slackIntegrated = false;
    values_.totalDNDShortcutState = DNDShortcutState{true, true, false};
}

template <class T> void FeatureSetupObserver::follow(Publisher<T> source, T FeatureSetupValues::*field) {
    // The subscriptions live in cancellables_, inside this object; a shared pointer captured here
    // would form a cycle and keep the observer alive for good.
    const std::weak_ptr<FeatureSetupObserver> weak = weak_from_this();
    source
        .sink([weak, field](const T& value) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->values_.*field = value;
            self->sendValues();
        })
        .store(cancellables_);
}

// Call it once: a further call would subscribe to the sources a second time.
void FeatureSetupObserver::start() {
    // An absent profile (signed out) leaves the last flag as it was.
    follow(userService_->currentUserProfilePublisher()
               .compactMap([](const std::optional<UserProfile>& profile) -> std::optional<bool> {
                   // compactMap drops a nullopt, so signing out sends nothing; removeDuplicates
                   // then stops profile changes that leave the flag alone from sending the record
                   // again.
                   if (!profile)
                       return std::nullopt;
                   return profile->slackIntegration;
               })
               .removeDuplicates(),
           &FeatureSetupValues::slackIntegrated);
    // The helper is optional. Without one the shortcut state stays as the constructor set it.
    if (!dndHelper_ && resolveDNDHelper_)
        dndHelper_ = resolveDNDHelper_();
    if (dndHelper_)
        follow(dndHelper_->shortcutStatePublisher(), &FeatureSetupValues::totalDNDShortcutState);
    follow(Preferences::publisher(PreferenceKeys::latestBuild), &FeatureSetupValues::latestBuild);
    follow(Preferences::publisher(PreferenceKeys::featureSetup), &FeatureSetupValues::featureSetup);
    follow(Preferences::publisher(PreferenceKeys::askInviteFriend), &FeatureSetupValues::askInviteFriend);
    follow(Preferences::publisher(PreferenceKeys::demoEvent), &FeatureSetupValues::demoEvent);
}

void FeatureSetupObserver::sendValues() {
    featureSetupPipeline_.send(values_);
}

} // namespace kavri
