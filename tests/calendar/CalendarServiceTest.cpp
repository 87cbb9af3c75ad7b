/*
 * Runs the calendar service against a fake backend that answers from a served set of events and
 * logs what it receives. A test usually signs in, serves events, awaits one call, and then checks
 * both the delivered result and the logged request. Signing in matters: without it the service
 * answers by itself and the log stays empty. The tests also separate two ways of failing, since
 * some calls deliver a failure as a value and others end with an error.
 */
#include "fakes/CalendarBackendFixture.h"

#include <QJsonObject>
#include <QUrlQuery>

using namespace kavri;
using namespace kavri::test;

namespace {

// Times are offsets from the backend's clock. With that clock at 09:00 UTC on 2024-03-05, the
// snapshot's "-2h" comes back as 07:00, which the snapshot test expects. Only "demo" has a
// snapshot, so "standup" serves as the event without one.
const char* const twoEvents = R"({"events": [
  {"id": "standup", "title": "Stand-up", "startDate": "+1h", "endDate": "+1h15m", "response": "accepted"},
  {"id": "demo", "title": "Vendor demo", "startDate": "+3h", "endDate": "+4h", "response": "pending",
   "snapshot": {"title": "Demo", "others": 1, "snapshottedAt": "-2h"}}
]})";

class CalendarServiceTest : public CalendarBackendTest {};

} // namespace

TEST_F(CalendarServiceTest, EventsRequestCarriesTheCacheBypassAndTheDailyHeaderOnlyWhenAsked) {
    signIn();
    serve(twoEvents);
    struct Case {
        bool force, daily;
        bool expectSkipCache, expectDailyHeader;
    };
    // The flags act separately: force changes only the query string, and daily changes only the
    // header. The expected target is compared whole, so a stray parameter in the unforced case
    // would fail too.
    for (const Case c :
         {Case{false, false, false, false}, Case{true, false, true, false}, Case{false, true, false, true}}) {
        // Emptying the log for each case lets the later size check mean one request for this call,
        // not a running total.
        backend.requests().clear();
        const auto outcome = await(calendarService->events(c.force, c.daily));
        ASSERT_EQ(outcome.values.size(), 1u);
        ASSERT_TRUE(outcome.values[0].isSuccess());
        EXPECT_EQ(outcome.values[0].value().size(), 2u);
        EXPECT_EQ(outcome.values[0].value()[0].eventIdentifier, "standup") << "the order received";
        const auto sent = eventRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].target,
                  c.expectSkipCache ? "/calendars/events?skipCache=true" : "/calendars/events");
        EXPECT_EQ(sent[0].hasHeader("x-kavri-app-daily-event-request"), c.expectDailyHeader);
        if (c.expectDailyHeader) {
            EXPECT_EQ(sent[0].header("x-kavri-app-daily-event-request"), "true");
        }
    }
}

TEST_F(CalendarServiceTest, EmptyDayIsASuccess) {
    signIn();
    serve(R"({"events": []})");
    const auto outcome = await(calendarService->events(false, false));
    ASSERT_EQ(outcome.values.size(), 1u);
    ASSERT_TRUE(outcome.values[0].isSuccess());
    EXPECT_TRUE(outcome.values[0].value().empty());
}

TEST_F(CalendarServiceTest, SignedOutAnswersAtOnceWithoutARequest) {
    // There is no signIn() here, which is the whole setup. The refusal of events() arrives as a
    // delivered value holding a failure, so one value is expected and not an error on the stream.
    const auto events = await(calendarService->events(false, false));
    ASSERT_EQ(events.values.size(), 1u);
    ASSERT_TRUE(events.values[0].isFailure());
    EXPECT_EQ(events.values[0].error().domainErrorCode, APIErrorCode::authorizationError);
    // calendars() reports the same authorization error the other way, by ending with an error and
    // not by delivering a failed value. Callers must handle the two calls differently.
    EXPECT_EQ(await(calendarService->calendars()).error->domainErrorCode, APIErrorCode::authorizationError);
    EXPECT_TRUE(backend.requests().all().empty());
    EXPECT_FALSE(calendarService->connect().has_value());
}

TEST_F(CalendarServiceTest, SnapshotPathCarriesSubscriptionAndEventIdentifier) {
    signIn();
    serve(twoEvents);
    const auto snapshot = await(calendarService->eventSnaphot("cs-7c2e41", "demo"));
    ASSERT_EQ(snapshot.values.size(), 1u);
    EXPECT_EQ(snapshot.values[0].snapshot.title, "Demo");
    EXPECT_EQ(snapshot.values[0].snapshottedAt, "2024-03-05T07:00:00.000Z");
    // Here path is compared, while the check on the odd identifier below reads target, where the
    // percent-encoding can be seen.
    EXPECT_EQ(backend.requests().all().back().path, "/calendars/cs-7c2e41/events/demo/snapshot");

    // An identifier is one path segment, whatever it holds.
    await(calendarService->eventSnaphot("cs-7c2e41", "ev 1?x=2"));
    // The space becomes %20, the question mark %3F and the equals sign %3D. Left unescaped, the
    // question mark would end the path and turn the rest, "/snapshot" included, into a query.
    EXPECT_EQ(backend.requests().all().back().target, "/calendars/cs-7c2e41/events/ev%201%3Fx%3D2/snapshot");
    // The event exists but was served without a snapshot, and the backend's message reaches the
    // caller as the error's message.
    EXPECT_EQ(await(calendarService->eventSnaphot("cs-7c2e41", "standup")).error->message,
              "Snapshot not found");
}

