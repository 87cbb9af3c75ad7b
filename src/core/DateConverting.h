#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace kavri {

// Durations in abbreviated units, as the summaries show them ("1h 30m", "2d 4h"): the units
// allowed, largest first, with every zero unit left out; a zero duration shows the smallest
// allowed unit ("0m"). Remainders below the smallest unit are dropped.
struct DurationFormatter {
    enum Unit { day = 1, hour = 2, minute = 4, second = 8 };
    int allowedUnits = hour | minute | second;
    // Nothing for a value that is not a finite number or when no unit is allowed.
    std::optional<QString> string(double seconds) const;
};

// The application's date formats: fixed display locale "en_GB", the user's time zone, and
// the clock of the `timeFormat` preference for event times.
class DateConverting {
public:
    virtual ~DateConverting() = default;

    // "h:mm AM/PM" (12-hour, upper-case marker as in "2:05 PM") or "HH:mm", in the user's zone.
    virtual QString eventHour(const QDateTime& date) const = 0;
    // "HH:mm" in the user's zone.
    virtual QString hourMinute(const QDateTime& date) const = 0;
    // Reads "H:mm"/"HH:mm".
    virtual std::optional<QTime> parseHourMinute(const QString& text) const = 0;
    // "yyyy-MM-dd" in the user's zone.
    virtual QString day(const QDateTime& date) const = 0;
    virtual std::optional<QDate> parseDay(const QString& text) const = 0;
    // Any other pattern (Qt date-format syntax), "en_GB" locale, the user's zone.
    virtual QString format(const QDateTime& date, const QString& pattern) const = 0;
    // Internet date-time with fractional seconds, e.g. "2024-03-05T09:30:00.000Z"; a text
    // without the fraction does not parse.
    virtual std::optional<QDateTime> parseIso8601(const QString& text) const = 0;
    virtual QString iso8601(const QDateTime& date) const = 0;
    // A formatter of durations for the caller to set up; each call gives a fresh one.
    DurationFormatter componentsFormatter() const { return {}; }
};

} // namespace kavri
