#pragma once

// Answering a calendar invitation, for every place that offers accept and decline.

#include "calendar/events/AnyEvent.h"

#include <QString>

#include <functional>
#include <memory>

namespace kavri {

class CalendarServicing;
class EventsAggregating;
class UserNotificationsHandling;

struct InvitationReplyServices {
    std::shared_ptr<CalendarServicing> calendarService;
    std::shared_ptr<EventsAggregating> eventsRepository;
    // Tells the user about a reply that failed.
    std::shared_ptr<UserNotificationsHandling> notifications;
};

// Sends the user's answer ("accepted" or "declined") to the invitation of `event`. When the
// back-end answers with the changed event, that event replaces the old one in the repository
// and goes to `answered`; when the reply fails, nothing changes, the user is told with a
// notification (a reply that looked sent must not pass for one that was) and `answered` gets
// null. The request keeps `answered`, and what it holds, until the answer arrives, also after
// whoever asked has gone. False, and nothing sent, without an event or a calendar service.
bool replyToInvitation(const InvitationReplyServices& services, const QString& status,
                       const AnyEventPtr& event, std::function<void(const AnyEventPtr& changed)> answered);

} // namespace kavri
