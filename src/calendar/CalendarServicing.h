#pragma once

// The back-end's calendar endpoints: connected accounts and their calendars, calendar
// subscriptions, provider connection, the day's events, replies to invitations and the
// back-end's earlier copies of events. Every operation but connect() requires the stored
// token pair; publishers deliver on the main loop.

#include "api/EmptyResponse.h"
#include "api/HTTPServicing.h"
#include "calendar/CalendarAccount.h"
#include "calendar/CalendarEvent.h"
#include "calendar/events/EventUpdate.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace kavri {

class CalendarServicing {
public:
    virtual ~CalendarServicing() = default;

    virtual Publisher<EmptyResponse, NetworkingError>
    subscribeToCalendar(const QString& kavriCalendarAccountID, const QString& providerCalendarID) = 0;
    virtual Publisher<EmptyResponse, NetworkingError>
    unsubscribeFromCalendar(const QString& calendarSubscriptionID) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> disconnect(const QString& accountEmail) = 0;
    // The address that connects a provider account in the browser; nothing without an access
    // token. Sends no request.
    virtual std::optional<QUrl> connect() = 0;
    // The day's events in the order received. `force` bypasses the back-end's cache, `daily`
    // marks the once-a-day fetch.
    virtual Publisher<RequestResult<std::vector<CalendarEvent>>> events(bool force, bool daily) = 0;
    // The reply ("accepted" or "declined") to an invitation; answers the updated event.
    virtual Publisher<RequestResult<CalendarEvent>>
    updateEventParticipation(const QString& status, const QString& providerEventId,
                             const QString& calendarSubscriptionID) = 0;
    virtual Publisher<EventSnapshot, NetworkingError> eventSnaphot(const QString& calendarSubscriptionID,
                                                                   const QString& eventIdentifier) = 0;
    virtual Publisher<std::vector<CalendarAccount>, NetworkingError> calendars() = 0;
};

} // namespace kavri
