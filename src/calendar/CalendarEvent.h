#pragma once

// The back-end's calendar events as received: decoded once, never changed. Dates stay the
// back-end's ISO-8601 texts; AnyEvent interprets them.

#include "calendar/Participant.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kavri {

struct EventCalendarSource {
    QString provider;
    QString providerAccountId;
    QString kavriCalendarAccountId;
};

struct EventCalendar {
    EventCalendarSource source;
    QString providerCalendarId;
    QString kavriCalendarSubscriptionId;
    QString cgColor;
};

struct CalendarEvent {
    EventCalendar calendarInformation;
    QString calendarItemExternalIdentifier;
    QString calendarItemIdentifier;
    std::optional<QString> creationDate;
    QString eventStatus;
    std::optional<QString> location;
    QString title;
    std::optional<QString> url;
    bool hasNotes = false;
    std::optional<QString> notes;
    bool hasAttendees = false;
    std::optional<std::vector<Participant>> attendees;
    QString eventIdentifier;
    bool isAllDay = false;
    std::optional<QString> occurrenceDate;
    std::optional<Participant> organizer;
    QString startDate;
    QString endDate;
};

// Body of the events request; one bad event fails the whole response.
struct EventsResponse {
    std::vector<CalendarEvent> calendarItems;
};

QJsonValue toJson(const EventCalendarSource& source);
bool fromJson(const QJsonValue& json, EventCalendarSource& out);
QJsonValue toJson(const EventCalendar& calendar);
bool fromJson(const QJsonValue& json, EventCalendar& out);
QJsonValue toJson(const CalendarEvent& event);
bool fromJson(const QJsonValue& json, CalendarEvent& out);
QJsonValue toJson(const EventsResponse& response);
bool fromJson(const QJsonValue& json, EventsResponse& out);

} // namespace kavri
