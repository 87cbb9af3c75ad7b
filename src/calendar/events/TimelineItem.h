#pragma once

#include "calendar/events/EventInfoExtracting.h"
#include "core/DateConverting.h"
#include "core/StoredRecords.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kavri {

// One entry of the popover's day list: an event, or a goal of the day the user completed.
using TimelineItemType = std::variant<AnyEventPtr, GoalResponse>;

class TimelineItem {
public:
    explicit TimelineItem(AnyEventPtr event);
    // Placed at the goal's completion time; at `now` when that does not read as a date, and
    // without a start when the goal has none.
    TimelineItem(const GoalResponse& goal, std::shared_ptr<const DateConverting> dateConverter,
                 const QDateTime& now);

    const TimelineItemType& timelineItemType() const { return type_; }
    const QString& title() const { return title_; }
    const QString& calendarItemIdentifier() const { return calendarItemIdentifier_; }
    const std::optional<QDateTime>& startDate() const { return startDate_; }
    void setStartDate(std::optional<QDateTime> date) { startDate_ = std::move(date); }

    // The same entry: items are compared by identity only, so an event whose title changed
    // between two publications is still the same item.
    bool operator==(const TimelineItem& other) const {
        return calendarItemIdentifier_ == other.calendarItemIdentifier_;
    }

private:
    std::shared_ptr<const DateConverting> dateConverter_;
    TimelineItemType type_;
    QString title_;
    QString calendarItemIdentifier_;
    std::optional<QDateTime> startDate_;
};

using TimelineItemPtr = std::shared_ptr<TimelineItem>;

// The day list's order: by start, an item without a start counting as `now`; items starting
// together keep the order in which they were given.
std::vector<TimelineItemPtr> orderedOnDay(std::vector<TimelineItemPtr> items, const QDateTime& now);

} // namespace kavri
