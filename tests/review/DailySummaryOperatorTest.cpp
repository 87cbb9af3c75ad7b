// Today's summary held once: the first fetch, and a new fetch only when the day of receipt has
// passed in the user's zone, nothing is held, or the day's meetings or focus sessions moved the
// totals since; one request at a time.

#include "review/DailySummaryOperator.h"
#include "ReviewDoubles.h"

#include "calendar/fakes/EventTestKit.h"
#include "calendar/fakes/FlowDoubles.h"
#include "support/InertFocusSessions.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Counts the fetches a DailySummaryOperator makes and answers them by hand. Each call to
// dailySummary appends a subject to a list, and a case decides when and in which order that
// request succeeds or fails, so the length of the list is the number of fetches so far. The cases
// move a manual clock, change the zone, the meetings or the focus session, call
// refreshIfDayChanged and read that length. A request still in flight holds back the next refresh,
// so a case answers it before it expects another.
class CountingSummaries final : public SummaryServicing {
public:
    // Indexed from zero in the order the requests were made, whatever the order they are answered
    // in.
    std::vector<PassthroughSubject<DailySummaryResponse, NetworkingError>> requests;
    Publisher<DailySummaryResponse, NetworkingError> dailySummary() override {
        requests.emplace_back();
        return requests.back().publisher();
    }
    Publisher<WeeklySummaryResponse, NetworkingError> weeklySummary() override { return {}; }
};

// Only the meeting total varies, so a case tells from it which answer the operator holds. The day
// in the response stays 10 March even where the clock has moved on.
DailySummaryResponse summary(qint64 meetingMinutes) {
    return {"2026-03-10", "c", std::nullopt, {std::nullopt, 0}, {std::nullopt, meetingMinutes}};
}

TEST(DailySummaryOperatorTest, RefetchesOnlyAfterTheDayOfReceipt) {
    const QDateTime late(QDate(2026, 3, 10), QTime(23, 59), QTimeZone::utc());
    auto clock = std::make_shared<ManualClock>(late);
    auto i18n = std::make_shared<ZoneInternationalizing>();
    auto service = std::make_shared<CountingSummaries>();
    auto op = DailySummaryOperator::create(i18n, service, clock);
    // Creating the operator sends the first request; no refresh was asked for.
    ASSERT_EQ(service->requests.size(), 1u);
    service->requests[0].sendCompletion(
        Completion<NetworkingError>::failure(NetworkingError(APIErrorCode::userNotFound)));
    // The failure left nothing held and also ended the request, so the same day asks again.
    op->refreshIfDayChanged();
    ASSERT_EQ(service->requests.size(), 2u) << "nothing held: asked again";
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 2u) << "not while a request is on its way";

    service->requests[1].send(summary(90));
    ASSERT_TRUE(op->dateDailySummaryPipeline().value());
    // The held date is the clock's time at receipt, not the day named in the response, and the
    // next day is judged from it.
    EXPECT_EQ(op->dateDailySummaryPipeline().value()->date, late);
    clock->advance(59s);
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 2u) << "23:59:59 is the same day";
    // 23:59:00 plus 59 seconds is still 10 March; two minutes more make it 00:01:59 on 11 March.
    clock->advance(2min);
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 3u) << "00:01 the next day";
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 3u) << "today's figures are on their way";
    EXPECT_EQ(op->dateDailySummaryPipeline().value()->dailySummary.meetingTime.totalDuration, 90)
        << "yesterday's figures stay until today's arrive";
}

TEST(DailySummaryOperatorTest, TheDayFollowsTheZoneAndTwoAnswersArriveInOrder) {
    // Received at 22:30 UTC: 23:30 in Stockholm, so 40 minutes later is the next day there only.
    auto clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(22, 30), QTimeZone::utc()));
    auto i18n = std::make_shared<ZoneInternationalizing>();
    auto service = std::make_shared<CountingSummaries>();
    auto op = DailySummaryOperator::create(i18n, service, clock);
    // An explicit fetch goes out although the first is still unanswered, which refreshIfDayChanged
    // would not do.
    op->fetchDailySummary();
    // Answered in reverse: the second request gives 2, then the first gives 1, and 1 is what stays
    // held.
    service->requests[1].send(summary(2));
    service->requests[0].send(summary(1));
    EXPECT_EQ(op->dateDailySummaryPipeline().value()->dailySummary.meetingTime.totalDuration, 1)
        << "the last to arrive";
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 2u);
    i18n->zone = QTimeZone("Europe/Stockholm");
    // The clock reads 23:10 UTC, still 10 March, but 00:10 on 11 March in Stockholm, so the third
    // request can only come from the zone.
    clock->advance(40min);
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 3u);
}

