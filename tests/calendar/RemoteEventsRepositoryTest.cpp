// The events repository against the local back-end: triggers, switch-to-latest fetching,
// filtering, ordering, snapshots, replies and sign-out.

#include "calendar/events/RemoteEventsRepository.h"
#include "calendar/events/EventsRepresentationObserver.h"
#include "calendar/push/PollingPushTransport.h"
#include "core/PreferenceKeys.h"
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "fakes/CalendarBackendFixture.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeSystemWakeMonitor.h"

using namespace kavri;
using namespace kavri::test;

namespace {

// Tuesday 2024-03-05 09:00 UTC.
const char* const day = R"({"timeZone": "UTC", "events": [
  {"id": "tomorrow", "startDate": "+1d", "endDate": "+1d1h", "response": "accepted"},
  {"id": "pending", "startDate": "+3h", "endDate": "+4h", "response": "pending"},
  {"id": "past", "startDate": "-2h", "endDate": "-1h", "response": "accepted"},
  {"id": "ongoing", "startDate": "-30m", "endDate": "+30m", "response": "accepted",
   "location": "https://us02web.zoom.us/j/8451234567"},
  {"id": "solo", "title": "Write notes", "startDate": "+5m", "endDate": "+35m"},
  {"id": "declined", "startDate": "+2h", "endDate": "+3h", "response": "declined"},
  {"id": "noreply", "startDate": "+4h", "endDate": "+5h", "response": "none"},
  {"id": "allday", "isAllDay": true, "startDate": "+0", "response": "accepted"}
]})";

// Keeps the order of the list, so comparing identifiers checks the sorting as well as which events
// are shown.
std::vector<QString> ids(const std::vector<AnyEventPtr>& events) {
    std::vector<QString> out;
    for (const auto& e : events)
        out.push_back(e->identifier());
    return out;
}

using Ids = std::vector<QString>;

// Counts the answers of the events request as they come back, handled or not.
class AnswerCountingCalendar final : public CalendarServicing {
public:
    // Wraps the real service, so requests still go over the wire to the local back-end; only the
    // count is added.
    explicit AnswerCountingCalendar(std::shared_ptr<CalendarServicing> real)
        : real_(std::move(real)) {}
    Publisher<RequestResult<std::vector<CalendarEvent>>> events(bool force, bool daily) override {
        // The value passes through unchanged. Failures count too, since a RequestResult carries
        // them as values, while a cancelled request delivers nothing and leaves the count alone.
        // Counting happens before the repository, so an answer that it ignores is still seen here.
        return real_->events(force, daily).handleEvents([this](const auto&) { ++answers; });
    }
    // This and the methods below hand their call on unchanged; only the events request is counted.
    Publisher<EmptyResponse, NetworkingError> subscribeToCalendar(const QString& a,
                                                                  const QString& b) override {
        return real_->subscribeToCalendar(a, b);
    }
    Publisher<EmptyResponse, NetworkingError> unsubscribeFromCalendar(const QString& s) override {
        return real_->unsubscribeFromCalendar(s);
    }
    Publisher<EmptyResponse, NetworkingError> disconnect(const QString& e) override {
        return real_->disconnect(e);
    }
    std::optional<QUrl> connect() override { return real_->connect(); }
    Publisher<RequestResult<CalendarEvent>> updateEventParticipation(const QString& s, const QString& p,
                                                                     const QString& c) override {
        return real_->updateEventParticipation(s, p, c);
    }
    Publisher<EventSnapshot, NetworkingError> eventSnaphot(const QString& s, const QString& e) override {
        return real_->eventSnaphot(s, e);
    }
    Publisher<std::vector<CalendarAccount>, NetworkingError> calendars() override {
        return real_->calendars();
    }

    // A running total that starts with the fetch made at creation: after startDay it stands at 1,
    // so the first refresh of a test is answer 2.
    int answers = 0;

private:
    std::shared_ptr<CalendarServicing> real_;
};

