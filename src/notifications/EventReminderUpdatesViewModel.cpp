#include "notifications/EventReminderUpdatesViewModel.h"

#include "calendar/CalendarServicing.h"
#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ToastDispatching.h"
#include "core/Localization.h"
#include "core/UserNotificationsHandling.h"

namespace kavri {

std::shared_ptr<EventReminderUpdatesViewModel>
EventReminderUpdatesViewModel::make(const AnyEventPtr& event, Dependencies dependencies) {
    std::shared_ptr<EventReminderUpdatesViewModel> model(
        new EventReminderUpdatesViewModel(event, std::move(dependencies)));
    model->start();
    return model;
}

EventReminderUpdatesViewModel::EventReminderUpdatesViewModel(const AnyEventPtr& event,
                                                             Dependencies dependencies)
    : d_(std::move(dependencies))
    , initialEvent_(event)
    , event_(event) {}

void EventReminderUpdatesViewModel::start() {
    if (initialEvent_)
        allUpdates_ = initialEvent_->updates();
    if (!d_.eventsRepository)
        return;
    std::weak_ptr<EventReminderUpdatesViewModel> weak = weak_from_this();
    snapshots_ = d_.eventsRepository->inMemoryEventSnapshots().publisher().sink(
        [weak](const std::vector<EventSnapshot>& snapshots) {
            if (auto self = weak.lock())
                self->applySnapshots(snapshots);
        });
}

void EventReminderUpdatesViewModel::applySnapshots(const std::vector<EventSnapshot>& snapshots) {
    if (!initialEvent_)
        return;
    const auto match = std::find_if(snapshots.begin(), snapshots.end(), [this](const EventSnapshot& s) {
        return s.snapshot.eventIdentifier == initialEvent_->identifier();
    });
    allUpdates_ =
        match != snapshots.end() ? initialEvent_->allUpdates(match->snapshot) : initialEvent_->updates();
    dropAnsweredInvitation();
    Q_EMIT allUpdatesChanged();
}

void EventReminderUpdatesViewModel::dropAnsweredInvitation() {
    // A reply the back-end took answers the invitation: its insight, with the buttons, goes.
    if (replied_)
        std::erase_if(allUpdates_, [](const EventUpdate& update) {
            return update.type.kind == EventChangeType::Kind::eventNotRespondedYet;
        });
}

void EventReminderUpdatesViewModel::acceptEvent() {
    if (requestInProgress_)
        return;
    if (d_.logEvent)
        d_.logEvent(QStringLiteral("acceptEventClicked"),
                    {{QStringLiteral("page"), QStringLiteral("meetingReminder")}});
    respond(QStringLiteral("accepted"));
}

void EventReminderUpdatesViewModel::declineEvent() {
    if (requestInProgress_)
        return;
    if (d_.logEvent)
        d_.logEvent(QStringLiteral("declineEventClicked"),
                    {{QStringLiteral("page"), QStringLiteral("meetingReminder")}});
    respond(QStringLiteral("declined"));
    if (const auto toasts = d_.toastDispatcher ? d_.toastDispatcher() : nullptr)
        toasts->closeAction()();
}

void EventReminderUpdatesViewModel::setRequestInProgress(bool value) {
    if (requestInProgress_ == value)
        return;
    requestInProgress_ = value;
    Q_EMIT requestInProgressChanged();
}

void EventReminderUpdatesViewModel::respond(const QString& status) {
    if (!event_ || !d_.calendarService)
        return;
    setRequestInProgress(true);
    keepAlive_ = shared_from_this();
    std::weak_ptr<EventReminderUpdatesViewModel> weak = weak_from_this();
    reply_ =
        d_.calendarService
            ->updateEventParticipation(status, event_->identifier(), event_->kavriCalendarSubscriptionId())
            .sink([weak](const RequestResult<CalendarEvent>& result) {
                auto self = weak.lock();
                if (!self)
                    return;
                if (result.isSuccess()) {
                    auto updated = AnyEvent::make(result.value(), self->event_->collaborators());
                    if (self->d_.eventsRepository)
                        self->d_.eventsRepository->updateEvent(updated);
                    self->event_ = updated;
                    Q_EMIT self->eventChanged();
                    self->replied_ = true;
                    self->dropAnsweredInvitation();
                    Q_EMIT self->allUpdatesChanged();
                } else if (self->d_.notifications) {
                    // A decline has closed the toast already: without this the failure
                    // would look like success.
                    self->d_.notifications->send(
                        localized(QStringLiteral("notifications_event_reply_failed_title")),
                        localized(QStringLiteral("notifications_event_reply_failed_body")), std::nullopt,
                        [] {});
                }
                self->setRequestInProgress(false);
                // Let go of the model on the next turn, outside this callback.
                detail::postToMain([keep = std::move(self->keepAlive_)] {});
            });
}

} // namespace kavri
