/*
 * Converts the user's settings and their nested records to and from JSON, and derives the event
 * list's filters from the stored list of event kinds. Each nested record has its own pair of
 * converters, with the same keys in both directions, so a key renamed in one must be renamed in
 * the other. The nested decoders fill their target as they go, whereas the decoder of the whole
 * settings record fills a local copy and replaces its target only on full success.
 */
#include "account/SettingsResponse.h"

#include "platform/Json.h"

#include <algorithm>

namespace kavri {

QJsonValue toJson(const EventDisplayPreferences& value) {
    QJsonObject o;
    json::write(o, "showPastEvents", value.showPastEvents);
    json::write(o, "showTomorrowEvents", value.showTomorrowEvents);
    json::write(o, "showDeclinedEvents", value.showDeclinedEvents);
    json::write(o, "showPendingEvents", value.showPendingEvents);
    json::write(o, "showPersonalEvents", value.showPersonalEvents);
    json::write(o, "showAllDayEvents", value.showAllDayEvents);
    return o;
}

// toObject gives an empty object for any other JSON value, so the explicit isObject check is what
// tells a wrong type from an object without keys. The filters are plain bools, not optionals, so
// there is no unset state to fall back on.
bool fromJson(const QJsonValue& json, EventDisplayPreferences& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "showPastEvents", out.showPastEvents) &&
           json::read(o, "showTomorrowEvents", out.showTomorrowEvents) &&
           json::read(o, "showDeclinedEvents", out.showDeclinedEvents) &&
           json::read(o, "showPendingEvents", out.showPendingEvents) &&
           json::read(o, "showPersonalEvents", out.showPersonalEvents) &&
           json::read(o, "showAllDayEvents", out.showAllDayEvents);
}

QJsonValue toJson(const FocusEventCalendarSettings& value) {
    QJsonObject o;
    json::write(o, "kavriCalendarSubscriptionId", value.kavriCalendarSubscriptionId);
    json::write(o, "cgColor", value.cgColor);
    return o;
}

// Only the colour is optional here. The subscription id is a plain string, so a record without it
// is refused, and with it the settings that contain it.
bool fromJson(const QJsonValue& json, FocusEventCalendarSettings& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "kavriCalendarSubscriptionId", out.kavriCalendarSubscriptionId) &&
           json::read(o, "cgColor", out.cgColor);
}

QJsonValue toJson(const SharedCalendar& value) {
    QJsonObject o;
    json::write(o, "kavriCalendarSubscriptionId", value.kavriCalendarSubscriptionId);
    json::write(o, "showEventTitle", value.showEventTitle);
    return o;
}

// The title flag is optional, so a calendar that leaves it open stays distinct from one that sets
// it to false.
bool fromJson(const QJsonValue& json, SharedCalendar& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "kavriCalendarSubscriptionId", out.kavriCalendarSubscriptionId) &&
           json::read(o, "showEventTitle", out.showEventTitle);
}

QJsonValue toJson(const ShareForEventTypes& value) {
    QJsonObject o;
    json::write(o, "accepted", value.accepted);
    json::write(o, "maybe", value.maybe);
    json::write(o, "noAttendees", value.noAttendees);
    return o;
}

// With three optional flags, an object that names none of them still decodes; what an unset flag
// means is left to the reader of the record.
bool fromJson(const QJsonValue& json, ShareForEventTypes& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "accepted", out.accepted) && json::read(o, "maybe", out.maybe) &&
           json::read(o, "noAttendees", out.noAttendees);
}

// The result is built by position, in the order the fields of EventDisplayPreferences are
// declared. All six are bools, so reordering those fields would still compile but would swap
// filters silently; both return statements must then change too.
EventDisplayPreferences SettingsResponse::eventDisplayPreferences() const {
    // A missing list means the defaults, while an empty list is a real choice that hides all six
    // kinds. The one false below is showDeclinedEvents, third in the order.
    if (!meetings_showEvents)
        return {true, true, false, true, true, true};
    // Dereferences the list, so it may be used only after the return above has dealt with a
    // missing one. Order and duplicates in the list make no difference to the search.
    const auto shows = [this](EventStatus status) {
        return std::find(meetings_showEvents->begin(), meetings_showEvents->end(), status) !=
               meetings_showEvents->end();
    };
    // The noAttendees kind feeds showPersonalEvents; the other names match. A list of PAST and
    // ALL_DAY gives true, false, false, false, false, true.
    return {shows(EventStatus::past),    shows(EventStatus::tomorrow),    shows(EventStatus::declined),
            shows(EventStatus::pending), shows(EventStatus::noAttendees), shows(EventStatus::allDay)};
}

