#pragma once

#include "calendar/events/AnyEvent.h"
#include "calendar/events/EventUpdate.h"
#include "platform/Reactive.h"

#include <vector>

namespace kavri {

// The day's events as fetched from the back-end, filtered by the user's display preferences
// and put in list order; the one way the rest of the application reads events.
class EventsAggregating {
public:
    virtual ~EventsAggregating() = default;

    // Every subscription gets the current list at once when there is one, then a list for every
    // change of the events, of the display preferences and for every re-evaluation.
    virtual Publisher<std::vector<AnyEventPtr>> events() const = 0;
    // The snapshots fetched so far, in arrival order.
    virtual const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const = 0;
    virtual bool eventSnapshotRequestInProgress() const = 0;
    virtual Publisher<bool> eventSnapshotRequestInProgressPublisher() const = 0;
    virtual bool eventsFetchedOnce() const = 0;

    // Starts a fetch; `force` asks the back-end to bypass its cache, `daily` marks the daily one.
    virtual void refreshEvents(bool force, bool daily) = 0;
    // Re-runs the time-dependent filter of the published events without a request.
    virtual void reevaluateEvents() = 0;
    virtual void fetchEventSnapshot(const AnyEventPtr& event) = 0;
    // Drops the snapshots of events that ended before today.
    virtual void pruneEventSnapshots() = 0;
    // Replaces that occurrence of the event in the in-memory list.
    virtual void updateEvent(const AnyEventPtr& event) = 0;
};

} // namespace kavri