TEST_F(CalendarServiceTest, ReplyChangesTheUsersStatusAndAnswersTheEvent) {
    signIn();
    serve(twoEvents);
    const auto reply = await(calendarService->updateEventParticipation("accepted", "demo", "cs-7c2e41"));
    ASSERT_EQ(reply.values.size(), 1u);
    ASSERT_TRUE(reply.values[0].isSuccess());
    const auto& attendees = *reply.values[0].value().attendees;
    // "demo" was served with the response "pending", so "accepted" here can only come from the
    // update.
    EXPECT_EQ(attendees[0].participantStatus, ParticipantStatus::accepted);
    const auto sent = backend.requests().forPath("/calendars/update-participation");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    // Parsed objects are compared, not text, so key order does not matter, but an extra or absent
    // key still fails.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(sent[0].body)).object(),
              (QJsonObject{{"participantStatus", "accepted"},
                           {"providerEventId", "demo"},
                           {"kavriCalendarSubscriptionId", "cs-7c2e41"}}));
    // A reply to an unknown event also comes back as a value holding a failure, like the
    // signed-out answer of events().
    const auto unknown = await(calendarService->updateEventParticipation("declined", "nope", "cs-7c2e41"));
    EXPECT_TRUE(unknown.values[0].isFailure());
}

TEST_F(CalendarServiceTest, AccountsSubscriptionsAndDisconnectRoundTrip) {
    signIn();
    auto accounts = await(calendarService->calendars()).values.at(0);
    ASSERT_EQ(accounts.size(), 2u);
    // This refers into accounts, so it must not be used once accounts is assigned again after the
    // subscription. Its last use is in the subscribe call.
    const auto& team = accounts[0].calendars[1];
    EXPECT_FALSE(team.isSubscribed);

    EXPECT_TRUE(await(calendarService->subscribeToCalendar(accounts[0].kavriCalendarAccountId,
                                                           team.providerCalendarId))
                    .finished);
    accounts = await(calendarService->calendars()).values.at(0);
    ASSERT_TRUE(accounts[0].calendars[1].isSubscribed);
    // Copied out of the list because accounts is replaced below, while the identifier is still
    // needed for the repeated removals.
    const QString subscription = *accounts[0].calendars[1].kavriCalendarSubscriptionId;

    EXPECT_TRUE(await(calendarService->unsubscribeFromCalendar(subscription)).finished);
    EXPECT_TRUE(await(calendarService->disconnect("ada@lindqvist-family.example.org")).finished);
    // The list is fetched anew so that the checks see the backend's state after both removals: one
    // account left, and its second calendar no longer subscribed.
    accounts = await(calendarService->calendars()).values.at(0);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_FALSE(accounts[0].calendars[1].isSubscribed);
    // Sent again after a lost answer, a removal meets 404: gone, as asked. Other refusals fail.
    const auto again = await(calendarService->unsubscribeFromCalendar(subscription));
    EXPECT_TRUE(again.finished && !again.error);
    EXPECT_TRUE(await(calendarService->disconnect("ada@lindqvist-family.example.org")).finished);
    // This subscription is already gone, so a plain repeat would count as success. The forced 500
    // shows that a server error is not excused in the same way.
    backend.respondNext(1, 500, R"({"statusCode":500,"message":"boom"})", "/calendars/unwatch");
    const auto refused = await(calendarService->unsubscribeFromCalendar(subscription));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->status, 500);

    // The log was not cleared during the test, so the first watch request is the subscribe call
    // made near the start.
    const auto watch = backend.requests().forPath("/calendars/watch").at(0);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(watch.body)).object(),
              (QJsonObject{{"kavriCalendarAccountId", "ca-51f0d3"},
                           {"providerCalendarId", "team-platform@group.calendar.example.com"}}));
}

TEST_F(CalendarServiceTest, ConnectAddressCarriesTheAccessTokenAndSendsNothing) {
    signIn();
    // The caller gets an address to open, with the access token in its query, which is why a
    // signed-out user gets none. Building it must not contact the backend.
    const auto url = calendarService->connect();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->path(), "/integrations/google/authenticate");
    EXPECT_EQ(QUrlQuery(*url).queryItemValue("kavri"), *tokens->accessToken());
    EXPECT_TRUE(backend.requests().all().empty());
}
