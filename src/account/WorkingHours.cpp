/*
 * Decodes the weekly schedule and prepares the values its readers ask for. Building an interval
 * parses its two texts into hour and minute and then into minutes after midnight, and each decoded
 * day is sorted by those minutes. Once the days are read, the week is searched backwards for its
 * last day with an interval. One table ties JSON key, member and weekday number together; lookup,
 * comparison and both conversions of the week walk it.
 */
#include "account/WorkingHours.h"

#include "core/Constants.h"
#include "platform/Json.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace kavri {

namespace {

using Day = std::optional<WorkingHours::DayInterval> WorkingHours::*;

// The pointer to member lets one loop reach the same day in two different schedules, as the
// comparison needs.
struct DayEntry {
    const char* key;
    Day day;
    qint64 weekday;
};

// Monday first, the order of the JSON keys.
constexpr std::array<DayEntry, 7> days{{{"mon", &WorkingHours::mon, 2},
                                        {"tue", &WorkingHours::tue, 3},
                                        {"wed", &WorkingHours::wed, 4},
                                        {"thu", &WorkingHours::thu, 5},
                                        {"fri", &WorkingHours::fri, 6},
                                        {"sat", &WorkingHours::sat, 7},
                                        {"sun", &WorkingHours::sun, 1}}};

std::optional<qint64> minutesAfterMidnight(const std::optional<HourMin>& time) {
    if (!time)
        return std::nullopt;
    qint64 minutes = 0;
    // 9:30 gives 9 * 60 + 30 = 570. Out-of-range parts are simply added up: 24:00 gives 1440 and
    // 9:75 gives 615. A product or sum beyond 64 bits gives nothing instead of a wrapped number.
    if (__builtin_mul_overflow(time->hour, qint64(60), &minutes) ||
        __builtin_add_overflow(minutes, time->minutes, &minutes))
        return std::nullopt;
    return minutes;
}

std::vector<Interval> sortedByStart(std::vector<Interval> intervals) {
    std::stable_sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
        // Starts of 780, none and 540 come out as 540, 780, none. Two intervals without a start
        // compare as equal, which the sort needs for a consistent order and which keeps them as
        // received.
        if (!a.startInMins || !b.startInMins)
            return a.startInMins.has_value() && !b.startInMins.has_value();
        return *a.startInMins < *b.startInMins;
    });
    return intervals;
}

} // namespace

std::optional<HourMin> HourMin::parse(const QString& text) {
    const QRegularExpressionMatch hourMatch = constants::hourPartRegex().match(text);
    if (!hourMatch.hasMatch())
        return std::nullopt;
    // The match includes the colon, so it is cut off the end here and off the front for the
    // minutes: "09:30" matches as "09:" and ":30" and gives 9 and 30.
    const QString hourText = hourMatch.captured().chopped(1);
    const QRegularExpressionMatch minuteMatch = constants::minutePartRegex().match(text);
    if (!minuteMatch.hasMatch())
        return std::nullopt;
    const QString minuteText = minuteMatch.captured().mid(1);
    if (hourText.isEmpty() || minuteText.isEmpty())
        return std::nullopt;
    bool hourOk = false, minuteOk = false;
    const qint64 hour = hourText.toLongLong(&hourOk, 10);
    const qint64 minutes = minuteText.toLongLong(&minuteOk, 10);
    if (!hourOk || !minuteOk)
        return std::nullopt;
    return HourMin{hour, minutes};
}

QJsonValue toJson(const HourMin& value) {
    QJsonObject o;
    json::write(o, "hour", value.hour);
    json::write(o, "minutes", value.minutes);
    return o;
}

bool fromJson(const QJsonValue& json, HourMin& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "hour", out.hour) && json::read(o, "minutes", out.minutes);
}

