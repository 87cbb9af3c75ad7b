/*
 * Converts the summaries to JSON and back. Both responses nest DurationSummary, so its range check
 * also decides whether a whole response decodes. The keys are spelled out once in each direction
 * and have to stay the same in both.
 */
#include "review/SummaryModels.h"

#include "platform/Json.h"

namespace kavri {

QJsonValue toJson(const DurationSummary& value) {
    QJsonObject o;
    json::write(o, "description", value.description);
    json::write(o, "totalDuration", value.totalDuration);
    return o;
}

// The upper limit is 2^53 / 60 = 150119987579016 minutes, or 9007199254740960 seconds; one minute
// more would pass 2^53. toJson makes no such check, so a total outside the range can be written
// but not read back.
bool fromJson(const QJsonValue& json, DurationSummary& out) {
    const QJsonObject o = json.toObject();
    // Minutes: never negative, and few enough that they still count in seconds.
    return json.isObject() && json::read(o, "description", out.description) &&
           json::read(o, "totalDuration", out.totalDuration) && out.totalDuration >= 0 &&
           out.totalDuration <= DurationSummary::maxTotalDuration;
}

QJsonValue toJson(const DailySummaryResponse& value) {
    QJsonObject o;
    json::write(o, "day", value.startOfTheDay);
    json::write(o, "providerCalendarId", value.providerCalendarId);
    json::write(o, "dailyScore", value.dailyScore);
    o.insert("focusTime", toJson(value.focusTime));
    o.insert("meetingTime", toJson(value.meetingTime));
    return o;
}

// The fields are read in order and the first failure ends the chain, so out may be partly filled
// when this returns false. Use it only after true.
bool fromJson(const QJsonValue& json, DailySummaryResponse& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "day", out.startOfTheDay) &&
           json::read(o, "providerCalendarId", out.providerCalendarId) &&
           json::read(o, "dailyScore", out.dailyScore) && json::read(o, "focusTime", out.focusTime) &&
           json::read(o, "meetingTime", out.meetingTime);
}

QJsonValue toJson(const WeeklySummaryResponse& value) {
    QJsonObject o;
    json::write(o, "startOfWeek", value.startOfTheWeek);
    json::write(o, "providerCalendarId", value.providerCalendarId);
    o.insert("focusTime", toJson(value.focusTime));
    o.insert("meetingTime", toJson(value.meetingTime));
    return o;
}

bool fromJson(const QJsonValue& json, WeeklySummaryResponse& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "startOfWeek", out.startOfTheWeek) &&
           json::read(o, "providerCalendarId", out.providerCalendarId) &&
           json::read(o, "focusTime", out.focusTime) && json::read(o, "meetingTime", out.meetingTime);
}

} // namespace kavri
