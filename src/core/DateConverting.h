#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace kavri {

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
};

} // namespace kavri