// Puts the repository between the local back-end and recorded lists. Triggers go in through push,
// daily, preferences or direct calls. A test then waits for requests, for answers or for a
// published list, depending on how far it wants the fetch to get.
class RepositoryTest : public CalendarBackendTest {
protected:
    void SetUp() override {
        CalendarBackendTest::SetUp();
        // The service to be wrapped comes from the base fixture, so this has to follow its SetUp.
        counting = std::make_shared<AnswerCountingCalendar>(calendarService);
    }
    void TearDown() override {
        // Taken down from the outside in: first the observer that holds the repository, then the
        // subscription writing into lists, then the repository, then the service it calls. The
        // back-end goes last, when nothing here can send it a request.
        observer.reset();
        published.cancel();
        repository.reset();
        counting.reset();
        CalendarBackendTest::TearDown();
    }

    void create(std::shared_ptr<DayFetchOutcomes> outcomes = nullptr) {
        // The repository fetches as soon as it is made, so a test signs in and chooses the served
        // day before this. Without outcomes it simply has nowhere to report how a fetch went.
        repository = std::make_shared<RemoteEventsRepository>(RemoteEventsRepository::Dependencies{
            push, preferences, counting, daily, tokens, world.collaborators(), std::move(outcomes)});
        // Each publication adds one entry, also when its content is unchanged, so the size of
        // lists tells how often the repository published.
        published = repository->events().sink([this](const auto& events) { lists.push_back(ids(events)); });
    }
    // A signed-in user with the day served, preferences showing everything, and the first
    // answer published.
    void startDay(const char* fixture = day) {
        // The order leaves exactly one entry in lists. The preferences come only after the answer;
        // sent earlier, they would have published an empty day first.
        signIn();
        serve(fixture);
        create();
        ASSERT_TRUE(waitForAnswers(1));
        preferences->preferences.send(showEverything());
    }
    // The raw message goes through the real parser, so the spelling of its fields matters just as
    // it does for a message from outside.
    void pushMessage(const QVariantMap& message) { push->receive(message); }
    bool waitForAnswers(int count) {
        // Waits for the exact total; an answer too many makes the wait fail instead of passing
        // unnoticed.
        return waitUntil([&] { return counting->answers == count; });
    }
    // Waits until the back-end has received the requests, answered or not. Tests that need a fetch
    // still under way use this in place of waitForAnswers.
    bool waitForRequests(std::size_t count) {
        return waitUntil([&] { return eventRequests().size() == count; });
    }

    Reports reports;
    std::shared_ptr<RemoteNotificationObserver> push =
        std::make_shared<RemoteNotificationObserver>(std::make_shared<RemoteNotificationParser>());
    std::shared_ptr<FakeUserPreferenceObserver> preferences = std::make_shared<FakeUserPreferenceObserver>();
    std::shared_ptr<FakeTimerScheduler> daily = std::make_shared<FakeTimerScheduler>();
    std::shared_ptr<AnswerCountingCalendar> counting;
    std::shared_ptr<RemoteEventsRepository> repository;
    std::shared_ptr<EventsRepresentationObserver> observer;
    AnyCancellable published;
    std::vector<Ids> lists;
};

// The order of the published day: by start time, with the all-day event after today's timed events
// although it starts earlier, and tomorrow's event last.
const Ids everythingInListOrder{"past",    "ongoing", "solo",   "declined",
                                "pending", "noreply", "allday", "tomorrow"};

} // namespace

TEST_F(RepositoryTest, CreationFetchesOnceAndPublishesOnlyWithPreferences) {
    signIn();
    serve(day);
    create();
    // No list can be waited for here, since nothing is published without preferences; the
    // repository's own flag tells that the answer was taken.
    ASSERT_TRUE(waitUntil([this] { return repository->eventsFetchedOnce(); }));
    const auto sent = eventRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/calendars/events");
    EXPECT_FALSE(sent[0].hasHeader("x-kavri-app-daily-event-request"));
    EXPECT_TRUE(lists.empty()) << "no display preferences yet";

    // The day was kept while the preferences were unknown, so sending them publishes it at once,
    // with no wait and no further request.
    preferences->preferences.send(showEverything());
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], everythingInListOrder);
}

