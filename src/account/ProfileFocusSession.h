#pragma once

// The focus session that runs now, as the back-end reports it: inside the profile, and as the
// answer of the focus start and update calls. Every record decodes strictly.

#include "account/Provider.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kavri {

// A calendar named by its provider coordinates.
struct CalendarQuery {
    std::optional<Provider> provider;
    std::optional<QString> providerAccountId;
    std::optional<QString> providerCalendarId;
    std::optional<QString> kavriCalendarSubscriptionId;
    bool operator==(const CalendarQuery&) const = default;
};
QJsonValue toJson(const CalendarQuery& value);
bool fromJson(const QJsonValue& json, CalendarQuery& out);

// The chat-workspace status while a session runs (also part of the focus requests' bodies).
struct FocusModeSlackStatusSettings {
    std::optional<QString> status;
    std::optional<QString> emoji;
    bool snoozeNotifications = false;
    bool operator==(const FocusModeSlackStatusSettings&) const = default;
};
QJsonValue toJson(const FocusModeSlackStatusSettings& value);
bool fromJson(const QJsonValue& json, FocusModeSlackStatusSettings& out);

struct ProfileActiveFocusSession {
    QString id;
    QString startTime; // the back-end's date-time text, kept as sent
    qint64 durationInSeconds = 0;
    std::optional<QString> goal;
    QString userId;
    std::optional<FocusModeSlackStatusSettings> slack;
    std::optional<CalendarQuery> calendarSettings;
    std::optional<QString> focusBlockerEventId;

    // The one-line label of the session: an umbrella, "Paused - " while paused, then the goal
    // or "Focus Time" when there is none.
    QString statusText(bool isPaused) const;

    // Whole seconds from `startTime` (an internet date-time with fractional seconds) to `now`,
    // 0 when the start is not in the past; nothing when the text does not parse.
    std::optional<qint64> elapsedSeconds(const QDateTime& now) const;
    // The length less the seconds elapsed by `now` (the full length when the start does not parse);
    // not positive once the planned end has passed.
    qint64 secondsLeft(const QDateTime& now) const {
        return durationInSeconds - elapsedSeconds(now).value_or(0);
    }

    bool operator==(const ProfileActiveFocusSession&) const = default;
};
QJsonValue toJson(const ProfileActiveFocusSession& value);
bool fromJson(const QJsonValue& json, ProfileActiveFocusSession& out);

} // namespace kavri
