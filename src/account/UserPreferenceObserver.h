#pragma once

// Display and notification preferences, derived from the stored preferences and the signed-in
// user's server-side settings. Each call builds a new publisher; callers keep the subscription.

#include "account/UserPreferenceObserving.h"
#include "account/UserProfileManagement.h"

#include <memory>
#include <optional>

namespace kavri {

class UserPreferenceObserver final : public UserPreferenceObserving {
public:
    explicit UserPreferenceObserver(std::shared_ptr<UserProfileManagement> userService);

    // The settings' display flags; nothing without a profile or without settings.
    static std::optional<EventDisplayPreferences>
    eventDisplayPreferences(const std::optional<UserProfile>& from);

    // Every profile with settings, without repeating equal flags.
    Publisher<EventDisplayPreferences> eventDisplayPreferences() const override;
    // The three stored keys read now, then their combined changes (the current state comes
    // twice before any change); repeats are kept.
    Publisher<StatusBarDisplayPreferences> statusBarDisplayPreferences() const override;
    // "joinEventNotification" and the profile's lead time read now (atStart without one), then
    // both combined once the profile has a lead time; an unchanged lead time is not repeated.
    Publisher<EventNotificationPromptPreferences> eventNotificationPromptPreferences() const override;

private:
    std::shared_ptr<UserProfileManagement> userService_;
};

} // namespace kavri
