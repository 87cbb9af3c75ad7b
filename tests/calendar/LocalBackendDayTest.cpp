// The local back-end's generated day, read through the client's event model: it must hold
// every kind of event the popover and the tray have to show.

#include "calendar/events/EventUtility.h"
#include "fakes/EventTestKit.h"
#include "local-backend/CalendarStore.h"
#include "platform/BuildConfig.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <set>

using namespace kavri;
using namespace kavri::test;

namespace {

// Wraps the events as the service's response does and reads them through the same parser. A failed
// parse is reported but does not stop the test, so callers also check what they get back.
std::vector<AnyEventPtr> decode(const EventWorld& world, const QJsonArray& events) {
    EventsResponse response;
    EXPECT_TRUE(fromJson(QJsonObject{{"calendarItems", events}}, response));
    std::vector<AnyEventPtr> out;
    for (const auto& record : response.calendarItems)
        out.push_back(world.make(record));
    return out;
}

} // namespace

TEST(LocalBackendDay, GeneratedDayHoldsEveryKindOfEvent) {
    EventWorld world;
    // The day is built around the world's fixed now, so which events are ongoing or fall on
    // tomorrow does not depend on when the test runs.
    const auto day = backend::generatedDay(world.now(), backend::focusBlockerNotes(build::webBaseUrl));
    const auto events = decode(world, day.events);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(world.errors->reports.empty()) << "every date reads";

    std::set<MeetingServices> services;
    // Each flag is gathered with |= over all events and stays true once one event has set it. One
    // event may set several.
    bool allDay = false, declined = false, pending = false, crowded = false, tomorrow = false,
         blocker = false, personal = false, ongoing = false;
    for (const auto& e : events) {
        // A link without a known service counts as "other", which would make the comparison of the
        // set below fail.
        if (const auto& link = e->meetingLink())
            services.insert(link->service.value_or(MeetingServices::other));
        const auto self = e->currentUserParticipant();
        allDay |= e->isAllDay();
        declined |= self && self->participantStatus == ParticipantStatus::declined;
        pending |= self && self->participantStatus == ParticipantStatus::pending;
        // Both conditions must hold for the same event: at least 40 participants and notes of more
        // than 2000 characters.
        crowded |= e->unsortedParticipants().size() >= 40 && e->notes().value_or("").size() > 2000;
        // An event that runs over midnight is on both days and does not count; it must lie on
        // tomorrow alone.
        tomorrow |= !e->isAllDay() && e->isOnDay(world.now().addDays(1)) && !e->isOnDay(world.now());
        blocker |= EventUtility::isFocusBlocker(*e);
        personal |= !e->hasAttendees() && !e->meetingLink();
        ongoing |= e->isOngoing();
    }
    // Compared as an exact set, so an additional service fails the test just as a missing one
    // does.
    EXPECT_EQ(services, (std::set<MeetingServices>{MeetingServices::meet, MeetingServices::zoom,
                                                   MeetingServices::teams}));
    EXPECT_TRUE(allDay && declined && pending && crowded && tomorrow && blocker && personal && ongoing);
    EXPECT_NE(world.utility->eventToJoin(events), nullptr) << "a meeting is under way";

    // The planning meeting's earlier copy had fewer attendees (one newcomer declined) and another
    // agenda.
    ASSERT_EQ(day.snapshots.size(), 1u);
    EventSnapshot snapshot;
    ASSERT_TRUE(fromJson(day.snapshots.begin()->second, snapshot));
    const auto planning = std::find_if(events.begin(), events.end(), [&](const AnyEventPtr& e) {
        return e->identifier() == snapshot.snapshot.eventIdentifier;
    });
    ASSERT_NE(planning, events.end());
    // The current event is compared with its earlier copy, and the updates must come in this
    // order: four attendees added, one declined, notes changed.
    EXPECT_EQ((*planning)->snapshotUpdates(snapshot.snapshot),
              (std::vector<EventUpdate>{{EventChangeType::newAttendeeAdded(4)},
                                        {EventChangeType::attendeeDeclined(1)},
                                        {EventChangeType::of(EventChangeType::Kind::notesChanged)}}));
}

TEST(LocalBackendDay, LargeDaysFillUpToTheirSize) {
    EventWorld world;
    // The third argument is the wanted number of events. Distinct identifiers show that the
    // filling does not repeat one event.
    const auto day = backend::generatedDay(world.now(), {}, 500);
    const auto events = decode(world, day.events);
    EXPECT_EQ(events.size(), 500u);
    std::set<QString> identifiers;
    for (const auto& e : events)
        identifiers.insert(e->identifier());
    EXPECT_EQ(identifiers.size(), 500u);
}

TEST(LocalBackendDay, FixtureTimesAreRelativeToTheAnchor) {
    EventWorld world;
    // "+10m" is 09:10 and "-1h30m" is 07:30, counted from the anchor of 09:00; an absolute date is
    // taken as it stands. The second event leaves out its id and response, the third its
    // id-independent end, which an all-day event may do.
    const auto fixture = QJsonDocument::fromJson(R"({"timeZone": "America/New_York", "events": [
      {"id": "soon", "title": "Stand-up", "startDate": "+10m", "endDate": "+25m", "response": "accepted",
       "location": "https://meet.google.com/abc-defg-hij"},
      {"startDate": "-1h30m", "endDate": "2024-03-05T08:00:00.000Z"},
      {"id": "holiday", "isAllDay": true, "startDate": "+0"}
    ]})");
    const auto result = backend::dayFromFixture(fixture.object(), world.now());
    ASSERT_TRUE(result.day.has_value()) << result.error;
    const auto events = decode(world, result.day->events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->startDate(), world.now().addSecs(600));
    // The fixture's "response" turns into a participant for the current user. The second event has
    // none and ends up without attendees.
    EXPECT_EQ(events[0]->currentUserParticipant()->participantStatus, ParticipantStatus::accepted);
    EXPECT_EQ(events[0]->meetingLink()->service, MeetingServices::meet);
    // The identifier made up for the event that came without one.
    EXPECT_EQ(events[1]->identifier(), "fx-1");
    EXPECT_EQ(events[1]->endDate(), QDateTime(QDate(2024, 3, 5), QTime(8, 0), QTimeZone::utc()));
    EXPECT_FALSE(events[1]->hasAttendees());
    // 09:00 UTC is 04:00 in New York: the all-day event is on the 5th, as a whole GMT day.
    EXPECT_EQ(events[2]->remoteStartDate(), "2024-03-05T00:00:00.000Z");
    EXPECT_EQ(events[2]->remoteEndDate(), "2024-03-06T00:00:00.000Z");

    // In turn: an unknown unit, a timed event without an end, a time zone that does not exist and
    // a misspelt "events" key. Each must give no day at all and a reason, never a partly read day.
    for (const char* broken : {R"({"events": [{"startDate": "+10x", "endDate": "+1h"}]})",
                               R"({"events": [{"startDate": "+10m"}]})",
                               R"({"timeZone": "Mars/Olympus", "events": []})", R"({"event": []})"}) {
        const auto failed = backend::dayFromFixture(QJsonDocument::fromJson(broken).object(), world.now());
        EXPECT_FALSE(failed.day.has_value()) << broken;
        EXPECT_FALSE(failed.error.empty()) << broken;
    }
}
