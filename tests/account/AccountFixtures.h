/*
 * Supplies a complete profile as JSON text and the helpers to vary it and decode it. A test parses
 * the text with `parseJson`, changes or removes one entry with `patched`, and passes the result to
 * `decoded`, which yields the typed value or nothing. The helpers work on copies, so one parsed
 * value can serve for many variations.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace kavri::test {

// A profile as the back-end sends it, with every part filled in.
inline constexpr const char* fullProfileJson = R"({
  "id": "6520f1c9a4b3e2d1c0f9e8d7",
  "email": "maya.lindqvist@example.com",
  "createdAt": "2023-10-07T09:14:33.512Z",
  "slackIntegration": true,
  "calendarAccounts": [
    {"provider": "GOOGLE", "providerAccountId": "maya.lindqvist@example.com",
     "kavriCalendarAccountId": "acc_8f2d41", "hasSubscribedCalendar": true},
    {"provider": "GOOGLE", "providerAccountId": "maya@studio-lind.example",
     "kavriCalendarAccountId": "acc_19be07", "hasSubscribedCalendar": false}
  ],
  "focusMode": {
    "id": "fs_77a0c3", "startTime": "2024-03-12T13:30:00.000Z", "durationInSeconds": 1500,
    "goal": "Draft the Q2 roadmap", "userId": "6520f1c9a4b3e2d1c0f9e8d7",
    "slack": {"status": "Focusing", "emoji": ":umbrella:", "snoozeNotifications": true},
    "calendarSettings": {"provider": "GOOGLE", "providerAccountId": "maya.lindqvist@example.com",
                         "providerCalendarId": "primary", "kavriCalendarSubscriptionId": "sub_3c91aa"},
    "focusBlockerEventId": "evt_5d2e90"
  },
  "settings": {
    "id": "set_a1b2c3",
    "focusEventCalendar": {"kavriCalendarSubscriptionId": "sub_3c91aa", "cgColor": "#4285F4"},
    "focus_focusDurationInMinutes": 50, "focus_breakDurationInMinutes": 10, "focus_cycles": 2,
    "focus_includeBreaks": true,
    "meetings_showEvents": ["PAST", "TOMORROW", "PENDING", "NO_ATTENDEES", "ALL_DAY"],
    "meetings_sendNotificationBeforeMeetingInSec": 60,
    "slack_pauseNotificationsInFocus": true, "slack_shareFocusGoalInStatus": false,
    "createdAt": "2023-10-07T09:14:34.001Z", "updatedAt": "2024-03-01T17:02:11.870Z",
    "userId": "6520f1c9a4b3e2d1c0f9e8d7",
    "slack_meetingStatus_enabled": true, "slack_meetingStatus_overrideUserStatus": false,
    "slack_meetingStatus_enabledCalendars": [{"kavriCalendarSubscriptionId": "sub_3c91aa", "showEventTitle": true}],
    "slack_meetingStatus_eventTypes": {"accepted": true, "maybe": true, "noAttendees": false},
    "workingHours": {
      "mon": {"intervals": [{"start": "13:30", "end": "17:30"}, {"start": "9:00", "end": "12:30"}]},
      "tue": {"intervals": [{"start": "9:00", "end": "17:30"}]},
      "wed": {"intervals": [{"start": "9:00", "end": "17:30"}]},
      "thu": {"intervals": [{"start": "9:00", "end": "17:30"}]},
      "fri": {"intervals": [{"start": "9:00", "end": "15:00"}]},
      "sat": null
    }
  },
  "hasSubscribedCalendar": true,
  "accountIntegrated": true
})";

// The brackets make any JSON value acceptable, as a document's top level is an array or an object:
// `null` or `5` becomes the one element of an array. Text that does not parse gives an empty
// array, whose first element is an undefined value.
inline QJsonValue parseJson(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

// `value` with the entry at `path` replaced by `replacement`, or removed when there is none.
// A numeric segment indexes an array.
inline QJsonValue patched(const QJsonValue& value, QStringList path,
                          const std::optional<QJsonValue>& replacement) {
    // The path must not be empty, since its first segment is taken without a test. Each recursion
    // receives the shortened copy.
    const QString head = path.takeFirst();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        // Must name an existing element. A segment that is not a number converts to 0 and so
        // addresses the first one.
        const int index = head.toInt();
        if (path.isEmpty() && !replacement)
            array.removeAt(index);
        else
            array[index] = path.isEmpty() ? *replacement : patched(array[index], path, replacement);
        return array;
    }
    // Anything that is neither array nor object becomes an empty object here. Removing `intervals`
    // below the `sat` entry, which is null, therefore turns that null into an empty object.
    QJsonObject object = value.toObject();
    if (path.isEmpty() && !replacement)
        object.remove(head);
    else
        object[head] = path.isEmpty() ? *replacement : patched(object[head], path, replacement);
    // Rebuilt on the way back up: each level puts the changed child into its own copy, leaving
    // `value` as it was.
    return object;
}

// `T` must be default-constructible. If `fromJson` refuses, whatever it had already filled in is
// discarded with `out`, so a caller sees a whole value or none.
template <class T> std::optional<T> decoded(const QJsonValue& json) {
    T out{};
    if (!fromJson(json, out))
        return std::nullopt;
    return out;
}

// A string literal picks this overload, as it needs no conversion to a JSON value, and is parsed
// instead of being taken as a JSON string.
template <class T> std::optional<T> decoded(const char* text) {
    return decoded<T>(parseJson(text));
}

} // namespace kavri::test
