/*
 * Carries one reply from the calendar service to whoever needs its outcome. The request is started
 * and left running, and its result becomes either a fresh event for the repository or a failure
 * notification. The caller's callback runs last in both cases.
 */
#include "calendar/InvitationReply.h"

#include "calendar/CalendarServicing.h"
#include "calendar/EventsAggregating.h"
#include "core/Localization.h"
#include "core/UserNotificationsHandling.h"

namespace kavri {

bool replyToInvitation(const InvitationReplyServices& services, const QString& status,
                       const AnyEventPtr& event, std::function<void(const AnyEventPtr& changed)> answered) {
    if (!event || !services.calendarService)
        return false;
    // The callback copies the services and the old event's collaborators, so it does not depend on
    // the caller's references, which may be gone when the answer arrives.
    sinkUntilDone<RequestResult<CalendarEvent>, Never>(
        services.calendarService->updateEventParticipation(status, event->identifier(),
                                                           event->kavriCalendarSubscriptionId()),
        [services, collaborators = event->collaborators(),
         answered = std::move(answered)](const RequestResult<CalendarEvent>& result) {
            AnyEventPtr changed;
            if (result.isSuccess()) {
                changed = AnyEvent::make(result.value(), collaborators);
                // The repository is told first, so `answered` runs after the replacement was
                // handed over.
                if (services.eventsRepository)
                    services.eventsRepository->updateEvent(changed);
            } else if (services.notifications) {
                services.notifications->send(
                    localized(QStringLiteral("notifications_event_reply_failed_title")),
                    localized(QStringLiteral("notifications_event_reply_failed_body")), std::nullopt, [] {});
            }
            if (answered)
                answered(changed);
        });
    return true;
}

} // namespace kavri
