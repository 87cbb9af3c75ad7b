#pragma once

// Small records that the preferences keep; their owners (focus, goals) use them from here.

#include "platform/Preferences.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kavri {

// The daily focus suggestion's schedule. Times are seconds since 1970-01-01 UTC.
struct DailyFocusSuggestion {
    double lastShownTime = 0;
    double nextTimeToShow = 0;
    double showDuration = 0;
    qint64 postponeCount = 0;
    bool operator==(const DailyFocusSuggestion&) const = default;
};
QJsonValue toJson(const DailyFocusSuggestion& value);
bool fromJson(const QJsonValue& json, DailyFocusSuggestion& out);
// The stored text keeps the fields in their declared order (a JSON object would sort them).
QString storedText(const DailyFocusSuggestion& value);

// Whether do-not-disturb follows focus sessions and meetings, and whether its hook is installed.
struct DNDShortcutState {
    bool focusEnabled = true;
    bool meetingEnabled = true;
    bool installed = false;
    bool operator==(const DNDShortcutState&) const = default;
};
QJsonValue toJson(const DNDShortcutState& value);
bool fromJson(const QJsonValue& json, DNDShortcutState& out);

// One daily goal.
struct GoalResponse {
    QString id;
    QString day;
    QString goal;
    std::optional<bool> isCompleted;
    std::optional<QString> completedAt;
    bool operator==(const GoalResponse&) const = default;
};
QJsonValue toJson(const GoalResponse& value);
bool fromJson(const QJsonValue& json, GoalResponse& out);

namespace preferences {
template <> struct Codec<DailyFocusSuggestion> {
    static std::optional<QVariant> encode(const DailyFocusSuggestion& value) {
        return QVariant(storedText(value));
    }
    static std::optional<DailyFocusSuggestion> decode(const QVariant& stored) {
        return decodeElement<DailyFocusSuggestion>(stored);
    }
};
} // namespace preferences

} // namespace kavri
