#pragma once

#include <QString>

#include <set>
#include <tuple>

namespace kavri {

// A request of the calendar-accounts page still waiting for its answer; the page shows it as
// busy. A subscription change names the provider's id of its calendar.
struct CalendarViewRequestType {
    enum class Kind { fullRefresh, singleSubscription, disconnect };

    Kind kind = Kind::fullRefresh;
    QString calendarId; // only for singleSubscription

    static CalendarViewRequestType fullRefresh() { return {Kind::fullRefresh, {}}; }
    static CalendarViewRequestType singleSubscription(QString calendarId) {
        return {Kind::singleSubscription, std::move(calendarId)};
    }
    static CalendarViewRequestType disconnect() { return {Kind::disconnect, {}}; }

    bool operator==(const CalendarViewRequestType&) const = default;
    bool operator<(const CalendarViewRequestType& other) const {
        return std::tie(kind, calendarId) < std::tie(other.kind, other.calendarId);
    }
};

// A set: adding an entry that is there already changes nothing.
using CalendarRequestQueue = std::set<CalendarViewRequestType>;

} // namespace kavri
