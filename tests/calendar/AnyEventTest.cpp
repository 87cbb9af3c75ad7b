#include "core/HexColor.h"
#include "fakes/EventTestKit.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using S = ParticipantStatus;

namespace {

QStringList names(const std::vector<Participant>& participants) {
    QStringList out;
    for (const auto& p : participants)
        out << p.name;
    return out;
}

} // namespace

TEST(AnyEvent, UnparsableDatesAreAbsentAndReportedOnEveryConstruction) {
    EventWorld world;
    const auto record = withTimes(eventRecord(), "2024-03-05T09:30:00Z", "2024-03-05T10:30:00.000+01:00");
    const auto event = world.make(record);
    EXPECT_FALSE(event->startDate().has_value());
    EXPECT_EQ(event->endDate(), QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
    EXPECT_EQ(event->remoteStartDate(), "2024-03-05T09:30:00Z");
    ASSERT_EQ(world.errors->reports.size(), 1u);
    EXPECT_EQ(world.errors->reports[0].first, NonFatalErrorCode::startDateCanNotParse);
    EXPECT_EQ(world.errors->reports[0].second, "2024-03-05T09:30:00Z");

    world.make(withTimes(record, "2024-03-05T09:30:00.000Z", "not a date"));
    world.make(record);
    ASSERT_EQ(world.errors->reports.size(), 3u);
    EXPECT_EQ(world.errors->reports[1].first, NonFatalErrorCode::endDateCanNotParse);
    EXPECT_EQ(world.errors->reports[2].first, NonFatalErrorCode::startDateCanNotParse);

    // Every date question takes its "no date" branch.
    EXPECT_FALSE(event->isOngoing());
    EXPECT_FALSE(event->isAroundStart());
    EXPECT_FALSE(event->startsWithinTenMinutes());
    EXPECT_FALSE(event->isOnDay(world.now()));
    EXPECT_TRUE(event->endedBeforeToday());
}

TEST(AnyEvent, ReadsTheRecordsFields) {
    EventWorld world;
    auto record = eventRecord();
    record.url = "https://example.com/agenda";
    auto event = world.make(record);
    EXPECT_EQ(event->url(), QUrl("https://example.com/agenda"));
    EXPECT_EQ(event->calendarAccount(), "ada@example.com");
    EXPECT_EQ(event->kavriCalendarSubscriptionId(), "sub-1");
    EXPECT_EQ(event->calendarColor(), QColor(0x42, 0x85, 0xF4));
    EXPECT_TRUE(event->unsortedParticipants().empty());
    for (const char* invalid : {"", "https://exa mple.com", "http://[::1"}) {
        record.url = QString::fromUtf8(invalid);
        EXPECT_FALSE(world.make(record)->url().has_value()) << invalid;
    }
}

TEST(AnyEvent, CalendarColourFromHexText) {
    struct Case {
        const char* text;
        QColor colour;
    } cases[] = {
        {"#4285f4", QColor(0x42, 0x85, 0xF4)},
        {" 00FF00\n", QColor(0, 255, 0)},
        {"#FFZZZZ", QColor(0, 0, 0xFF)}, // digits are read up to the first non-digit
        {"#fff", fallbackGray()},
        {"##123456", fallbackGray()},
        {"", fallbackGray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorFromHex(c.text), c.colour) << c.text;
}

TEST(AnyEvent, OrganizerWhoIsTheUserTakesTheUsersReply) {
    EventWorld world;
    const auto me = [](std::optional<S> s) { return person("Ada", s, true); };
    struct Case {
        std::vector<Participant> attendees;
        std::optional<S> organizerStatus;
    } cases[] = {
        {{person("Bo", S::accepted), me(S::declined)}, S::declined},
        // Only the first entry marked as the user counts.
        {{me(std::nullopt), me(S::accepted)}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto event = world.make(withAttendees(eventRecord(), c.attendees, me(std::nullopt)));
        ASSERT_TRUE(event->organizer().has_value());
        EXPECT_EQ(event->organizer()->participantStatus, c.organizerStatus);
        EXPECT_EQ(event->organizer()->name, "Ada");
        EXPECT_TRUE(event->organizer()->isCurrentUser);
    }
    // An organizer with a reply of its own keeps it.
    const auto event = world.make(withAttendees(eventRecord(), {me(S::declined)}, me(S::tentative)));
    EXPECT_EQ(event->organizer()->participantStatus, S::tentative);
}

TEST(AnyEvent, ParticipantsShowOrganizerFirstThenByReply) {
    EventWorld world;
    const auto event = world.make(withAttendees(
        eventRecord(), {person("A", S::pending), person("B", S::declined), person("C", S::unknown),
                        person("D", S::accepted), person("E", std::nullopt), person("F", S::tentative)}));
    EXPECT_EQ(names(event->sortedParticipants()), QStringList({"D", "F", "A", "C", "B", "E"}));
    EXPECT_EQ(names(event->unsortedParticipants()), QStringList({"A", "B", "C", "D", "E", "F"}));

    const auto organised = world.make(withAttendees(
        eventRecord(), {person("X", S::accepted), person("O", S::declined)}, person("O", S::accepted)));
    EXPECT_EQ(names(organised->sortedParticipants()), QStringList({"O", "X"}));

    // Two entries with the organizer's name: both first, by reply among themselves.
    const auto twice = world.make(withAttendees(
        eventRecord(), {person("X", S::accepted), person("O", S::declined), person("O", S::accepted)},
        person("O", {})));
    const auto sorted = twice->sortedParticipants();
    EXPECT_EQ(names(sorted), QStringList({"O", "O", "X"}));
    EXPECT_EQ(sorted[0].participantStatus, S::accepted);
}

TEST(AnyEvent, CurrentUserAndOtherParticipants) {
    EventWorld world;
    const auto event =
        world.make(withAttendees(eventRecord(), {person("Bo", S::tentative), person("Ada", S::declined, true),
                                                 person("Cy", S::accepted)}));
    EXPECT_EQ(event->currentUserParticipant()->name, "Ada");
    EXPECT_EQ(names(event->otherParticipants()), QStringList({"Cy", "Bo"}));
    EXPECT_EQ(event->acceptedParticipantsCount(), 1);
    EXPECT_EQ(event->tentativeParticipantsCount(), 1);

    const auto organiser = world.make(withAttendees(eventRecord(), {person("Ada", S::accepted, true)},
                                                    person("Ada (organizer)", std::nullopt, true)));
    EXPECT_EQ(organiser->currentUserParticipant()->name, "Ada (organizer)");
    EXPECT_FALSE(world.make(eventRecord())->currentUserParticipant().has_value());
}

TEST(AnyEvent, TimePredicatesAtTheirBounds) {
    EventWorld world;
    // Start `startIn` seconds from now, one hour long.
    const auto eventStartingIn = [&](qint64 startIn) {
        return world.make(withTimes(eventRecord(), world.at(startIn), world.at(startIn + 3600)));
    };
    struct Case {
        qint64 startIn;
        bool aroundStart;
        bool withinTenMinutes;
        bool ongoing;
    } cases[] = {
        {-121, false, false, true},   {-120, true, false, true}, {-1, true, false, true},
        {0, true, true, true},        {600, true, true, false},  {601, false, false, false},
        {-3600, false, false, true}, // the end instant is still under way
        {-3601, false, false, false},
    };
    for (const auto& c : cases) {
        const auto e = eventStartingIn(c.startIn);
        EXPECT_EQ(e->isAroundStart(), c.aroundStart) << c.startIn;
        EXPECT_EQ(e->startsWithinTenMinutes(), c.withinTenMinutes) << c.startIn;
        EXPECT_EQ(e->isOngoing(), c.ongoing) << c.startIn;
    }
    EXPECT_TRUE(eventStartingIn(-3600)->hasEnded());
    EXPECT_FALSE(eventStartingIn(-3599)->hasEnded());
    EXPECT_FLOAT_EQ(eventStartingIn(-900)->elapsedFraction(), 0.25f);
    EXPECT_EQ(eventStartingIn(60)->elapsedFraction(), 0.0f);
    // A zero-length event under way has no fraction rather than 0/0.
    EXPECT_EQ(world.make(withTimes(eventRecord(), world.at(0), world.at(0)))->elapsedFraction(), 0.0f);
}

TEST(AnyEvent, EndedBeforeToday) {
    EventWorld world;
    world.clock->setWallClock(QDateTime(QDate(2024, 3, 5), QTime(15, 0), QTimeZone::utc()));
    struct Case {
        QString start, end;
        bool ended;
    } cases[] = {
        {world.at(-7200), world.at(-3600), false},         // ended an hour ago, today
        {world.at(-86400 - 3600), world.at(-86400), true}, // ended yesterday
        {world.at(-3600), world.at(86400), false},         // ends tomorrow
        {world.at(-86400), "never", true},                 // no end: started a day ago
        {world.at(-86399), "never", false},                //
        {"never", world.at(3600), true},                   // no start
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.make(withTimes(eventRecord(), c.start, c.end))->endedBeforeToday(), c.ended)
            << c.start.toStdString() << " " << c.end.toStdString();
}

TEST(AnyEvent, IsOnDayOverlapsTheUsersDay) {
    EventWorld world;
    const QDateTime march5 = QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc());
    const QDateTime march6 = march5.addDays(1);
    const auto timed =
        world.make(withTimes(eventRecord(), "2024-03-05T23:00:00.000Z", "2024-03-06T00:00:00.000Z"));
    EXPECT_TRUE(timed->isOnDay(march5));
    EXPECT_TRUE(timed->isOnDay(march6)); // ends exactly at midnight: touches both days
    EXPECT_FALSE(timed->isOnDay(march5.addDays(-1)));

    auto allDayRecord = withTimes(eventRecord(), "2024-03-05T00:00:00.000Z", "2024-03-06T00:00:00.000Z");
    allDayRecord.isAllDay = true;
    const auto allDay = world.make(allDayRecord);
    EXPECT_TRUE(allDay->isOnDay(march5));
    EXPECT_FALSE(allDay->isOnDay(march6));

    // Late evening in New York is already the next day in GMT: the all-day event of the
    // user's date still shows, the next day's does not.
    world.i18n->zone = QTimeZone("America/New_York");
    const QDateTime newYorkEvening(QDate(2024, 3, 5), QTime(21, 0), QTimeZone("America/New_York"));
    EXPECT_TRUE(allDay->isOnDay(newYorkEvening));
    allDayRecord = withTimes(allDayRecord, "2024-03-06T00:00:00.000Z", "2024-03-07T00:00:00.000Z");
    EXPECT_FALSE(world.make(allDayRecord)->isOnDay(newYorkEvening));
    // Timed events use the user's day: 23:00–24:00 GMT is 18:00–19:00 in New York on the 5th.
    EXPECT_TRUE(timed->isOnDay(newYorkEvening));
    EXPECT_FALSE(timed->isOnDay(newYorkEvening.addDays(1)));

    // An end before the start counts as the start instant.
    world.i18n->zone = QTimeZone::utc();
    const auto reversed =
        world.make(withTimes(eventRecord(), "2024-03-05T10:00:00.000Z", "2024-03-03T10:00:00.000Z"));
    EXPECT_TRUE(reversed->isOnDay(march5));
    EXPECT_FALSE(reversed->isOnDay(march5.addDays(-1)));
}

TEST(AnyEvent, NotesStopAtTheInvitationFooter) {
    EventWorld world;
    const QString divider = "\n" + QString(10, QChar(0x2500));
    const QString separator =
        "-::~:~::~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~::~:~::-";
    ASSERT_EQ(separator.size(), 87);
    struct Case {
        QString raw;
        QString notes;
    } cases[] = {
        {"Agenda", "Agenda"},
        {"Agenda" + divider + "Join with Google Meet", "Agenda"},
        {"Agenda\n" + separator + "\nDo not edit", "Agenda\n"},
        {"A" + separator + "B" + divider + "C", "A"},
        {"Agenda " + QString(10, QChar(0x2500)) + "x",
         "Agenda " + QString(10, QChar(0x2500)) + "x"}, // no line feed
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.make(withNotes(eventRecord(), c.raw))->notes(), c.notes) << c.raw.toStdString();
    auto record = withNotes(eventRecord(), "Agenda");
    record.hasNotes = false;
    EXPECT_EQ(world.make(record)->notes(), std::nullopt);
    EXPECT_EQ(world.make(record)->rawNotes(), "Agenda");
}

TEST(AnyEvent, EqualityNoticesEveryChangeOfTheEvent) {
    EventWorld world;
    const auto base = withAttendees(eventRecord(), {person("Bo", S::accepted)});
    EXPECT_EQ(*world.make(base), *world.make(base));
    const std::vector<std::pair<const char*, std::function<void(CalendarEvent&)>>> changes{
        {"title", [](CalendarEvent& e) { e.title = "Renamed"; }},
        {"start", [](CalendarEvent& e) { e.startDate = "2024-03-05T10:30:00.000Z"; }},
        {"end", [](CalendarEvent& e) { e.endDate = "2024-03-05T11:30:00.000Z"; }},
        {"location", [](CalendarEvent& e) { e.location = "Room 4"; }},
        {"attendee reply", [](CalendarEvent& e) { e.attendees->at(0).participantStatus = S::declined; }},
        {"attendee added", [](CalendarEvent& e) { e.attendees->push_back(person("Cy", std::nullopt)); }},
        {"notes", [](CalendarEvent& e) { e = withNotes(e, "New agenda"); }},
        {"colour", [](CalendarEvent& e) { e.calendarInformation.cgColor = "#000000"; }},
        {"url", [](CalendarEvent& e) { e.url = "https://example.com"; }},
        {"organizer reply", [](CalendarEvent& e) { e.organizer = person("Bo", S::accepted); }},
    };
    for (const auto& [what, change] : changes) {
        auto changed = base;
        change(changed);
        EXPECT_FALSE(*world.make(base) == *world.make(changed)) << what;
    }
}

TEST(AnyEvent, SoloEventNowOrSoon) {
    EventWorld world;
    const auto soon = withTimes(eventRecord(), world.at(300), world.at(3600));
    EXPECT_TRUE(world.make(soon)->isSoloEventNowOrSoon());
    EXPECT_FALSE(
        world.make(withLocation(soon, "https://meet.google.com/abc-defg-hij"))->isSoloEventNowOrSoon());
    EXPECT_FALSE(world.make(withAttendees(soon, {}))->isSoloEventNowOrSoon());
    EXPECT_FALSE(world.make(withTimes(soon, world.at(601), world.at(3600)))->isSoloEventNowOrSoon());
    EXPECT_TRUE(world.make(withTimes(soon, world.at(-600), world.at(60)))->isSoloEventNowOrSoon());
}
