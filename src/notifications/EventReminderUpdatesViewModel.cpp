#include "notifications/EventReminderUpdatesViewModel.h"

#include "calendar/CalendarServicing.h"
#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ToastDispatching.h"
#include "core/Localization.h"
#include "core/UserNotificationsHandling.h"

namespace kavri {

std::shared_ptr<EventReminderUpdatesViewModel>
EventReminderUpdatesViewModel::make(const AnyEventPtr& event, Dependencies dependencies) {
    return std::shared_ptr<EventReminderUpdatesViewModel>(
        new EventReminderUpdatesViewModel(event, std::move(dependencies)));
}

EventReminderUpdatesViewModel::EventReminderUpdatesViewModel(const AnyEventPtr& event,
                                                             Dependencies dependencies)
    : d_(std::move(dependencies))
    , event_(event)
    , insights_(std::make_shared<EventUpdatesViewModel>(event, d_.eventsRepository)) {
    connect(insights_.get(), &EventUpdatesViewModel::allUpdatesChanged, this,
            &EventReminderUpdatesViewModel::allUpdatesChanged);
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
                    // The invitation is answered: its insight, with the buttons, goes.
                    self->insights_->invitationAnswered();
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
