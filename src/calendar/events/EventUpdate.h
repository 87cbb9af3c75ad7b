#pragma once

// Insights: short remarks shown with an event (an emoji and a sentence), and the back-end's
// earlier copy of an event that some of them are derived from.

#include "calendar/CalendarEvent.h"

#include <QJsonValue>
#include <QString>

#include <vector>

namespace kavri {

// One kind of insight with the counts some kinds carry. Build values with the named
// constructors; equality compares the kind and the counts that kind carries.
struct EventChangeType {
    enum class Kind {
        tooFewAttendeesAccepted, // accepted, all
        noOtherAttendeeAccepted,
        newAttendeeAdded, // count
        attendeeDeclined, // count
        notesChanged,
        eventRescheduled,
        noAgenda,
        eventNotRespondedYet,
        newAttachment,
        firstMeetingWithPerson,
        lastMeetingOfEvent
    };

    Kind kind = Kind::noAgenda;
    qint64 accepted = 0;
    qint64 all = 0;
    qint64 count = 0;

    static EventChangeType tooFewAttendeesAccepted(qint64 accepted, qint64 all);
    static EventChangeType newAttendeeAdded(qint64 count);
    static EventChangeType attendeeDeclined(qint64 count);
    // Kinds without counts.
    static EventChangeType of(Kind kind);

    bool operator==(const EventChangeType& other) const;

    QString emoji() const;
    QString localizedText() const;
    // The kind's name as its JSON form writes it ("attendeeDeclined").
    QString caseName() const;
};

struct EventUpdate {
    using EventChangeType = kavri::EventChangeType;
    EventChangeType type;
    bool operator==(const EventUpdate&) const = default;
};

// The back-end's earlier copy of an event; belongs to the event whose identifier equals the
// copy's eventIdentifier. Equal when the recording time and the event identifier are.
struct EventSnapshot {
    CalendarEvent snapshot;
    QString snapshottedAt;
    bool operator==(const EventSnapshot& other) const;
};

// {"attendeeDeclined": {"count": 2}}: exactly one key naming a kind; unknown keys are ignored.
QJsonValue toJson(const EventChangeType& type);
bool fromJson(const QJsonValue& json, EventChangeType& out);
QJsonValue toJson(const EventUpdate& update);
bool fromJson(const QJsonValue& json, EventUpdate& out);
QJsonValue toJson(const EventSnapshot& snapshot);
bool fromJson(const QJsonValue& json, EventSnapshot& out);

// The insights an event carries of itself: too few or no other acceptances, the user's
// missing reply, no agenda.
std::vector<EventUpdate> constructionInsights(const CalendarEvent& record);

// "[tooFewAttendeesAccepted(accepted: 1, all: 4), noAgenda]", for diagnostics.
QString describe(const std::vector<EventUpdate>& updates);

} // namespace kavri
