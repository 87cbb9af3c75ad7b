/*
 * Declares the value types for status bar and notification prompt preferences, and the interface
 * through which callers subscribe to them without knowing where the values are stored.
 */
#pragma once

#include "account/SettingsResponse.h"
#include "core/Constants.h"
#include "platform/Reactive.h"

namespace kavri {

// Filled by position in the observer, so a change in the order of the fields has to be made there
// too.
struct StatusBarDisplayPreferences {
    bool showEventTitleInStatusBar = true;
    qint64 statusBarTitleLength = 20;
    ShowUpcomingMeetingOptions upcomingMeetingTimeFilter = ShowUpcomingMeetingOptions::always_until_midnight;
    bool operator==(const StatusBarDisplayPreferences&) const = default;
};

// Also built by position: the switch first, then the lead time.
struct EventNotificationPromptPreferences {
    bool joinNotificationEnabled = true;
    JoinEventNotificationTime joinNotificationTimePreference = JoinEventNotificationTime::atStart;
    bool operator==(const EventNotificationPromptPreferences&) const = default;
};

// Display and notification preferences derived from the stored preferences and the profile.
class UserPreferenceObserving {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~UserPreferenceObserving() = default;
    virtual Publisher<EventDisplayPreferences> eventDisplayPreferences() const = 0;
    virtual Publisher<StatusBarDisplayPreferences> statusBarDisplayPreferences() const = 0;
    virtual Publisher<EventNotificationPromptPreferences> eventNotificationPromptPreferences() const = 0;
};

} // namespace kavri