// The underscores are part of flat key names, not a sign of nesting; only the records and lists
// held as values bring a structure of their own.
QJsonValue toJson(const SettingsResponse& value) {
    QJsonObject o;
    json::write(o, "id", value.id);
    json::write(o, "focusEventCalendar", value.focusEventCalendar);
    json::write(o, "focus_focusDurationInMinutes", value.focus_focusDurationInMinutes);
    json::write(o, "focus_breakDurationInMinutes", value.focus_breakDurationInMinutes);
    json::write(o, "focus_cycles", value.focus_cycles);
    json::write(o, "focus_includeBreaks", value.focus_includeBreaks);
    json::write(o, "meetings_showEvents", value.meetings_showEvents);
    json::write(o, "meetings_sendNotificationBeforeMeetingInSec",
                value.meetings_sendNotificationBeforeMeetingInSec);
    json::write(o, "slack_pauseNotificationsInFocus", value.slack_pauseNotificationsInFocus);
    json::write(o, "slack_shareFocusGoalInStatus", value.slack_shareFocusGoalInStatus);
    json::write(o, "createdAt", value.createdAt);
    json::write(o, "updatedAt", value.updatedAt);
    json::write(o, "userId", value.userId);
    json::write(o, "slack_meetingStatus_enabled", value.slack_meetingStatus_enabled);
    json::write(o, "slack_meetingStatus_overrideUserStatus", value.slack_meetingStatus_overrideUserStatus);
    json::write(o, "slack_meetingStatus_enabledCalendars", value.slack_meetingStatus_enabledCalendars);
    json::write(o, "slack_meetingStatus_eventTypes", value.slack_meetingStatus_eventTypes);
    json::write(o, "workingHours", value.workingHours);
    return o;
}

bool fromJson(const QJsonValue& json, SettingsResponse& out) {
    const QJsonObject o = json.toObject();
    // Decoding goes into a fresh record, so a failure halfway leaves out exactly as it was, and a
    // success leaves nothing of its earlier contents behind, even for keys that this JSON lacks.
    SettingsResponse r;
    if (!json.isObject() || !json::read(o, "id", r.id) ||
        !json::read(o, "focusEventCalendar", r.focusEventCalendar) ||
        !json::read(o, "focus_focusDurationInMinutes", r.focus_focusDurationInMinutes) ||
        !json::read(o, "focus_breakDurationInMinutes", r.focus_breakDurationInMinutes) ||
        !json::read(o, "focus_cycles", r.focus_cycles) ||
        !json::read(o, "focus_includeBreaks", r.focus_includeBreaks) ||
        !json::read(o, "meetings_showEvents", r.meetings_showEvents) ||
        !json::read(o, "meetings_sendNotificationBeforeMeetingInSec",
                    r.meetings_sendNotificationBeforeMeetingInSec) ||
        !json::read(o, "slack_pauseNotificationsInFocus", r.slack_pauseNotificationsInFocus) ||
        !json::read(o, "slack_shareFocusGoalInStatus", r.slack_shareFocusGoalInStatus) ||
        !json::read(o, "createdAt", r.createdAt) || !json::read(o, "updatedAt", r.updatedAt) ||
        !json::read(o, "userId", r.userId) ||
        !json::read(o, "slack_meetingStatus_enabled", r.slack_meetingStatus_enabled) ||
        !json::read(o, "slack_meetingStatus_overrideUserStatus", r.slack_meetingStatus_overrideUserStatus) ||
        !json::read(o, "slack_meetingStatus_enabledCalendars", r.slack_meetingStatus_enabledCalendars) ||
        !json::read(o, "slack_meetingStatus_eventTypes", r.slack_meetingStatus_eventTypes) ||
        !json::read(o, "workingHours", r.workingHours))
        return false;
    // Reached only once every key has been accepted; a new field must be read in the condition
    // above, or it would be reset to its default here.
    out = std::move(r);
    return true;
}

} // namespace kavri
