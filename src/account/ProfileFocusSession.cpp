/*
 * Converts the running focus session and its nested records to and from JSON, and works out its
 * label and its elapsed time. The decoders write straight into their target and stop at the first
 * key that fails, so after a false result the target may hold a mix of old and new values. The
 * start time stays text through decoding and is parsed only when the elapsed time is asked for, so
 * a malformed one does not make the record fail.
 */
#include "account/ProfileFocusSession.h"

#include "core/Iso8601.h"
#include "platform/Json.h"

#include <algorithm>

namespace kavri {

QJsonValue toJson(const CalendarQuery& value) {
    QJsonObject o;
    json::write(o, "provider", value.provider);
    json::write(o, "providerAccountId", value.providerAccountId);
    json::write(o, "providerCalendarId", value.providerCalendarId);
    json::write(o, "kavriCalendarSubscriptionId", value.kavriCalendarSubscriptionId);
    return o;
}

bool fromJson(const QJsonValue& json, CalendarQuery& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "provider", out.provider) &&
           json::read(o, "providerAccountId", out.providerAccountId) &&
           json::read(o, "providerCalendarId", out.providerCalendarId) &&
           json::read(o, "kavriCalendarSubscriptionId", out.kavriCalendarSubscriptionId);
}

QJsonValue toJson(const FocusModeSlackStatusSettings& value) {
    QJsonObject o;
    json::write(o, "status", value.status);
    json::write(o, "emoji", value.emoji);
    json::write(o, "snoozeNotifications", value.snoozeNotifications);
    return o;
}

bool fromJson(const QJsonValue& json, FocusModeSlackStatusSettings& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "status", out.status) && json::read(o, "emoji", out.emoji) &&
           json::read(o, "snoozeNotifications", out.snoozeNotifications);
}

// An empty goal counts as none, but one of blanks alone is shown as it is. A paused session with
// the goal "Write" reads as the umbrella followed by "Paused - Write".
QString ProfileActiveFocusSession::statusText(bool isPaused) const {
    const QString prefix =
        isPaused ? QStringLiteral("\u2602\uFE0F Paused - ") : QStringLiteral("\u2602\uFE0F ");
    return prefix + (goal && !goal->isEmpty() ? *goal : QStringLiteral("Focus Time"));
}

std::optional<qint64> ProfileActiveFocusSession::elapsedSeconds(const QDateTime& now) const {
    const auto started = iso8601::parse(startTime);
    if (!started)
        return std::nullopt;
    // The division drops the fraction: a start 90,700 ms ago gives 90, so a session of 1500
    // seconds has 1410 left. A start still ahead gives a negative span, which is raised to 0 so
    // that the time left never exceeds the length.
    return std::max<qint64>(0, started->msecsTo(now) / 1000);
}

QJsonValue toJson(const ProfileActiveFocusSession& value) {
    QJsonObject o;
    json::write(o, "id", value.id);
    json::write(o, "startTime", value.startTime);
    json::write(o, "durationInSeconds", value.durationInSeconds);
    json::write(o, "goal", value.goal);
    json::write(o, "userId", value.userId);
    json::write(o, "slack", value.slack);
    json::write(o, "calendarSettings", value.calendarSettings);
    json::write(o, "focusBlockerEventId", value.focusBlockerEventId);
    return o;
}

bool fromJson(const QJsonValue& json, ProfileActiveFocusSession& out) {
    const QJsonObject o = json.toObject();
    // A length outside what a session can last would overflow the countdown's arithmetic.
    constexpr qint64 longestSession = 366LL * 24 * 3600;
    // The length is checked right after it is read, with both ends allowed: 0 passes, and so does
    // 31,622,400 seconds (366 days), while one second more fails the whole record.
    return json.isObject() && json::read(o, "id", out.id) && json::read(o, "startTime", out.startTime) &&
           json::read(o, "durationInSeconds", out.durationInSeconds) && out.durationInSeconds >= 0 &&
           out.durationInSeconds <= longestSession && json::read(o, "goal", out.goal) &&
           json::read(o, "userId", out.userId) && json::read(o, "slack", out.slack) &&
           json::read(o, "calendarSettings", out.calendarSettings) &&
           json::read(o, "focusBlockerEventId", out.focusBlockerEventId);
}

} // namespace kavri
