#pragma once

// The user's settings as the back-end stores them. They arrive only inside the profile and are
// changed one key at a time; the event list filters by `eventDisplayPreferences()`.
//
// Decoding: "id" is required; every other key may be missing or null. A present value that does
// not decode (wrong type, unknown raw value, a failing nested record) fails the whole record.

#include "account/WorkingHours.h"
#include "core/Constants.h"
#include "platform/RawEnum.h"

#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kavri {

// The event kinds the day list can show.
enum class EventStatus { past, tomorrow, declined, pending, noAttendees, allDay };
template <> struct RawValues<EventStatus> {
    using S = EventStatus;
    static constexpr std::array<std::pair<S, const char*>, 6> table{{{S::past, "PAST"},
                                                                     {S::tomorrow, "TOMORROW"},
                                                                     {S::declined, "DECLINED"},
                                                                     {S::pending, "PENDING"},
                                                                     {S::noAttendees, "NO_ATTENDEES"},
                                                                     {S::allDay, "ALL_DAY"}}};
};

// The six filters of the event list.
struct EventDisplayPreferences {
    bool showPastEvents = false;
    bool showTomorrowEvents = false;
    bool showDeclinedEvents = false;
    bool showPendingEvents = false;
    bool showPersonalEvents = false;
    bool showAllDayEvents = false;
    bool operator==(const EventDisplayPreferences&) const = default;
};
QJsonValue toJson(const EventDisplayPreferences& value);
bool fromJson(const QJsonValue& json, EventDisplayPreferences& out); // all six keys required

// The calendar into which the back-end writes a focus session's blocking event.
struct FocusEventCalendarSettings {
    QString kavriCalendarSubscriptionId;
    std::optional<QString> cgColor;
    bool operator==(const FocusEventCalendarSettings&) const = default;
};
QJsonValue toJson(const FocusEventCalendarSettings& value);
bool fromJson(const QJsonValue& json, FocusEventCalendarSettings& out);

// A calendar whose meetings set the chat-workspace status.
struct SharedCalendar {
    QString kavriCalendarSubscriptionId;
    std::optional<bool> showEventTitle;
    bool operator==(const SharedCalendar&) const = default;
};
QJsonValue toJson(const SharedCalendar& value);
bool fromJson(const QJsonValue& json, SharedCalendar& out);

// Which meetings set the chat-workspace status.
struct ShareForEventTypes {
    std::optional<bool> accepted;
    std::optional<bool> maybe;
    std::optional<bool> noAttendees;
    bool operator==(const ShareForEventTypes&) const = default;
};
QJsonValue toJson(const ShareForEventTypes& value);
bool fromJson(const QJsonValue& json, ShareForEventTypes& out);

struct SettingsResponse {
    QString id;
    std::optional<FocusEventCalendarSettings> focusEventCalendar;
    std::optional<qint64> focus_focusDurationInMinutes;
    std::optional<qint64> focus_breakDurationInMinutes;
    std::optional<qint64> focus_cycles;
    std::optional<bool> focus_includeBreaks;
    std::optional<std::vector<EventStatus>> meetings_showEvents;
    std::optional<JoinEventNotificationTime> meetings_sendNotificationBeforeMeetingInSec;
    std::optional<bool> slack_pauseNotificationsInFocus;
    std::optional<bool> slack_shareFocusGoalInStatus;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> userId;
    std::optional<bool> slack_meetingStatus_enabled;
    std::optional<bool> slack_meetingStatus_overrideUserStatus;
    std::optional<std::vector<SharedCalendar>> slack_meetingStatus_enabledCalendars;
    std::optional<ShareForEventTypes> slack_meetingStatus_eventTypes;
    std::optional<WorkingHours> workingHours;

    // Without a list, everything but declined events; with one, exactly the kinds it names.
    EventDisplayPreferences eventDisplayPreferences() const;

    bool operator==(const SettingsResponse&) const = default;
};
QJsonValue toJson(const SettingsResponse& value);
bool fromJson(const QJsonValue& json, SettingsResponse& out);

} // namespace kavri
