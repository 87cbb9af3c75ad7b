/*
 * Builds day-list entries from events and completed goals, copying title, identifier and start at
 * construction, and sorts a mixed list of them by start.
 */
#include "calendar/events/TimelineItem.h"

#include "calendar/events/AnyEvent.h"
#include "core/Iso8601.h"

#include <algorithm>

namespace kavri {

// `event` must not be null, as it is read at once.
TimelineItem::TimelineItem(AnyEventPtr event)
    : type_(event)
    , title_(event->title())
    , calendarItemIdentifier_(event->calendarItemIdentifier())
    , startDate_(event->startDate()) {}

TimelineItem::TimelineItem(const GoalResponse& goal, std::shared_ptr<const DateConverting> dateConverter,
                           const QDateTime& now)
    : dateConverter_(std::move(dateConverter))
    , type_(goal)
    , title_(goal.goal)
    , calendarItemIdentifier_(goal.id) {
    // Read both precisions, as the completed-goal row does, so the two agree on when a goal was done.
    if (goal.completedAt)
        startDate_ = iso8601::parseWithOrWithoutFraction(*goal.completedAt).value_or(now);
}

std::vector<TimelineItemPtr> orderedOnDay(std::vector<TimelineItemPtr> items, const QDateTime& now) {
    // One fixed `now` stands in for every missing start; a clock read per comparison could change
    // an item's place midway and break the ordering std::stable_sort relies on.
    std::stable_sort(items.begin(), items.end(), [&now](const TimelineItemPtr& a, const TimelineItemPtr& b) {
        return a->startDate().value_or(now) < b->startDate().value_or(now);
    });
    return items;
}

} // namespace kavri
