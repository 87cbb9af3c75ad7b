#pragma once

#include "calendar/EventsAggregating.h"

#include <QObject>

#include <memory>
#include <vector>

namespace kavri {

// The insights of one event: its own, followed by those found against the back-end's earlier
// copy of it as soon as the events repository holds one. Holds them when construction returns.
class EventUpdatesViewModel final : public QObject {
    Q_OBJECT
public:
    // Without a repository the event's own insights are all there is.
    EventUpdatesViewModel(AnyEventPtr event, std::shared_ptr<EventsAggregating> eventsRepository,
                          QObject* parent = nullptr);

    const std::vector<EventUpdate>& allUpdates() const { return allUpdates_; }
    // The back-end took the user's reply: the unanswered-invitation insight, and with it the
    // reply buttons, goes now and stays gone when the insights are worked out again.
    void invitationAnswered();

Q_SIGNALS:
    void allUpdatesChanged();

private:
    void apply(const std::vector<EventSnapshot>& snapshots);
    void dropAnsweredInvitation();

    AnyEventPtr event_;
    std::shared_ptr<EventsAggregating> eventsRepository_;
    std::vector<EventUpdate> allUpdates_;
    bool answered_ = false;
    AnyCancellable subscription_;
};

} // namespace kavri