TEST_F(RepositoryTest, PreferencesBeforeTheFirstAnswerPublishAnEmptyDay) {
    signIn();
    serve(day);
    // Here the preferences are known before the repository exists. Creation then publishes at
    // once, with no events, and the fetched day follows as a second list. A subscriber must be
    // ready for an empty day that only means "not answered yet".
    preferences->preferences.send(showEverything());
    create();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].empty());
    ASSERT_TRUE(waitUntil([this] { return lists.size() == 2; }));
    EXPECT_EQ(lists[1], everythingInListOrder);
}

TEST_F(RepositoryTest, EachTriggerFetchesWithItsParameters) {
    startDay();
    // The first argument forces the fetch and becomes skipCache=true in the query; the second
    // marks the daily fetch, which is sent as a header instead.
    repository->refreshEvents(true, false);
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(eventRequests()[1].target, "/calendars/events?skipCache=true");

    // A tick of the daily timer fetches with the header but does not skip the cache, and it leaves
    // one report of its own.
    daily->ticks.send({});
    ASSERT_TRUE(waitForAnswers(3));
    EXPECT_EQ(eventRequests()[2].header("x-kavri-app-daily-event-request"), "true");
    EXPECT_EQ(eventRequests()[2].target, "/calendars/events");
    EXPECT_EQ(reports.count("dailyRefreshDebugging"), 1u);

    pushMessage(
        {{"context", "/calendar/updates/refresh-calendar"}, {"code", "0"}, {"integration", "GOOGLE"}});
    ASSERT_TRUE(waitForAnswers(4));
    // Without an integration, in another letter case, or about something else: no fetch.
    pushMessage({{"context", "/calendar/updates/refresh-calendar"}, {"code", "0"}});
    pushMessage(
        {{"context", "/calendar/updates/refresh-calendar"}, {"code", "0"}, {"integration", "google"}});
    pushMessage(
        {{"context", "/calendar/updates/refresh-user-profile"}, {"code", "0"}, {"integration", "GOOGLE"}});
    EXPECT_EQ(eventRequests().size(), 4u);
}

TEST_F(RepositoryTest, PushesWithinFiveSecondsAreReportedAndStillFetch) {
    startDay();
    const QVariantMap message{
        {"context", "/calendar/updates/refresh-calendar"}, {"code", "0"}, {"integration", "SLACK"}};
    pushMessage(message);
    // Requests are awaited and not answers, because the next fetch replaces one still under way
    // and the replaced one may never answer.
    ASSERT_TRUE(waitForRequests(2));
    repository->refreshEvents(false, false); // other triggers neither stamp nor count
    ASSERT_TRUE(waitForRequests(3));
    // The second push comes 3 s after the first and is reported once, but its fetch still goes
    // out. The third comes 6 s after the second and is not. The refresh in between has no part in
    // the measured time.
    world.clock->advance(std::chrono::seconds(3));
    pushMessage(message);
    ASSERT_TRUE(waitForRequests(4));
    ASSERT_EQ(reports.errors->reports.size(), 1u);
    EXPECT_EQ(reports.errors->reports[0].errorCode, NonFatalErrorCode::fetchEventMultipleWithin5Sec);
    EXPECT_EQ(reports.errors->reports[0].detail, "Called: RemoteEventsRepository-observe");

    world.clock->advance(std::chrono::seconds(6));
    pushMessage(message);
    ASSERT_TRUE(waitForRequests(5));
    EXPECT_EQ(reports.errors->reports.size(), 1u);
}

TEST_F(RepositoryTest, NewerRefreshCancelsTheOlderAndOnlyItsAnswerIsPublished) {
    startDay();
    ASSERT_EQ(lists.size(), 1u);
    // The older request is answered first (an empty day), the newer one later.
    backend::Fault older;
    older.kind = backend::Fault::Kind::respond;
    // An empty day makes a wrongly accepted answer visible in two ways: as an empty list and as
    // the report counted at the end.
    older.body = R"({"calendarItems": []})";
    older.delay = std::chrono::milliseconds(200);
    older.pathPrefix = "/calendars/events";
    backend.addFault(older);
    backend.delayNext(1, std::chrono::milliseconds(500), "/calendars/events");

    serve(R"({"events": [{"id": "only", "startDate": "+1h", "endDate": "+2h", "response": "accepted"}]})");
    repository->refreshEvents(false, false);
    // The older request must have reached the back-end before the newer is sent, so that it meets
    // the first of the two prepared faults.
    ASSERT_TRUE(waitForRequests(2));
    repository->refreshEvents(true, false);

    // One more publication in all, and it holds the newer answer, although the older was prepared
    // to be ready 300 ms sooner.
    ASSERT_TRUE(waitUntil([this] { return lists.size() == 2; }));
    EXPECT_EQ(lists[1], Ids{"only"});
    EXPECT_EQ(counting->answers, 2) << "the cancelled request produced no answer";
    EXPECT_EQ(reports.count("fetchEventsEmptyDebugging"), 0u);
}

