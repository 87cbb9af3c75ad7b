#pragma once

// The insights of a reminded meeting, kept current while the events repository learns the
// back-end's earlier copy of the event, and the reply to its invitation from inside the toast.

#include "calendar/events/AnyEvent.h"
#include "calendar/events/EventUpdate.h"
#include "notifications/EventUpdatesViewModel.h"

#include <QMap>
#include <QObject>

#include <memory>
#include <vector>

namespace kavri {

class CalendarServicing;
class EventsAggregating;
class ToastDispatching;
class UserNotificationsHandling;

class EventReminderUpdatesViewModel final
    : public QObject,
      public std::enable_shared_from_this<EventReminderUpdatesViewModel> {
    Q_OBJECT
    Q_PROPERTY(bool requestInProgress READ requestInProgress NOTIFY requestInProgressChanged)
public:
    struct Dependencies {
        std::shared_ptr<CalendarServicing> calendarService;
        std::shared_ptr<EventsAggregating> eventsRepository;
        // The dispatcher that shows the reminder; resolved on first use.
        std::function<std::shared_ptr<ToastDispatching>()> toastDispatcher;
        // Tells the user about a reply that failed.
        std::shared_ptr<UserNotificationsHandling> notifications;
        std::function<void(const QString& event, const QMap<QString, QString>& properties)> logEvent;
    };

    static std::shared_ptr<EventReminderUpdatesViewModel> make(const AnyEventPtr& event,
                                                               Dependencies dependencies);

    bool requestInProgress() const { return requestInProgress_; }
    // The reminder's event; QObject's event handler stays reachable beside it.
    using QObject::event;
    const AnyEventPtr& event() const { return event_; }
    // Always derived from the event given at creation.
    const std::vector<EventUpdate>& allUpdates() const { return insights_->allUpdates(); }
    // The insights block's model: the count here and the block's rows are one list.
    const std::shared_ptr<EventUpdatesViewModel>& insights() const { return insights_; }

    void acceptEvent();
    void declineEvent();

Q_SIGNALS:
    void requestInProgressChanged();
    void eventChanged();
    void allUpdatesChanged();

private:
    EventReminderUpdatesViewModel(const AnyEventPtr& event, Dependencies dependencies);
    void respond(const QString& status);
    void setRequestInProgress(bool value);

    Dependencies d_;
    AnyEventPtr event_;
    std::shared_ptr<EventUpdatesViewModel> insights_;
    bool requestInProgress_ = false;
};

} // namespace kavri
