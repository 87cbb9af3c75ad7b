#pragma once

// The user's weekly working schedule as the back-end keeps it: per weekday a list of intervals
// written as H:mm texts. Decoding parses every time once and derives the sorted intervals and the
// week's last working day, so the work-day questions read prepared values.
//
// Weekday numbers: 1 = Sunday, 2 = Monday … 7 = Saturday.

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kavri {

// A time of day as written; no range is enforced (24:00 or 9:75 are kept as they are).
struct HourMin {
    qint64 hour = 0;
    qint64 minutes = 0;

    // The first "<digits>:" gives the hour, the first ":<one or two digits>" the minutes; each is
    // searched on its own, anywhere in the text. Nothing when either is missing or the hour
    // does not fit in 64 bits.
    static std::optional<HourMin> parse(const QString& text);
};
QJsonValue toJson(const HourMin& value);
bool fromJson(const QJsonValue& json, HourMin& out);

struct Interval {
    QString start;
    QString end;
    std::optional<HourMin> startHourMin;
    std::optional<HourMin> endHourMin;
    // Minutes after midnight; absent when the text does not parse (or the hour is too large for
    // the minutes to be represented).
    std::optional<qint64> startInMins;
    std::optional<qint64> endInMins;

    Interval() = default;
    Interval(QString start, QString end);

    // Compares the texts only.
    bool operator==(const Interval& other) const { return start == other.start && end == other.end; }
};
QJsonValue toJson(const Interval& value);
bool fromJson(const QJsonValue& json, Interval& out); // "start", "end"; derived keys ignored

struct WorkingHours {
    struct DayInterval {
        std::vector<Interval> intervals;
        // `intervals` by ascending start, stable; intervals without a start minute go last.
        std::optional<std::vector<Interval>> sortedIntervals;

        bool operator==(const DayInterval&) const = default;
    };

    std::optional<DayInterval> mon;
    std::optional<DayInterval> tue;
    std::optional<DayInterval> wed;
    std::optional<DayInterval> thu;
    std::optional<DayInterval> fri;
    std::optional<DayInterval> sat;
    std::optional<DayInterval> sun;
    // The last day, Monday to Sunday, that has an interval; derived when decoding.
    std::optional<qint64> lastDayOfTheWeek;

    // The day's sorted intervals; nothing for an absent day or a number outside 1…7.
    std::optional<std::vector<Interval>> sortedIntervals(qint64 weekday) const;

    // Day by day, by the received intervals only; the derived fields take no part.
    bool operator==(const WorkingHours& other) const;
};
QJsonValue toJson(const WorkingHours::DayInterval& value);
bool fromJson(const QJsonValue& json, WorkingHours::DayInterval& out); // derives sortedIntervals
QJsonValue toJson(const WorkingHours& value);
// A day that does not decode is left absent; only a non-object fails.
bool fromJson(const QJsonValue& json, WorkingHours& out);

} // namespace kavri