// The poll (or a retry) that replaces a forced refresh before it answers goes out forced: it
// still skips the cache, and its outcome is the one the user waits for.
TEST_F(RepositoryTest, AFetchReplacingAForcedOneIsForcedAndReportsTheForcedOutcome) {
    signIn();
    serve(day);
    const auto outcomes = std::make_shared<DayFetchOutcomes>();
    create(outcomes);
    ASSERT_TRUE(waitForAnswers(1));
    std::vector<bool> forced;
    // Subscribed after the first fetch was answered, so only outcomes from here on are collected.
    auto forcedOutcomes = outcomes->forcedPublisher().sink([&](bool ok) { forced.push_back(ok); });

    // Half a second of delay keeps the forced request unanswered until the plain one replaces it.
    backend.delayNext(1, std::chrono::milliseconds(500), "/calendars/events");
    repository->refreshEvents(true, false);
    ASSERT_TRUE(waitForRequests(2));
    repository->refreshEvents(false, false);
    // The second answer is that of the third request: the forced one was cancelled and gave none.
    // The replacement was asked for without force, yet it carries skipCache and its success is
    // told once as the forced outcome.
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(eventRequests()[2].target, "/calendars/events?skipCache=true");
    EXPECT_EQ(forced, std::vector<bool>{true});

    repository->refreshEvents(false, false);
    // With the forced fetch answered, a plain refresh is plain again: no skipCache in its target
    // and no further entry in forced.
    ASSERT_TRUE(waitForAnswers(3));
    EXPECT_EQ(eventRequests()[3].target, "/calendars/events") << "the force went with its answer";
    EXPECT_EQ(forced.size(), 1u);
}

TEST_F(RepositoryTest, FailedFetchKeepsTheLastGoodDay) {
    startDay();
    // The message of the error body is what ends up in the report, as "error Calendar down".
    backend.respondNext(1, 500,
                        R"({"statusCode":500,"error":"Internal Server Error","message":"Calendar down",)"
                        R"("path":"/calendars/events"})",
                        "/calendars/events");
    repository->refreshEvents(false, false);
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_EQ(reports.count("fetchEventsNoSuccessDebugging"), 1u);
    EXPECT_EQ(reports.analytics->events.back().properties.value("value"), "error Calendar down");
    EXPECT_EQ(lists.size(), 1u) << "a failure is never published";

    // The failure did not replace the kept day: evaluating again publishes the whole of it without
    // asking the back-end.
    repository->reevaluateEvents();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1], everythingInListOrder);

    // "solo" is part of the kept day, yet after a failed fetch the update is dropped and nothing
    // is published. After a successful one even an unknown event republishes the list, as the
    // reply test shows.
    repository->updateEvent(world.make(eventRecord("solo")));
    EXPECT_EQ(lists.size(), 2u) << "nothing to update after a failure";
}

