/*
 * Keeps one event's list of updates current: each delivery of in-memory snapshots works the list
 * out again and announces it, even when the result is the same.
 */
#include "menu/day/detail/EventUpdatesViewModel.h"

#include <QPointer>

namespace kavri {

EventUpdatesViewModel::EventUpdatesViewModel(AnyEventPtr event,
                                             std::shared_ptr<EventsAggregating> eventsRepository,
                                             QObject* parent)
    : QObject(parent)
    , event_(std::move(event))
    , eventsRepository_(std::move(eventsRepository)) {
    // The QPointer turns a delivery that arrives after this object is gone into a no-op.
    QPointer<EventUpdatesViewModel> self(this);
    subscription_ =
        eventsRepository_->inMemoryEventSnapshots().sink([self](const std::vector<EventSnapshot>& list) {
            if (self)
                self->apply(list);
        });
}

// The first snapshot with this event's identifier is handed to the event to work out its updates;
// without one, the event's own updates are used.
void EventUpdatesViewModel::apply(const std::vector<EventSnapshot>& snapshots) {
    const auto first = std::find_if(snapshots.begin(), snapshots.end(), [this](const EventSnapshot& s) {
        return s.snapshot.eventIdentifier == event_->identifier();
    });
    allUpdates_ = first != snapshots.end() ? event_->allUpdates(first->snapshot) : event_->updates();
    Q_EMIT allUpdatesChanged();
}

} // namespace kavri
