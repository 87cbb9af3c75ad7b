#pragma once

// The application-wide event: built once from a received CalendarEvent, never changed after
// (only its meeting link is found on first read). It answers the time questions, finds the
// join link, derives insights and produces the texts the status item and the menu show.

#include "calendar/CalendarEvent.h"
#include "calendar/events/EventInfoExtracting.h"
#include "calendar/events/EventUpdate.h"
#include "calendar/events/MeetingLink.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace kavri {

class Clock;
class DateConverting;
class Internationalizing;
class NonFatalErrorLogging;

// The bounds of one of the user's calendar days, worked out once for testing many events.
struct UserDay {
    QDateTime start, end;
    // All-day events are stored as whole GMT days: the user's date, looked up in GMT.
    QDateTime allDayStart, allDayEnd;
};

// The user's day, in `zone`, that contains `day`.
UserDay userDayContaining(const QDateTime& day, const QTimeZone& zone);

class AnyEvent {
public:
    // What an event reads besides its record; all must be set.
    struct Collaborators {
        std::shared_ptr<const DateConverting> dateConverter;
        std::shared_ptr<NonFatalErrorLogging> nonFatalErrorLogger;
        std::shared_ptr<const EventInfoExtracting> eventUtility;
        std::shared_ptr<const Internationalizing> i18n;
        std::shared_ptr<const Clock> clock;
    };

    // Parses both dates (an unparsable text leaves the date absent and is reported), settles
    // the organizer's reply and computes the event's own insights.
    AnyEvent(const CalendarEvent& record, Collaborators collaborators);
    static AnyEventPtr make(const CalendarEvent& record, const Collaborators& collaborators);

    const QString& identifier() const { return identifier_; }
    const QString& calendarItemIdentifier() const { return calendarItemIdentifier_; }
    const QString& kavriCalendarSubscriptionId() const { return kavriCalendarSubscriptionId_; }
    const QString& title() const { return title_; }
    const std::optional<QDateTime>& startDate() const { return startDate_; }
    const std::optional<QDateTime>& endDate() const { return endDate_; }
    bool isAllDay() const { return isAllDay_; }
    const std::optional<QString>& location() const { return location_; }
    const std::optional<QUrl>& url() const { return url_; }
    bool hasNotes() const { return hasNotes_; }
    const std::optional<Participant>& organizer() const { return organizer_; }
    bool hasAttendees() const { return hasAttendees_; }
    const QColor& calendarColor() const { return calendarColor_; }
    const QString& calendarAccount() const { return calendarAccount_; }
    const std::vector<EventUpdate>& updates() const { return updates_; }
    const std::optional<QString>& rawNotes() const { return rawNotes_; }
    const std::vector<Participant>& unsortedParticipants() const { return unsortedParticipants_; }
    const QString& remoteStartDate() const { return remoteStartDate_; }
    const QString& remoteEndDate() const { return remoteEndDate_; }
    const Collaborators& collaborators() const { return collaborators_; }

    // The notes without the calendar provider's invitation footer.
    std::optional<QString> notes() const;
    // The same, as a view into the raw notes (no copy); valid as long as the event.
    std::optional<QStringView> notesView() const;
    // The organizer's entries first, then by reply (accepted, tentative, pending/unknown,
    // declined, none); ties keep the received order.
    std::vector<Participant> sortedParticipants() const;

    // Found on the first read and kept, also when there is none.
    const std::optional<MeetingLink>& meetingLink() const;
    std::optional<MeetingLink> detectMeetingLink() const;

    // Time predicates read the clock; the overloads taking `now` let a caller that compares
    // many events use one instant for all of them.
    bool isOngoing() const;
    bool isOngoing(const QDateTime& now) const;
    bool hasEnded() const;
    bool hasEnded(const QDateTime& now) const;
    bool endedBeforeToday() const;
    bool isAroundStart() const;
    bool isAroundStart(const QDateTime& now) const;
    bool startsWithinTenMinutes() const;
    bool startsWithinTenMinutes(const QDateTime& now) const;
    float elapsedFraction() const;
    bool isSoloEventNowOrSoon() const;
    bool isSoloEventNowOrSoon(const QDateTime& now) const;
    // Whether the event overlaps the user's calendar day that contains `day`.
    bool isOnDay(const QDateTime& day) const;
    bool isOnDay(const UserDay& day) const;

    qint64 acceptedParticipantsCount() const;
    qint64 tentativeParticipantsCount() const;
    std::optional<Participant> currentUserParticipant() const;
    std::vector<Participant> otherParticipants() const;

    // Insights against the back-end's earlier copy of this event.
    std::vector<EventUpdate> snapshotUpdates(const CalendarEvent& snapshot) const;
    std::vector<EventUpdate> allUpdates(const CalendarEvent& snapshot) const;

    // Display texts (EventDisplayTexts.cpp).
    QString startTimeText(bool keepStartSuffix) const;
    QString statusBarTimeText() const;
    // The first moment after now at which statusBarTimeText reads differently (its minutes
    // count on, or the event starts or ends); nothing without dates or once it ended. The status item and the
    // menu's card both redraw then, so they never show two counts.
    std::optional<QDateTime> statusBarTimeTextChangesAt() const;
    QString statusBarTitle(qint64 length, bool showTitle) const;
    QString meetingServiceIconName(bool wsVariant) const;

    // Equal when everything received about the event is equal, so that a changed title, time,
    // place, note or attendee list is never taken for "no change".
    bool operator==(const AnyEvent& other) const;

private:
    QDateTime now() const;
    std::optional<QDateTime> parseDate(const QString& text, int which) const;

    QString identifier_;
    QString calendarItemIdentifier_;
    QString kavriCalendarSubscriptionId_;
    QString title_;
    std::optional<QDateTime> startDate_;
    std::optional<QDateTime> endDate_;
    bool isAllDay_ = false;
    std::optional<QString> location_;
    std::optional<QUrl> url_;
    bool hasNotes_ = false;
    std::optional<Participant> organizer_;
    bool hasAttendees_ = false;
    QColor calendarColor_;
    QString calendarAccount_;
    std::vector<EventUpdate> updates_;
    std::optional<QString> rawNotes_;
    std::vector<Participant> unsortedParticipants_;
    QString remoteStartDate_;
    QString remoteEndDate_;
    Collaborators collaborators_;
    mutable std::optional<std::optional<MeetingLink>> meetingLink_;
};

// A copy of `events` in which the occurrence of `event` (same item identifier and start) is
// replaced by it; nothing is added. Other occurrences of a repeating event stay as they are.
std::vector<AnyEventPtr> replacingEvent(const std::vector<AnyEventPtr>& events, const AnyEventPtr& event);

// Equal lists of equal events: what was received counts, not which object holds it.
bool sameEvents(const std::vector<AnyEventPtr>& first, const std::vector<AnyEventPtr>& second);

} // namespace kavri