// The status item subscribes anew at every refresh: after any kind of failed fetch it must
// still find the kept day, filtered at the time it subscribes.
TEST_F(RepositoryTest, ASubscriptionAfterAFailedFetchStartsFromTheKeptDay) {
    startDay();
    auto shown = showEverything();
    // With past events hidden, the list depends on the time of subscribing, which shows that the
    // kept day is filtered afresh and not replayed.
    shown.showPastEvents = false;
    preferences->preferences.send(shown);
    struct Case {
        const char* what;
        std::function<void()> fail;
        Ids expected;
    };
    // The order of the rows matters, as the clock moves 30 minutes after each. At 09:00 only
    // "past" has ended, at 09:30 "ongoing" ends, and by 10:00 "solo", which ended at 09:35, is
    // gone too.
    const std::vector<Case> cases{
        {"server error",
         [this] { backend.respondNext(1, 500, {}, "/calendars/events"); },
         {"ongoing", "solo", "declined", "pending", "noreply", "allday", "tomorrow"}},
        {"malformed body",
         [this] { backend.malformNext(1, "/calendars/events"); },
         {"solo", "declined", "pending", "noreply", "allday", "tomorrow"}},
        {"dropped connection",
         [this] { backend.dropNext(1, "/calendars/events"); },
         {"declined", "pending", "noreply", "allday", "tomorrow"}},
    };
    int answers = 1;
    for (const auto& c : cases) {
        c.fail();
        repository->refreshEvents(false, false);
        ASSERT_TRUE(waitForAnswers(++answers)) << c.what;
        std::vector<Ids> late;
        // The first list arrives during the subscription itself, so it is checked without waiting.
        auto subscription =
            repository->events().sink([&](const auto& events) { late.push_back(ids(events)); });
        ASSERT_EQ(late.size(), 1u) << c.what;
        EXPECT_EQ(late[0], c.expected) << c.what;
        world.clock->advance(std::chrono::minutes(30)); // the next event ends
    }
    // All three kinds of failure leave the same report, one for each row.
    EXPECT_EQ(reports.count("fetchEventsNoSuccessDebugging"), cases.size());
}

// The push transport retries what the back-end failed to serve, sooner than its poll and at
// once when the back-end answers again; its retries are never reported as repeated fetches.
TEST_F(RepositoryTest, FailedFetchesAreRetriedUntilTheBackendServesTheDayAgain) {
    using namespace std::chrono_literals;
    signIn();
    serve(day);
    // The transport polls and retries only while this preference is set, so it has to be in place
    // for any retry to go out.
    Preferences::set(PreferenceKeys::loggedIn, true);
    const auto outcomes = std::make_shared<DayFetchOutcomes>();
    create(outcomes);
    ASSERT_TRUE(waitForAnswers(1));
    preferences->preferences.send(showEverything());
    const auto network = std::make_shared<FakeNetworkReachability>();
    // This closes the circle: the repository tells its outcomes to the transport, the transport
    // sends refresh messages into push, and the repository fetches on them. The states of the
    // session tell the transport when any request has found the back-end working.
    PollingPushTransport transport(PollingPushTransport::Dependencies{
        push, world.clock, std::make_shared<FakeSystemWakeMonitor>(), network, 300s, outcomes->publisher(),
        session->serverStates().map([](const HttpSession::ServerState& state) { return state.working; })});

    // The three faults are used up in this order by the next three events requests; the fourth is
    // served normally.
    backend.respondNext(1, 500, {}, "/calendars/events");
    backend.malformNext(1, "/calendars/events");
    backend.dropNext(1, "/calendars/events");
    // Losing and regaining the network makes the transport ask at once, which brings the second
    // request and its error 500.
    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    ASSERT_TRUE(waitForAnswers(2)) << "500";
    // The first retry is due after 15 s: nothing at 14, then the request. The failure that follows
    // doubles the wait to 30 s, checked in the same way at 29.
    world.clock->advance(14s);
    EXPECT_EQ(eventRequests().size(), 2u);
    world.clock->advance(1s);
    ASSERT_TRUE(waitForAnswers(3)) << "malformed, 15 s later";
    world.clock->advance(29s);
    EXPECT_EQ(eventRequests().size(), 3u);
    world.clock->advance(1s);
    ASSERT_TRUE(waitForAnswers(4)) << "dropped, 30 s later";

    // Ten seconds on, another request finds the back-end working again: the retry goes at once.
    world.clock->advance(10s);
    // The request for the calendars does not fetch the day, but its success shows the back-end
    // working. The waiting retry goes after 10 s where its timer would have taken longer.
    ASSERT_TRUE(await(calendarService->calendars()).finished);
    ASSERT_TRUE(waitForAnswers(5));
    // The first list came from sending the preferences, the second from the day fetched last; the
    // three failures between them added none.
    ASSERT_EQ(lists.size(), 2u) << "failures publish nothing, the day that came is published";
    EXPECT_EQ(lists.back(), everythingInListOrder);
    // The clock now stands at 255 s since the transport was made, short of its first poll at 300,
    // so a further request could only be a retry.
    world.clock->advance(200s);
    EXPECT_EQ(eventRequests().size(), 5u) << "the day came: only the poll is left";
    EXPECT_TRUE(reports.errors->reports.empty()) << "no repeated-fetch report";
}

