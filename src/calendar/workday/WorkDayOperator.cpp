/*
 * Answers questions about the working day by placing the profile's "HH:mm" times on the user's
 * current date and comparing them with now in epoch milliseconds. Each public method takes one
 * Today and passes it to the private helpers, so the date, zone and moment within an answer agree
 * even around midnight. Missing data travels up as an empty optional and ends as false, 0 or
 * nothing. Two free functions handle weekday numbers and whole-day distances.
 */
#include "calendar/workday/WorkDayOperator.h"

namespace kavri {

namespace {

constexpr qint64 hourMs = 3600 * 1000;

// Monday first: Sunday (1) counts as 8.
qint64 mondayFirst(qint64 weekday) {
    return weekday == 1 ? 8 : weekday;
}

} // namespace

// Monday gives 1 % 7 + 1 = 2, Saturday 7, and Sunday 7 % 7 + 1 = 1.
int weekdayNumber(const QDate& date) {
    // Qt counts Monday 1 … Sunday 7.
    return date.dayOfWeek() % 7 + 1;
}

// Counts calendar days, then takes one back towards zero if the time of day was not reached.
// Monday 15:00 to Wednesday 14:00 is two dates apart but one whole day, so a `count` of 2 is not
// met; in the other direction -2 becomes -1.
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

WorkDayOperator::Today WorkDayOperator::today() const {
    const QTimeZone zone = i18n_->timeZone();
    // The date is taken after conversion to the user's zone, since near midnight it can differ
    // from the UTC date.
    const QDateTime here = clock_->utcNow().toTimeZone(zone);
    return {here.toMSecsSinceEpoch(), here.date(), zone};
}

std::optional<WorkingHours> WorkDayOperator::workingHours() const {
    const auto profile = userService_->currentUserProfile();
    if (!profile || !profile->settings)
        return std::nullopt;
    return profile->settings->workingHours;
}

std::optional<std::vector<Interval>> WorkDayOperator::intervalsOn(const Today& today) const {
    const auto hours = workingHours();
    if (!hours)
        return std::nullopt;
    // Working hours are looked up by the Sunday = 1 numbering, not by Qt's.
    return hours->sortedIntervals(weekdayNumber(today.date));
}

std::optional<qint64> WorkDayOperator::momentOn(const Today& today, const QString& time) const {
    const auto read = dateConverter_->parseHourMinute(time);
    if (!read)
        return std::nullopt;
    const QDateTime date(today.date, QTime(read->hour(), read->minute()), today.zone);
    if (!date.isValid())
        return std::nullopt;
    return date.toMSecsSinceEpoch();
}

// Takes the end of the interval that starts last, which need not be the latest end: with
// 9:00-18:00 and 12:00-17:00 it is 17:00.
std::optional<qint64> WorkDayOperator::lastIntervalEnd(const Today& today) const {
    const auto intervals = intervalsOn(today);
    if (!intervals || intervals->empty())
        return std::nullopt;
    return momentOn(today, intervals->back().end);
}

bool WorkDayOperator::isWorkDayStarted(const Today& today) const {
    const auto intervals = intervalsOn(today);
    if (!intervals || intervals->empty())
        return false;
    const auto start = momentOn(today, intervals->front().start);
    return start && today.now >= *start;
}

// False without intervals today: a day off is neither started nor over.
bool WorkDayOperator::isWorkDayOver(const Today& today) const {
    const auto end = lastIntervalEnd(today);
    return end && today.now >= *end;
}

std::optional<std::vector<Interval>> WorkDayOperator::todayIntervals() const {
    return intervalsOn(today());
}

std::optional<QDateTime> WorkDayOperator::dateToday(const QString& time) const {
    const Today now = today();
    const auto moment = momentOn(now, time);
    if (!moment)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*moment, now.zone);
}

bool WorkDayOperator::isWorkDayStarted() const {
    return isWorkDayStarted(today());
}

bool WorkDayOperator::isWorkDayOver() const {
    return isWorkDayOver(today());
}

double WorkDayOperator::workDayTimeLeft() const {
    const Today now = today();
    const auto end = lastIntervalEnd(now);
    if (!end)
        return 0;
    // Dividing as a double keeps the milliseconds; at 16:30 with an end of 17:00 the result is
    // 1800.
    return static_cast<double>(*end - now.now) / 1000.0;
}

std::optional<QDateTime> WorkDayOperator::workDayEndDate() const {
    const Today now = today();
    const auto end = lastIntervalEnd(now);
    if (!end)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*end, now.zone);
}

bool WorkDayOperator::isWorkWeekOver() const {
    const auto hours = workingHours();
    if (!hours || !hours->lastDayOfTheWeek)
        return false;
    const Today now = today();
    // Both sides are renumbered so the week ends on Sunday. With Friday (6) as the last day,
    // Sunday becomes 8 and the week is over; compared as 1 it would look unfinished.
    const qint64 day = mondayFirst(weekdayNumber(now.date));
    const qint64 last = mondayFirst(*hours->lastDayOfTheWeek);
    if (last < day)
        return true;
    if (last == day)
        return isWorkDayOver(now);
    return false;
}

bool WorkDayOperator::hasHourLeftInInterval() const {
    const Today now = today();
    const auto intervals = intervalsOn(now);
    // Leaves early when now is outside the day's span; from here on only gaps between intervals
    // remain to be ruled out.
    if (!intervals || intervals->empty() || !isWorkDayStarted(now) || isWorkDayOver(now))
        return false;
    // Where intervals overlap, the one starting later wins: at 12:30 within 9:00-13:00 and
    // 12:00-17:00 the end kept is 17:00.
    std::optional<qint64> remembered;
    for (const auto& interval : *intervals) {
        const auto start = momentOn(now, interval.start), end = momentOn(now, interval.end);
        // An interval that ends before it starts (past midnight) contains no moment of today.
        if (start && end && now.now >= *start && now.now <= *end)
            remembered = end;
    }
    // Exactly one hour is enough: with an end of 17:00, 16:00 passes and 16:01 does not.
    return remembered && *remembered - now.now >= hourMs;
}

} // namespace kavri
