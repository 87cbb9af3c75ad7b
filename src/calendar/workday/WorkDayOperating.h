#pragma once

// Every question about the user's working day, answered from the current profile's working
// hours and the present moment, read afresh at each call. Weekdays and days are those of the
// user's time zone.

#include "account/WorkingHours.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace kavri {

class WorkDayOperating {
public:
    virtual ~WorkDayOperating() = default;

    // Today's intervals by ascending start; nothing without a profile, settings, working hours
    // or an entry for today.
    virtual std::optional<std::vector<Interval>> todayIntervals() const = 0;
    // Now is at or after the start of today's first interval.
    virtual bool isWorkDayStarted() const = 0;
    // Now is at or after the end of today's last interval (the one starting last).
    virtual bool isWorkDayOver() const = 0;
    // Seconds from now to the end of today's last interval (negative once passed); 0 without one.
    virtual double workDayTimeLeft() const = 0;
    virtual std::optional<QDateTime> workDayEndDate() const = 0;
    // Today comes after the week's last working day, or is that day and its work is over.
    virtual bool isWorkWeekOver() const = 0;
    // Now lies in one of today's intervals and that interval ends at least an hour from now.
    virtual bool hasHourLeftInInterval() const = 0;
    // Today at the time of day `time` ("9:00", "17:30"); nothing when it does not read.
    virtual std::optional<QDateTime> dateToday(const QString& time) const = 0;
};

} // namespace kavri