TEST_F(RepositoryTest, DisplayPreferencesHideEachKind) {
    startDay();
    struct Case {
        const char* what;
        // A pointer to the one flag that the row switches off; the others keep the value that
        // shows everything.
        bool EventDisplayPreferences::*flag;
        Ids hidden;
    };
    const std::vector<Case> cases{
        {"past", &EventDisplayPreferences::showPastEvents, {"past"}},
        {"tomorrow", &EventDisplayPreferences::showTomorrowEvents, {"tomorrow"}},
        {"declined", &EventDisplayPreferences::showDeclinedEvents, {"declined"}},
        {"pending", &EventDisplayPreferences::showPendingEvents, {"pending"}},
        {"personal", &EventDisplayPreferences::showPersonalEvents, {"solo"}},
        {"all-day", &EventDisplayPreferences::showAllDayEvents, {"allday"}},
    };
    for (const auto& c : cases) {
        auto shown = showEverything();
        shown.*c.flag = false;
        preferences->preferences.send(shown);
        Ids expected;
        // The expectation is the full list without the hidden identifier, so the remaining events
        // have to keep their order as well.
        for (const auto& id : everythingInListOrder)
            if (std::find(c.hidden.begin(), c.hidden.end(), id) == c.hidden.end())
                expected.push_back(id);
        EXPECT_EQ(lists.back(), expected) << c.what;
    }
    // Everything hidden: timed, not ended, today's, with attendees, and no pending or declined reply
    // (no reply at all passes).
    preferences->preferences.send(EventDisplayPreferences{});
    EXPECT_EQ(lists.back(), (Ids{"ongoing", "noreply"}));
}

TEST_F(RepositoryTest, EndedEventsLeaveAtTheNextReevaluationWithoutARequest) {
    startDay();
    auto shown = showEverything();
    shown.showPastEvents = false;
    preferences->preferences.send(shown);
    ASSERT_EQ(lists.back().at(0), "ongoing");

    // An event whose end equals the current time already counts as ended. The clock alone does not
    // change what has been published; the re-evaluation does.
    world.clock->advance(std::chrono::minutes(30)); // "ongoing" ends exactly now
    repository->reevaluateEvents();
    EXPECT_EQ(lists.back().at(0), "solo");
    // Still only the request made at creation: the list was filtered again from the kept day.
    EXPECT_EQ(eventRequests().size(), 1u);

    const auto count = lists.size();
    preferences->preferences.send(shown); // equal preferences: nothing new
    EXPECT_EQ(lists.size(), count);
}

