/*
 * Sends the reply to a reminded meeting's invitation and relays changes of its insights. Accept
 * and decline both go through respond, which raises requestInProgress_, sends the reply and, when
 * a changed event comes back, swaps the event and drops the unanswered insight. While the flag is
 * up, further clicks do nothing. The object must be owned by a shared_ptr, because respond calls
 * shared_from_this.
 */
#include "notifications/EventReminderUpdatesViewModel.h"

#include "calendar/InvitationReply.h"
#include "calendar/contracts/ToastDispatching.h"

namespace kavri {

std::shared_ptr<EventReminderUpdatesViewModel>
EventReminderUpdatesViewModel::make(const AnyEventPtr& event, Dependencies dependencies) {
    // The constructor is private, which rules out std::make_shared here.
    return std::shared_ptr<EventReminderUpdatesViewModel>(
        new EventReminderUpdatesViewModel(event, std::move(dependencies)));
}

EventReminderUpdatesViewModel::EventReminderUpdatesViewModel(const AnyEventPtr& event,
                                                             Dependencies dependencies)
    : d_(std::move(dependencies))
    , event_(event)
    , insights_(std::make_shared<EventUpdatesViewModel>(event, d_.eventsRepository)) {
    // insights_ fills its first list in its own constructor, before this connection exists, so
    // that list is not signalled and has to be read through allUpdates().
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
    // closeAction() returns the closing function, hence the second pair of brackets.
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
    // Raised before the request goes out, so that an answer arriving within the call still lowers
    // the flag last.
    setRequestInProgress(true);
    // A decline closes the toast at once: the request keeps the model until its answer.
    const bool sent = replyToInvitation({d_.calendarService, d_.eventsRepository, d_.notifications}, status,
                                        event_, [self = shared_from_this()](const AnyEventPtr& changed) {
                                            if (changed) {
                                                self->event_ = changed;
                                                Q_EMIT self->eventChanged();
                                                // The invitation is answered: its insight, with the buttons,
                                                // goes.
                                                self->insights_->invitationAnswered();
                                            }
                                            // Reached after a failed reply too: without a changed
                                            // event the insight and its buttons stay and can be
                                            // clicked again.
                                            self->setRequestInProgress(false);
                                        });
    if (!sent)
        setRequestInProgress(false);
}

} // namespace kavri
