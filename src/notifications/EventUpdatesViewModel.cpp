/*
 * Works out an event's insights from the repository's snapshots and filters out the invitation
 * once answered. Each snapshot list leads to apply, which rebuilds the whole list, so the filter
 * has to run again every time.
 */
#include "notifications/EventUpdatesViewModel.h"

#include <QPointer>

namespace kavri {

EventUpdatesViewModel::EventUpdatesViewModel(AnyEventPtr event,
                                             std::shared_ptr<EventsAggregating> eventsRepository,
                                             QObject* parent)
    : QObject(parent)
    , event_(std::move(event))
    , eventsRepository_(std::move(eventsRepository)) {
    if (!eventsRepository_) {
        if (event_)
            allUpdates_ = event_->updates();
        return;
    }
    // A delivery after this object is destroyed finds the pointer null and does nothing.
    QPointer<EventUpdatesViewModel> self(this);
    subscription_ =
        eventsRepository_->inMemoryEventSnapshots().sink([self](const std::vector<EventSnapshot>& list) {
            if (self)
                self->apply(list);
        });
}

void EventUpdatesViewModel::apply(const std::vector<EventSnapshot>& snapshots) {
    if (!event_)
        return;
    const auto first = std::find_if(snapshots.begin(), snapshots.end(), [this](const EventSnapshot& s) {
        return s.snapshot.eventIdentifier == event_->identifier();
    });
    // Without a snapshot of this event, only its own insights remain.
    allUpdates_ = first != snapshots.end() ? event_->allUpdates(first->snapshot) : event_->updates();
    dropAnsweredInvitation();
    Q_EMIT allUpdatesChanged();
}

void EventUpdatesViewModel::invitationAnswered() {
    // Set first, since dropAnsweredInvitation does nothing until it is true. It is not reset
    // afterwards.
    answered_ = true;
    dropAnsweredInvitation();
    Q_EMIT allUpdatesChanged();
}

void EventUpdatesViewModel::dropAnsweredInvitation() {
    if (answered_)
        std::erase_if(allUpdates_, [](const EventUpdate& update) {
            return update.type.kind == EventChangeType::Kind::eventNotRespondedYet;
        });
}

} // namespace kavri