TEST_F(RepositoryTest, SnapshotsAreFetchedOneAtATimeAndOncePerEvent) {
    startDay(R"({"timeZone": "UTC", "events": [
      {"id": "yesterday", "startDate": "-1d", "endDate": "-23h", "response": "accepted",
       "snapshot": {"title": "Old"}},
      {"id": "planning", "startDate": "+1h", "endDate": "+2h", "response": "accepted", "others": 3,
       "snapshot": {"others": 1}},
      {"id": "review", "startDate": "+3h", "endDate": "+4h", "response": "accepted"}
    ]})");
    const auto events = repository->events();
    // Follows the latest publication, since fetches and replies publish new lists.
    std::vector<AnyEventPtr> current;
    auto keep = events.sink([&](const auto& e) { current = e; });
    // The identifier must be in the current list: the result of the search is used without
    // comparing it with the end.
    const auto byId = [&](const char* id) {
        return *std::find_if(current.begin(), current.end(),
                             [&](const auto& e) { return e->identifier() == id; });
    };
    // Counts the snapshot requests the back-end received, including one whose connection it then
    // drops.
    const auto snapshotRequests = [this] {
        std::size_t n = 0;
        for (const auto& r : backend.requests().all())
            n += QString::fromStdString(r.path).endsWith("/snapshot");
        return n;
    };

    repository->fetchEventSnapshot(byId("yesterday"));
    ASSERT_TRUE(waitUntil([&] { return !repository->eventSnapshotRequestInProgress(); }));
    ASSERT_EQ(repository->inMemoryEventSnapshots().value().size(), 1u);

    // While one runs, another event's request waits its turn (nothing is sent, nothing pruned).
    repository->fetchEventSnapshot(byId("planning"));
    // The flag is set within the call, so it can be checked at once. Further down, a false
    // directly after a call means that no request was started.
    EXPECT_TRUE(repository->eventSnapshotRequestInProgress());
    repository->fetchEventSnapshot(byId("review"));
    ASSERT_TRUE(waitUntil([&] { return !repository->eventSnapshotRequestInProgress(); }));
    // Two in all, for "yesterday" and "planning". The call for "review" was not queued and has to
    // be made again once the running request has ended.
    EXPECT_EQ(snapshotRequests(), 2u);
    // Yesterday's snapshot was pruned before the new one was appended.
    ASSERT_EQ(repository->inMemoryEventSnapshots().value().size(), 1u);
    EXPECT_EQ(repository->inMemoryEventSnapshots().value()[0].snapshot.eventIdentifier, "planning");

    // A snapshot already in memory is not requested again.
    repository->fetchEventSnapshot(byId("planning"));
    EXPECT_FALSE(repository->eventSnapshotRequestInProgress()) << "stored already";

    // "review" has no snapshot: the back-end said so, and it is not asked again (the status item
    // asks at every refresh and every opening of the menu) until the day is fetched anew.
    repository->fetchEventSnapshot(byId("review"));
    ASSERT_TRUE(waitUntil([&] { return !repository->eventSnapshotRequestInProgress(); }));
    repository->fetchEventSnapshot(byId("review"));
    EXPECT_FALSE(repository->eventSnapshotRequestInProgress()) << "answered without one already";
    EXPECT_EQ(snapshotRequests(), 3u);
    // A newly fetched day forgets which events were answered without a snapshot, so "review" is
    // asked for once more, the fourth request.
    repository->refreshEvents(true, false);
    ASSERT_TRUE(waitForAnswers(2));
    repository->fetchEventSnapshot(byId("review"));
    ASSERT_TRUE(waitUntil([&] { return !repository->eventSnapshotRequestInProgress(); }));
    EXPECT_EQ(snapshotRequests(), 4u);

    // A request that got no answer (the connection dropped) lets the next call ask again.
    repository->refreshEvents(true, false);
    ASSERT_TRUE(waitForAnswers(3));
    // The prefix matches the events request as well. The refresh must have been answered before
    // this, or it would use up the fault meant for the snapshot.
    backend.dropNext(1, "/calendars/");
    repository->fetchEventSnapshot(byId("review"));
    ASSERT_TRUE(waitUntil([&] { return !repository->eventSnapshotRequestInProgress(); }));
    repository->fetchEventSnapshot(byId("review"));
    // The fifth request was dropped without an answer, and that is not remembered as "has no
    // snapshot": the next call starts the sixth.
    EXPECT_TRUE(repository->eventSnapshotRequestInProgress());
    ASSERT_TRUE(waitUntil([&] { return !repository->eventSnapshotRequestInProgress(); }));
    EXPECT_EQ(snapshotRequests(), 6u);
    // Only the snapshot of "planning" is in memory; it has outlasted both refreshes, and "review"
    // added nothing.
    EXPECT_EQ(repository->inMemoryEventSnapshots().value().size(), 1u);
}

