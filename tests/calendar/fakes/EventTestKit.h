#pragma once

#include "support/FixedInternationalizing.h"

// Fakes of what an event reads besides its record, and builders of event records.

#include "calendar/CalendarEvent.h"
#include "calendar/events/AnyEvent.h"
#include "calendar/events/EventUtility.h"
#include "core/Constants.h"
#include "core/DateConverting.h"
#include "core/Internationalizing.h"
#include "core/NonFatalError.h"
#include "support/ManualClock.h"

#include <QTimeZone>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUrl& url, std::ostream* os) {
    *os << '<' << url.toString().toStdString() << '>';
}

namespace kavri::test {

class FakeDateConverter final : public DateConverting {
public:
    TimeFormat timeFormat = TimeFormat::military;
    QTimeZone zone = QTimeZone::utc();

    QString eventHour(const QDateTime& date) const override;
    QString hourMinute(const QDateTime& date) const override;
    std::optional<QTime> parseHourMinute(const QString& text) const override;
    QString day(const QDateTime& date) const override;
    std::optional<QDate> parseDay(const QString& text) const override;
    QString format(const QDateTime& date, const QString& pattern) const override;
    std::optional<QDateTime> parseIso8601(const QString& text) const override;
    QString iso8601(const QDateTime& date) const override;
};

class RecordingNonFatalErrorLogger final : public NonFatalErrorLogging {
public:
    std::vector<std::pair<NonFatalErrorCode, std::optional<QString>>> reports;
    void capture(NonFatalErrorCode code, const std::optional<QString>& detail) override {
        reports.emplace_back(code, detail);
    }
};

// An event's collaborators on a manual clock, set to 2024-03-05 09:00 UTC.
struct EventWorld {
    EventWorld();

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<FakeDateConverter> dateConverter;
    std::shared_ptr<RecordingNonFatalErrorLogger> errors;
    std::shared_ptr<EventUtility> utility;
    std::shared_ptr<FixedInternationalizing> i18n;

    AnyEvent::Collaborators collaborators() const;
    AnyEventPtr make(const CalendarEvent& record) const { return AnyEvent::make(record, collaborators()); }
    QDateTime now() const { return clock->now(); }
    // The ISO-8601 text (with milliseconds) of now plus `seconds`.
    QString at(qint64 seconds) const;
};

// A complete, valid record: 10:00–11:00 UTC on 2024-03-05, no link, no attendees, no notes.
CalendarEvent eventRecord(const QString& id = QStringLiteral("e1"));

// Builder steps returning a changed copy.
CalendarEvent withTimes(CalendarEvent e, const QString& start, const QString& end);
CalendarEvent withNotes(CalendarEvent e, const QString& notes);
CalendarEvent withLocation(CalendarEvent e, const QString& location);
CalendarEvent withAttendees(CalendarEvent e, std::vector<Participant> attendees,
                            std::optional<Participant> organizer = std::nullopt);

Participant person(const QString& name, std::optional<ParticipantStatus> status, bool isCurrentUser = false);

} // namespace kavri::test