class SettableFocusSession final : public InertFocusSessions {
public:
    // Calling this while another session runs replaces it with no empty value between the two.
    void run(const QString& id) {
        ProfileActiveFocusSession session;
        session.id = id;
        session_.send(session);
    }
    void end() { session_.send(std::nullopt); }
};

// Figures held at 09:00; the openings after it ask again only once something moved them, and then
// once.
TEST(DailySummaryOperatorTest, TheDaysMeetingsAndFocusSessionsMoveTheHeldFigures) {
    EventWorld world;
    auto service = std::make_shared<CountingSummaries>();
    auto day = std::make_shared<FakeEventsRepresentation>();
    auto focus = std::make_shared<SettableFocusSession>();
    const QDateTime nine = world.now();
    // From `from` to `to` minutes after 09:00.
    const auto event = [&](const QString& id, int from, int to, bool allDay = false) {
        // world.at takes seconds, hence the factor 60: the event from -30 to 30 runs from 08:30 to
        // 09:30.
        CalendarEvent record = withTimes(eventRecord(id), world.at(from * 60), world.at(to * 60));
        record.isAllDay = allDay;
        return world.make(record);
    };
    auto op = DailySummaryOperator::create(world.i18n, service, world.clock, {day, focus});
    // An all-day event begins at a midnight in GMT, in the day of a zone behind it: no meeting time.
    const auto running = event("running", -30, 30), late = event("late", 20, 40),
               allDay = event("all-day", 15, 1455, true);
    // Meetings and session are in place before the first answer, so its figures count as taken
    // with both already under way.
    day->today.send({running, late, allDay});
    focus->run("s1");
    service->requests[0].send(summary(30));
    const auto requestsAt = [&](std::chrono::minutes at) {
        // The minutes are absolute from 09:00, so the calls must come in rising order.
        world.clock->advanceTo(nine.addSecs(at.count() * 60));
        op->refreshIfDayChanged();
        return service->requests.size();
    };
    EXPECT_EQ(requestsAt(5min), 1u) << "a meeting under way and a session running change nothing yet";
    EXPECT_EQ(requestsAt(19min), 1u) << "an all-day event began";
    EXPECT_EQ(requestsAt(20min), 2u) << "a meeting began";
    EXPECT_EQ(requestsAt(21min), 2u) << "today's figures are on their way";
    // Received at 09:21, after the 09:20 start, so that start is already in the figures and 09:22
    // asks nothing.
    service->requests[1].send(summary(50));
    EXPECT_EQ(requestsAt(22min), 2u) << "asked once for it";

    world.clock->advance(1min);
    // The session ends at 09:23, after the receipt at 09:21, so the held figures are out of date.
    focus->end();
    EXPECT_EQ(requestsAt(25min), 3u) << "a focus session ended";
    service->requests[2].send(summary(50));
    focus->run("s2");
    EXPECT_EQ(requestsAt(26min), 3u) << "a session began";
    // No empty value comes between s2 and s3; the changed id alone has to count as the end of s2.
    focus->run("s3");
    EXPECT_EQ(requestsAt(27min), 4u) << "one session ended as another began";
    service->requests[3].send(summary(50));
    EXPECT_EQ(requestsAt(29min), 4u);
    world.clock->advance(1min);
    // The meeting leaves the list at 09:30, the minute it ends, so its end must be noticed without
    // finding it there.
    day->today.send({late, allDay});
    EXPECT_EQ(requestsAt(30min), 5u) << "the running meeting ended, and left a list without past events";
    service->requests[4].sendCompletion(
        Completion<NetworkingError>::failure(NetworkingError(APIErrorCode::userNotFound)));
    // A failure does not settle the change: the figures held date from 09:27, before the 09:30
    // end, so the next opening asks again.
    EXPECT_EQ(requestsAt(31min), 6u) << "the figures held are still from before it";
    service->requests[5].send(summary(60));
    // One minute before the late meeting ends at 09:40, so nothing has moved since the receipt at
    // 09:31.
    EXPECT_EQ(requestsAt(39min), 6u);
    EXPECT_EQ(op->dateDailySummaryPipeline().value()->dailySummary.meetingTime.totalDuration, 60);
}

} // namespace