TEST_F(RepositoryTest, ReplyReplacesOnlyTheRepliedOccurrence) {
    // Both occurrences share one calendarItemIdentifier. An update that matched by it would change
    // both, so the event's own identifier has to decide.
    startDay(R"({"timeZone": "UTC", "events": [
      {"id": "weekly-0305", "calendarItemIdentifier": "ci-weekly", "startDate": "+1h", "endDate": "+2h",
       "response": "pending"},
      {"id": "weekly-0306", "calendarItemIdentifier": "ci-weekly", "startDate": "+1d1h", "endDate": "+1d2h",
       "response": "pending"}
    ]})");
    std::vector<AnyEventPtr> current;
    auto keep = repository->events().sink([&](const auto& e) { current = e; });
    const auto replied =
        await(calendarService->updateEventParticipation("accepted", "weekly-0305", "cs-7c2e41"));
    ASSERT_TRUE(replied.values.at(0).isSuccess());
    // The answered event is put into the kept day directly; the reply shows in the list without
    // another fetch.
    repository->updateEvent(world.make(replied.values[0].value()));

    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current[0]->currentUserParticipant()->participantStatus, ParticipantStatus::accepted);
    EXPECT_EQ(current[1]->currentUserParticipant()->participantStatus, ParticipantStatus::pending);

    const auto count = lists.size();
    // An identifier that is not in the day changes nothing, but the list is still published once
    // more.
    repository->updateEvent(world.make(eventRecord("unknown")));
    EXPECT_EQ(lists.size(), count + 1) << "republished unchanged";
    EXPECT_EQ(lists.back(), (Ids{"weekly-0305", "weekly-0306"}));
}

TEST_F(RepositoryTest, SignOutDropsTheDayTheSnapshotsAndTheAnswerInFlight) {
    startDay(R"({"timeZone": "UTC", "events": [
      {"id": "planning", "startDate": "+1h", "endDate": "+2h", "response": "accepted", "snapshot": {"others": 0}},
      {"id": "tomorrow", "startDate": "+1d", "endDate": "+1d1h", "response": "accepted"}
    ]})");
    auto actions = std::make_shared<FakeActionViewState>();
    // A consumer further down the line, fed by the repository. The test follows the sign-out
    // through to what it holds for today and tomorrow.
    observer = std::make_shared<EventsRepresentationObserver>(
        EventsRepresentationObserver::Dependencies{repository, nullptr, actions, world.i18n, world.utility,
                                                   std::make_shared<FakeUserProfileManagement>(),
                                                   std::make_shared<FakeWorkDay>(), nullptr, world.clock});
    // One event for each day, and below a stored snapshot: the checks for emptiness after the
    // sign-out mean something only if there was something to drop.
    ASSERT_EQ(observer->todayEventsSubject().value().size(), 1u);
    ASSERT_EQ(observer->tomorrowEventsSubject().value().size(), 1u);
    std::vector<AnyEventPtr> current;
    auto keep = repository->events().sink([&](const auto& e) { current = e; });
    repository->fetchEventSnapshot(current.at(0));
    ASSERT_TRUE(waitUntil([&] { return !repository->inMemoryEventSnapshots().value().empty(); }));

    // A refresh is under way when the tokens go.
    backend.delayNext(1, std::chrono::milliseconds(200), "/calendars/events");
    repository->refreshEvents(false, false);
    // The request has to be with the back-end before the tokens are wiped, so that its answer
    // arrives for a user who is gone.
    ASSERT_TRUE(waitForRequests(2));
    await(tokens->wipeTokens());

    // Everything is empty as soon as the wipe has finished, without waiting for the answer that is
    // still under way.
    EXPECT_TRUE(lists.back().empty());
    EXPECT_TRUE(repository->inMemoryEventSnapshots().value().empty());
    EXPECT_TRUE(observer->todayEventsSubject().value().empty());
    EXPECT_TRUE(observer->tomorrowEventsSubject().value().empty());
    EXPECT_EQ(actions->action.value(), nullptr);
    // The answer does arrive and is counted by the wrapper, but the repository no longer publishes
    // it.
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_TRUE(lists.back().empty()) << "the previous user's answer is not taken";

    // The next sign-in brings a day again; signing out through the preference drops it too.
    Preferences::set(PreferenceKeys::loggedIn, true);
    signIn();
    repository->refreshEvents(false, false);
    ASSERT_TRUE(waitUntil([this] { return !lists.back().empty(); }));
    // This time the tokens are not wiped: the preference alone is enough to drop the day.
    Preferences::set(PreferenceKeys::loggedIn, false);
    EXPECT_TRUE(lists.back().empty());
}
