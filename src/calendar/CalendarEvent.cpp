/*
 * Converts the back-end's calendar events to and from JSON, from the events response down to the
 * account an event's calendar belongs to. Each type has a writer and a reader that use the same
 * keys, so a key changed in one must be changed in the other. The readers check that fields can be
 * read, not that their values make sense together; dates and statuses pass through as plain text.
 */
#include "calendar/CalendarEvent.h"

#include "platform/Json.h"

namespace kavri {

QJsonValue toJson(const EventCalendarSource& source) {
    QJsonObject o;
    json::write(o, "provider", source.provider);
    json::write(o, "providerAccountId", source.providerAccountId);
    json::write(o, "kavriCalendarAccountId", source.kavriCalendarAccountId);
    return o;
}

// All three texts must be readable; the && chain stops at the first that is not and leaves the
// later members of out untouched.
bool fromJson(const QJsonValue& json, EventCalendarSource& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "provider", out.provider) &&
           json::read(o, "providerAccountId", out.providerAccountId) &&
           json::read(o, "kavriCalendarAccountId", out.kavriCalendarAccountId);
}

QJsonValue toJson(const EventCalendar& calendar) {
    QJsonObject o;
    // The source becomes an object of its own under this key, so the reader has to descend one
    // level to reach the provider.
    json::write(o, "source", calendar.source);
    json::write(o, "providerCalendarId", calendar.providerCalendarId);
    json::write(o, "kavriCalendarSubscriptionId", calendar.kavriCalendarSubscriptionId);
    json::write(o, "cgColor", calendar.cgColor);
    return o;
}

bool fromJson(const QJsonValue& json, EventCalendar& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "source", out.source) &&
           json::read(o, "providerCalendarId", out.providerCalendarId) &&
           json::read(o, "kavriCalendarSubscriptionId", out.kavriCalendarSubscriptionId) &&
           json::read(o, "cgColor", out.cgColor);
}

// The hasNotes and hasAttendees flags are written as stored, not worked out from notes and
// attendees, so whoever builds an event has to keep them in step.
QJsonValue toJson(const CalendarEvent& e) {
    QJsonObject o;
    json::write(o, "calendarInformation", e.calendarInformation);
    json::write(o, "calendarItemExternalIdentifier", e.calendarItemExternalIdentifier);
    json::write(o, "calendarItemIdentifier", e.calendarItemIdentifier);
    json::write(o, "creationDate", e.creationDate);
    json::write(o, "eventStatus", e.eventStatus);
    json::write(o, "location", e.location);
    json::write(o, "title", e.title);
    json::write(o, "url", e.url);
    json::write(o, "hasNotes", e.hasNotes);
    json::write(o, "notes", e.notes);
    json::write(o, "hasAttendees", e.hasAttendees);
    json::write(o, "attendees", e.attendees);
    json::write(o, "eventIdentifier", e.eventIdentifier);
    json::write(o, "isAllDay", e.isAllDay);
    json::write(o, "occurrenceDate", e.occurrenceDate);
    json::write(o, "organizer", e.organizer);
    json::write(o, "startDate", e.startDate);
    json::write(o, "endDate", e.endDate);
    return o;
}

// A false result can leave out half filled: if title fails, location may already hold the new
// value while url is still the old one. Dates are not parsed here, so a startDate that is no date,
// or one later than endDate, still decodes.
bool fromJson(const QJsonValue& json, CalendarEvent& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "calendarInformation", out.calendarInformation) &&
           json::read(o, "calendarItemExternalIdentifier", out.calendarItemExternalIdentifier) &&
           json::read(o, "calendarItemIdentifier", out.calendarItemIdentifier) &&
           json::read(o, "creationDate", out.creationDate) && json::read(o, "eventStatus", out.eventStatus) &&
           json::read(o, "location", out.location) && json::read(o, "title", out.title) &&
           json::read(o, "url", out.url) && json::read(o, "hasNotes", out.hasNotes) &&
           json::read(o, "notes", out.notes) && json::read(o, "hasAttendees", out.hasAttendees) &&
           json::read(o, "attendees", out.attendees) &&
           json::read(o, "eventIdentifier", out.eventIdentifier) && json::read(o, "isAllDay", out.isAllDay) &&
           json::read(o, "occurrenceDate", out.occurrenceDate) && json::read(o, "organizer", out.organizer) &&
           json::read(o, "startDate", out.startDate) && json::read(o, "endDate", out.endDate);
}

QJsonValue toJson(const EventsResponse& response) {
    QJsonObject o;
    json::write(o, "calendarItems", response.calendarItems);
    return o;
}

// JSON that is not an object, such as a bare array of events, is refused: the list has to stand
// under calendarItems.
bool fromJson(const QJsonValue& json, EventsResponse& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "calendarItems", out.calendarItems);
}

} // namespace kavri
