#include "calendar/workday/WorkDayOperator.h"

namespace kavri {

namespace {

constexpr qint64 hourMs = 3600 * 1000;

// Monday first: Sunday (1) counts as 8.
qint64 mondayFirst(qint64 weekday) {
    return weekday == 1 ? 8 : weekday;
}

} // namespace

int weekdayNumber(const QDateTime& date, const QTimeZone& zone) {
    // Qt counts Monday 1 … Sunday 7.
    return date.toTimeZone(zone).date().dayOfWeek() % 7 + 1;
}

bool hasDaysPassed(const QTimeZone& zone, qint64 count, const QDateTime& date, const QDateTime& now) {
    const QDateTime from = date.toTimeZone(zone), to = now.toTimeZone(zone);
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && to.time() < from.time())
        --days;
    else if (days < 0 && to.time() > from.time())
        ++days;
    return days >= count;
}

WorkDayOperator::WorkDayOperator(std::shared_ptr<const Internationalizing> i18n,
                                 std::shared_ptr<const UserProfileManagement> userService,
                                 std::shared_ptr<const DateConverting> dateConverter,
                                 std::shared_ptr<const Clock> clock)
    : i18n_(std::move(i18n))
    , userService_(std::move(userService))
    , dateConverter_(std::move(dateConverter))
    , clock_(std::move(clock)) {}

QDateTime WorkDayOperator::now() const {
    return clock_->now();
}

std::optional<WorkingHours> WorkDayOperator::workingHours() const {
    const auto profile = userService_->currentUserProfile();
    if (!profile || !profile->settings)
        return std::nullopt;
    return profile->settings->workingHours;
}

std::optional<std::vector<Interval>> WorkDayOperator::todayIntervals() const {
    const auto hours = workingHours();
    if (!hours)
        return std::nullopt;
    return hours->sortedIntervals(weekdayNumber(now(), i18n_->timeZone()));
}

std::optional<QDateTime> WorkDayOperator::dateToday(const QString& time) const {
    const auto read = dateConverter_->parseHourMinute(time);
    if (!read)
        return std::nullopt;
    const QTimeZone zone = i18n_->timeZone();
    const QDateTime date(now().toTimeZone(zone).date(), QTime(read->hour(), read->minute()), zone);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> WorkDayOperator::lastIntervalEnd() const {
    const auto intervals = todayIntervals();
    if (!intervals || intervals->empty())
        return std::nullopt;
    return dateToday(intervals->back().end);
}

bool WorkDayOperator::isWorkDayStarted() const {
    const auto intervals = todayIntervals();
    if (!intervals || intervals->empty())
        return false;
    const auto start = dateToday(intervals->front().start);
    return start && !(now() < *start);
}

bool WorkDayOperator::isWorkDayOver() const {
    const auto end = lastIntervalEnd();
    return end && !(now() < *end);
}

double WorkDayOperator::workDayTimeLeft() const {
    const auto end = lastIntervalEnd();
    if (!end)
        return 0;
    return static_cast<double>(now().msecsTo(*end)) / 1000.0;
}

std::optional<QDateTime> WorkDayOperator::workDayEndDate() const {
    return lastIntervalEnd();
}

bool WorkDayOperator::isWorkWeekOver() const {
    const auto hours = workingHours();
    if (!hours || !hours->lastDayOfTheWeek)
        return false;
    const qint64 today = mondayFirst(weekdayNumber(now(), i18n_->timeZone()));
    const qint64 last = mondayFirst(*hours->lastDayOfTheWeek);
    if (last < today)
        return true;
    if (last == today)
        return isWorkDayOver();
    return false;
}

bool WorkDayOperator::hasHourLeftInInterval() const {
    const auto intervals = todayIntervals();
    if (!intervals || intervals->empty() || !isWorkDayStarted() || isWorkDayOver())
        return false;
    const QDateTime now = this->now();
    std::optional<QDateTime> remembered;
    for (const auto& interval : *intervals) {
        const auto start = dateToday(interval.start), end = dateToday(interval.end);
        // An interval that ends before it starts (past midnight) contains no moment of today.
        if (start && end && !(now < *start) && !(*end < now))
            remembered = end;
    }
    return remembered && now.msecsTo(*remembered) >= hourMs;
}

} // namespace kavri
