#pragma once

#include "core/contracts/SummaryVariation.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kavri {

// One total of a summary's period.
struct DurationSummary {
    // The back-end's own note; never shown.
    std::optional<QString> description;
    // Whole minutes.
    qint64 totalDuration = 0;
    // The most minutes a total may hold: their seconds are counted as a double, which holds
    // whole numbers exactly only up to 2^53.
    static constexpr qint64 maxTotalDuration = (qint64(1) << 53) / 60;
    bool operator==(const DurationSummary&) const = default;
};
QJsonValue toJson(const DurationSummary& value);
bool fromJson(const QJsonValue& json, DurationSummary& out);

struct DailySummaryResponse {
    // "day" as the back-end wrote it; never parsed.
    QString startOfTheDay;
    QString providerCalendarId;
    std::optional<double> dailyScore;
    DurationSummary focusTime;
    DurationSummary meetingTime;
    bool operator==(const DailySummaryResponse&) const = default;
};
QJsonValue toJson(const DailySummaryResponse& value);
bool fromJson(const QJsonValue& json, DailySummaryResponse& out);

struct WeeklySummaryResponse {
    // "startOfWeek" as the back-end wrote it; never parsed.
    QString startOfTheWeek;
    QString providerCalendarId;
    DurationSummary focusTime;
    DurationSummary meetingTime;
    bool operator==(const WeeklySummaryResponse&) const = default;
};
QJsonValue toJson(const WeeklySummaryResponse& value);
bool fromJson(const QJsonValue& json, WeeklySummaryResponse& out);

} // namespace kavri
