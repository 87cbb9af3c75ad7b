/*
 * Builds publishers that join locally stored preferences with values taken from the profile's
 * settings. Two of them put a snapshot, read when the method is called, in front of the live
 * changes, so a subscriber has a value to show at once. The event display flags have no such
 * snapshot and come from the profile stream alone.
 */
#include "account/UserPreferenceObserver.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

namespace {

// Used both on the current profile and as the compactMap step over later ones, so a missing
// profile and missing settings end the same way, as no value.
std::optional<JoinEventNotificationTime> notificationTime(const std::optional<UserProfile>& profile) {
    if (!profile || !profile->settings)
        return std::nullopt;
    return profile->settings->meetings_sendNotificationBeforeMeetingInSec;
}

// A plain function, so that std::apply can spread the combined tuple over its parameters.
StatusBarDisplayPreferences statusBarPreferences(bool showTitle, qint64 titleLength,
                                                 ShowUpcomingMeetingOptions filter) {
    return {showTitle, titleLength, filter};
}

// `first`, then everything `rest` publishes.
template <class T> Publisher<T> startingWith(T first, Publisher<T> rest) {
    return merge(just<T>(std::move(first)), std::move(rest));
}

} // namespace

UserPreferenceObserver::UserPreferenceObserver(std::shared_ptr<UserProfileManagement> userService)
    : userService_(std::move(userService)) {}

std::optional<EventDisplayPreferences>
UserPreferenceObserver::eventDisplayPreferences(const std::optional<UserProfile>& from) {
    if (!from || !from->settings)
        return std::nullopt;
    return from->settings->eventDisplayPreferences();
}

Publisher<EventDisplayPreferences> UserPreferenceObserver::eventDisplayPreferences() const {
    // Profiles without settings are dropped before the comparison, so a sign-out publishes
    // nothing. If the flags go A, none, A, the subscriber sees A once.
    return userService_->currentUserProfilePublisher()
        .compactMap(
            [](const std::optional<UserProfile>& profile) { return eventDisplayPreferences(profile); })
        .removeDuplicates();
}

Publisher<StatusBarDisplayPreferences> UserPreferenceObserver::statusBarDisplayPreferences() const {
    using namespace PreferenceKeys;
    auto current = statusBarPreferences(Preferences::get(showEventTitleInStatusBar),
                                        Preferences::get(statusbarEventTitleLength),
                                        Preferences::get(showUpcomingMeetingOptions));
    // The order of the three publishers must match the parameters of statusBarPreferences, because
    // the tuple is applied by position.
    auto changes = combineLatest(Preferences::publisher(showEventTitleInStatusBar),
                                 Preferences::publisher(statusbarEventTitleLength),
                                 Preferences::publisher(showUpcomingMeetingOptions))
                       .map([](const auto& values) { return std::apply(statusBarPreferences, values); });
    return startingWith(current, changes);
}

Publisher<EventNotificationPromptPreferences>
UserPreferenceObserver::eventNotificationPromptPreferences() const {
    // This snapshot is needed because the combination below stays silent until the profile stream
    // has delivered a lead time. The fallback atStart appears only here; the later values carry
    // the profile's own time.
    const EventNotificationPromptPreferences current{
        Preferences::get(PreferenceKeys::joinEventNotification),
        notificationTime(userService_->currentUserProfile()).value_or(JoinEventNotificationTime::atStart)};
    // Other profile changes, such as a new calendar account, leave the lead time equal and are
    // filtered out here, before they could make the combination publish again.
    auto times = userService_->currentUserProfilePublisher().compactMap(notificationTime).removeDuplicates();
    auto changes =
        combineLatest(Preferences::publisher(PreferenceKeys::joinEventNotification), times)
            .map([](const std::tuple<bool, JoinEventNotificationTime>& values) {
                return EventNotificationPromptPreferences{std::get<0>(values), std::get<1>(values)};
            });
    return startingWith(current, changes);
}

} // namespace kavri
