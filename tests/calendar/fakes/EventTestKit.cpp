/*
 * Supplies event tests with a predictable world: a date converter with a fixed locale and a
 * settable zone, collaborators on one manual clock, and valid event records to vary. A test takes
 * a record, passes it through the with... steps, and hands it to EventWorld::make.
 */
#include "EventTestKit.h"

#include "core/Iso8601.h"

namespace kavri::test {

// 14:05 in the chosen zone gives "14:05" in military format, otherwise 2:05 with a day-half
// marker. The fixed locale keeps the machine's own settings out of the result.
QString FakeDateConverter::eventHour(const QDateTime& date) const {
    const QDateTime local = date.toTimeZone(zone);
    return timeFormat == TimeFormat::military
               ? local.toString(QStringLiteral("HH:mm"))
               : QLocale(QStringLiteral("en_GB")).toString(local, QStringLiteral("h:mm AP"));
}

QString FakeDateConverter::hourMinute(const QDateTime& date) const {
    return date.toTimeZone(zone).toString(QStringLiteral("HH:mm"));
}

std::optional<QTime> FakeDateConverter::parseHourMinute(const QString& text) const {
    const QTime t = QTime::fromString(text, QStringLiteral("H:mm"));
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

// The zone decides the date: 23:30 UTC on 2024-03-05 is already 2024-03-06 in Tokyo.
QString FakeDateConverter::day(const QDateTime& date) const {
    return date.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> FakeDateConverter::parseDay(const QString& text) const {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString FakeDateConverter::format(const QDateTime& date, const QString& pattern) const {
    return QLocale(QStringLiteral("en_GB")).toString(date.toTimeZone(zone), pattern);
}

std::optional<QDateTime> FakeDateConverter::parseIso8601(const QString& text) const {
    return iso8601::parse(text);
}

QString FakeDateConverter::iso8601(const QDateTime& date) const {
    return iso8601::format(date);
}

// The clock is declared first in the struct, so it exists when utility and i18n take it. The
// converter's zone is separate from i18n's; changing one leaves the other as it was.
EventWorld::EventWorld()
    : clock(std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc())))
    , dateConverter(std::make_shared<FakeDateConverter>())
    , errors(std::make_shared<RecordingNonFatalErrorLogger>())
    , utility(std::make_shared<EventUtility>(clock))
    , i18n(std::make_shared<FixedInternationalizing>(clock)) {}

AnyEvent::Collaborators EventWorld::collaborators() const {
    return {dateConverter, errors, utility, i18n, clock};
}

// The text is fixed when called and does not follow later clock changes. At the starting 09:00,
// at(3600) is 10:00, the default start of eventRecord.
QString EventWorld::at(qint64 seconds) const {
    return iso8601::format(clock->now().addSecs(seconds));
}

// The times are constants, not taken from the clock; withTimes together with EventWorld::at gives
// times relative to now.
CalendarEvent eventRecord(const QString& id) {
    CalendarEvent e;
    e.calendarInformation = {{"GOOGLE", "ada@example.com", "acc-1"}, "primary", "sub-1", "#4285F4"};
    e.calendarItemExternalIdentifier = "ext-" + id;
    e.calendarItemIdentifier = "item-" + id;
    e.eventStatus = "confirmed";
    e.title = "Planning";
    e.eventIdentifier = id;
    e.startDate = "2024-03-05T10:00:00.000Z";
    e.endDate = "2024-03-05T11:00:00.000Z";
    return e;
}

CalendarEvent withTimes(CalendarEvent e, const QString& start, const QString& end) {
    e.startDate = start;
    e.endDate = end;
    return e;
}

CalendarEvent withNotes(CalendarEvent e, const QString& notes) {
    e.hasNotes = true;
    e.notes = notes;
    return e;
}

CalendarEvent withLocation(CalendarEvent e, const QString& location) {
    e.location = location;
    return e;
}

// The flag is set even for an empty list, and leaving out the organizer clears one set earlier.
CalendarEvent withAttendees(CalendarEvent e, std::vector<Participant> attendees,
                            std::optional<Participant> organizer) {
    e.hasAttendees = true;
    e.attendees = std::move(attendees);
    e.organizer = std::move(organizer);
    return e;
}

// Participant takes isCurrentUser first, so the argument order differs from this function's.
Participant person(const QString& name, std::optional<ParticipantStatus> status, bool isCurrentUser) {
    return Participant{isCurrentUser, name, status};
}

} // namespace kavri::test
