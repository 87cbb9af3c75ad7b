#pragma once

#include "account/UserProfileManagement.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/DateConverting.h"
#include "core/Internationalizing.h"
#include "platform/Clock.h"

#include <memory>

namespace kavri {

class WorkDayOperator final : public WorkDayOperating {
public:
    WorkDayOperator(std::shared_ptr<const Internationalizing> i18n,
                    std::shared_ptr<const UserProfileManagement> userService,
                    std::shared_ptr<const DateConverting> dateConverter, std::shared_ptr<const Clock> clock);

    std::optional<std::vector<Interval>> todayIntervals() const override;
    bool isWorkDayStarted() const override;
    bool isWorkDayOver() const override;
    double workDayTimeLeft() const override;
    std::optional<QDateTime> workDayEndDate() const override;
    bool isWorkWeekOver() const override;
    bool hasHourLeftInInterval() const override;
    std::optional<QDateTime> dateToday(const QString& time) const override;

private:
    // The moment a question is asked, read once, and the user's day it falls on.
    struct Today {
        qint64 now; // milliseconds since the epoch
        QDate date;
        QTimeZone zone;
    };
    Today today() const;
    std::optional<WorkingHours> workingHours() const;
    std::optional<std::vector<Interval>> intervalsOn(const Today& today) const;
    // The moment `time` ("HH:mm") falls on that day, in milliseconds since the epoch.
    std::optional<qint64> momentOn(const Today& today, const QString& time) const;
    std::optional<qint64> lastIntervalEnd(const Today& today) const;
    bool isWorkDayStarted(const Today& today) const;
    bool isWorkDayOver(const Today& today) const;

    std::shared_ptr<const Internationalizing> i18n_;
    std::shared_ptr<const UserProfileManagement> userService_;
    std::shared_ptr<const DateConverting> dateConverter_;
    std::shared_ptr<const Clock> clock_;
};

// The weekday of `date`: 1 = Sunday, 2 = Monday … 7 = Saturday.
int weekdayNumber(const QDate& date);

// At least `count` whole days lie between `date` and `now` in `zone` (a day is whole once the
// time of day of `date` came round again, so daylight-saving days count as one).
bool hasDaysPassed(const QTimeZone& zone, qint64 count, const QDateTime& date, const QDateTime& now);

} // namespace kavri