// The parsed fields read the members start and end, not the moved-from arguments. Members are
// initialised in the order of their declaration, so the texts must stay declared before the parsed
// times, and those before the minutes.
Interval::Interval(QString startText, QString endText)
    : start(std::move(startText))
    , end(std::move(endText))
    , startHourMin(HourMin::parse(start))
    , endHourMin(HourMin::parse(end))
    , startInMins(minutesAfterMidnight(startHourMin))
    , endInMins(minutesAfterMidnight(endHourMin)) {}

QJsonValue toJson(const Interval& value) {
    QJsonObject o;
    json::write(o, "start", value.start);
    json::write(o, "end", value.end);
    json::write(o, "startHourMin", value.startHourMin);
    json::write(o, "endHourMin", value.endHourMin);
    json::write(o, "startInMins", value.startInMins);
    json::write(o, "endInMins", value.endInMins);
    return o;
}

bool fromJson(const QJsonValue& json, Interval& out) {
    const QJsonObject o = json.toObject();
    QString start, end;
    if (!json.isObject() || !json::read(o, "start", start) || !json::read(o, "end", end))
        return false;
    // Going through the constructor keeps the parsed fields in step with the texts, whatever the
    // JSON says about them.
    out = Interval(std::move(start), std::move(end));
    return true;
}

QJsonValue toJson(const WorkingHours::DayInterval& value) {
    QJsonObject o;
    json::write(o, "intervals", value.intervals);
    json::write(o, "sortedIntervals", value.sortedIntervals);
    return o;
}

bool fromJson(const QJsonValue& json, WorkingHours::DayInterval& out) {
    const QJsonObject o = json.toObject();
    std::vector<Interval> intervals;
    if (!json.isObject() || !json::read(o, "intervals", intervals))
        return false;
    // Sorts a copy, and must come before the move below, which takes the list away. The received
    // order stays in intervals.
    out.sortedIntervals = sortedByStart(intervals);
    out.intervals = std::move(intervals);
    return true;
}

std::optional<std::vector<Interval>> WorkingHours::sortedIntervals(qint64 weekday) const {
    for (const auto& entry : days)
        if (entry.weekday == weekday) {
            const auto& day = this->*entry.day;
            return day ? day->sortedIntervals : std::nullopt;
        }
    return std::nullopt;
}

bool WorkingHours::operator==(const WorkingHours& other) const {
    for (const auto& entry : days) {
        const auto &mine = this->*entry.day, &theirs = other.*entry.day;
        // An absent day differs from a present day with an empty list, and the same intervals in
        // another order differ too.
        if (mine.has_value() != theirs.has_value() || (mine && mine->intervals != theirs->intervals))
            return false;
    }
    return true;
}

QJsonValue toJson(const WorkingHours& value) {
    QJsonObject o;
    for (const auto& entry : days)
        json::write(o, entry.key, value.*entry.day);
    // Decoding does not read this key back; it derives the day anew.
    json::write(o, "lastDayOfTheWeek", value.lastDayOfTheWeek);
    return o;
}

bool fromJson(const QJsonValue& json, WorkingHours& out) {
    if (!json.isObject())
        return false;
    const QJsonObject o = json.toObject();
    // Filled apart from out, so a day missing from this JSON ends up absent instead of keeping
    // what out held before.
    WorkingHours result;
    for (const auto& entry : days)
        json::tolerate(o, entry.key, result.*entry.day);
    // Sunday ends the week, so look from Sunday back to Monday.
    for (auto entry = days.rbegin(); entry != days.rend(); ++entry) {
        // Intervals on Monday and Friday give 6; one on Sunday as well gives 1. The highest number
        // would not do, because Sunday has the lowest. Empty days are passed over, and a week
        // without intervals leaves the field absent.
        const auto& day = result.*entry->day;
        if (day && !day->intervals.empty()) {
            result.lastDayOfTheWeek = entry->weekday;
            break;
        }
    }
    out = std::move(result);
    return true;
}

} // namespace kavri
