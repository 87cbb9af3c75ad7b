#pragma once

// The stateless event-selection service: which events are still to come and in which order,
// which meeting to join now, which event comes next, the events repository's list order, and
// the link pattern of a meeting service.

#include "core/MeetingServices.h"

#include <QRegularExpression>

#include <memory>
#include <vector>

namespace kavri {

class AnyEvent;
using AnyEventPtr = std::shared_ptr<const AnyEvent>;

class EventInfoExtracting {
public:
    virtual ~EventInfoExtracting() = default;

    // Not ended, not all-day, not focus-blocker events; events around their start first, then
    // those under way, then those to come. Events lacking a start or an end come last, in
    // their given order.
    virtual std::vector<AnyEventPtr> upcomingEvents(const std::vector<AnyEventPtr>& events) const = 0;
    // The linked meeting under way or starting within ten minutes, or null.
    virtual AnyEventPtr eventToJoin(const std::vector<AnyEventPtr>& events) const = 0;
    // The first upcoming event starting more than two minutes from now, or null.
    virtual AnyEventPtr nextEvent(const std::vector<AnyEventPtr>& events) const = 0;
    // The pairwise test of the events repository's list order.
    virtual bool isListedBefore(const AnyEvent& first, const AnyEvent& second) const = 0;
    // The events in the repository's list order; the pairwise test alone is not a consistent
    // order when all-day and timed events mix, so sort with this.
    virtual std::vector<AnyEventPtr> inListOrder(std::vector<AnyEventPtr> events) const = 0;
    // The link pattern of `service`, or null for the services without one.
    virtual const QRegularExpression* regex(MeetingServices service) const = 0;
};

} // namespace kavri
