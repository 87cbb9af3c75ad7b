// The day list model: the lists it mirrors, the completed goals it holds back for a moment,
// the tomorrow flag and the forced refresh against the local back-end.

#include "menu/day/list/DayViewModel.h"
#include "MenuBackendFixture.h"
#include "calendar/events/EventUtility.h"
#include "platform/PreferenceStore.h"

#include <QSignalSpy>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Fills a dependency the model asks for; no test here creates a meeting, so doing nothing is
// enough.
class NoMeetingCreation final : public AdhocMeetingCreation {
public:
    void createMeeting() override {}
};

// The model's surroundings made of doubles. Tests send through these members before or after
// building the model, depending on whether they look at its first state or at a change.
struct DayWorld {
    // Without an argument the model gets a fake repository. The factory lambda captures the
    // pointer by value, so the repository stays alive for as long as the model can ask for it.
    std::unique_ptr<DayViewModel> make(std::shared_ptr<EventsAggregating> repository = nullptr) {
        if (!repository)
            repository = std::make_shared<FakeEventsRepository>();
        return std::make_unique<DayViewModel>(
            DayViewModel::Dependencies{[repository] { return repository; }, representation, menuState, user,
                                       [] { return std::make_shared<NoMeetingCreation>(); }, goals,
                                       world.dateConverter, world.clock, nullptr});
    }
    // The completed flag is derived from the time: a goal without one is open, and one with any
    // text counts as completed, whether that text can be read as a time or not.
    GoalResponse goal(const QString& id, std::optional<QString> completedAt) {
        return {id, "2024-03-05", "Goal " + id, completedAt.has_value(), completedAt};
    }
    // Past events are in the list in either case, so a profile that hides tomorrow still has a
    // filled list and does not look like one without preferences.
    UserProfile profileShowingTomorrow(bool tomorrow) {
        UserProfile p;
        p.settings = SettingsResponse{};
        p.settings->id = "s-1";
        p.settings->meetings_showEvents = std::vector<EventStatus>{EventStatus::past};
        if (tomorrow)
            p.settings->meetings_showEvents->push_back(EventStatus::tomorrow);
        return p;
    }

    // Declared first, since the menu state below is initialised from its clock.
    EventWorld world;
    std::shared_ptr<FakeEventsRepresentation> representation = std::make_shared<FakeEventsRepresentation>();
    std::shared_ptr<MenuStateObserver> menuState = std::make_shared<MenuStateObserver>(world.clock);
    std::shared_ptr<FakeUserProfileManagement> user = std::make_shared<FakeUserProfileManagement>();
    std::shared_ptr<FakeGoals> goals = std::make_shared<FakeGoals>();
};

// Keeps the order of the list, so comparing the result also checks where a goal was put.
std::vector<QString> ids(const std::vector<GoalResponse>& goals) {
    std::vector<QString> out;
    for (const auto& g : goals)
        out.push_back(g.id);
    return out;
}

using Ids = std::vector<QString>;

} // namespace

TEST(DayViewModel, AFreshModelHoldsTheCurrentStateAndFollowsChangedEvents) {
    DayWorld d;
    const auto review = d.world.make(eventRecord("review"));
    // Sent before the model exists: it must take over the current values and not wait for the next
    // change.
    d.representation->today.send({review});
    d.representation->tomorrow.send({d.world.make(eventRecord("retro"))});
    d.menuState->eventDetailIDPipeline().send(QStringLiteral("ci-review"));

    auto model = d.make();
    ASSERT_EQ(model->todayEvents().size(), 1u);
    EXPECT_EQ(model->tomorrowEvents()[0]->identifier(), "retro");
    EXPECT_EQ(model->eventDetailID(), "ci-review");
    EXPECT_TRUE(model->showTomorrowEvents()) << "before any profile";

    QSignalSpy today(model.get(), &DayViewModel::todayEventsChanged);
    // A second object made from an equal record. The lists are compared by content, so this does
    // not count as a change; the renamed event after it does.
    d.representation->today.send({d.world.make(eventRecord("review"))});
    EXPECT_EQ(today.count(), 0) << "the same event received again";
    CalendarEvent renamed = eventRecord("review");
    renamed.title = "Design review (moved to room 4)";
    d.representation->today.send({d.world.make(renamed)});
    EXPECT_EQ(today.count(), 1);
    EXPECT_EQ(model->todayEvents()[0]->title(), "Design review (moved to room 4)");
}

TEST(DayViewModel, TheTomorrowFlagFollowsTheDisplayPreferencesOfTheLastProfileWithSettings) {
    DayWorld d;
    auto model = d.make();
    // Turns the flag off first. It is on before any profile, so if the empty profiles that follow
    // reset it, that would show.
    d.user->profile.send(d.profileShowingTomorrow(false));
    EXPECT_FALSE(model->showTomorrowEvents());
    d.user->profile.send(std::nullopt);
    // A profile without settings says nothing about display preferences and is passed over like a
    // missing one.
    d.user->profile.send(UserProfile{});
    EXPECT_FALSE(model->showTomorrowEvents()) << "signed out, or no settings: the last flag stays";
    d.user->profile.send(d.profileShowingTomorrow(true));
    EXPECT_TRUE(model->showTomorrowEvents());
}

TEST(DayViewModel, AGoalCompletedAMomentAgoJoinsAfterTheHoldBackOnce) {
    DayWorld d;
    auto model = d.make();
    QSignalSpy changes(model.get(), &DayViewModel::completedGoalsChanged);
    // Covers the ways a completion time can stand to the clock: absent, ten seconds old, one
    // second old, without milliseconds and half a minute ahead.
    d.goals->goals.send({
        d.goal("open", std::nullopt),
        d.goal("flagOnly", std::nullopt),
        d.goal("earlier", d.world.at(-10)),
        d.goal("justNow", d.world.at(-1)),
        d.goal("noFraction", "2024-03-05T08:59:59Z"),
        d.goal("future", d.world.at(30)),
    });
    // The goal of one second ago and the one ahead of the clock are held back; the others with a
    // time show at once.
    EXPECT_EQ(ids(model->completedGoals()), (Ids{"earlier", "noFraction"}))
        << "a time without milliseconds does not read: it counts as long past";

    // The list arrives again (another goal changed) within the hold-back: one more timer.
    d.world.clock->advance(2s);
    // The clock has moved two seconds and the offsets are counted from its present, so -12, -3 and
    // 28 name the same moments as -10, -1 and 30 before. The goal missing from this list leaves
    // the rows.
    d.goals->goals.send({d.goal("earlier", d.world.at(-12)), d.goal("justNow", d.world.at(-3 + 0)),
                         d.goal("future", d.world.at(28))});
    d.world.clock->advance(1999ms);
    EXPECT_EQ(ids(model->completedGoals()), (Ids{"earlier", "justNow"}));
    d.world.clock->advance(1ms);
    // Four seconds after the first list the goal dated ahead of the clock joins too. Its own time
    // is still 26 s away, so the wait does not run until then.
    EXPECT_EQ(ids(model->completedGoals()), (Ids{"earlier", "justNow", "future"}));
    // Gives any timer left from either list time to fire; a second one for the same goal would add
    // it twice.
    d.world.clock->advance(10s);
    EXPECT_EQ(ids(model->completedGoals()), (Ids{"earlier", "justNow", "future"})) << "appended once";

    const int before = changes.count();
    // Sends back the very list already held, which must not rebuild the rows or hold goals back
    // anew.
    d.goals->goals.send(d.goals->goals.value());
    EXPECT_EQ(changes.count(), before) << "an equal list is not filtered again";
    model->renew();
    EXPECT_EQ(changes.count(), before) << "an opening keeps the rows shown, the one ahead of the clock too";
    EXPECT_EQ(ids(model->completedGoals()), (Ids{"earlier", "justNow", "future"}));

    // Completed this very moment, so it is held back and a timer is pending when the model goes
    // away.
    d.goals->goals.send({d.goal("late", d.world.at(0))});
    model.reset();
    d.world.clock->advance(5s); // the timer finds no model
}

// Brings its own world, repository and user doubles, working against a local back-end. The tests
// below take just the goals from a DayWorld; the clock must be the fixture's, since the
// repository's events are placed by it.
class DayRefreshTest : public MenuBackendTest {};

TEST_F(DayRefreshTest, AForcedRefreshSkipsTheCacheOnceAndTheFlagLastsForTheModel) {
    startDay(
        R"({"events": [{"id": "standup", "startDate": "+1h", "endDate": "+2h", "response": "accepted"}]})");
    DayWorld d;
    // Unlike the models above, this one gets the channel on which the outcomes of fetches are
    // reported, which it needs to know when a forced refresh is over.
    auto model = std::make_unique<DayViewModel>(DayViewModel::Dependencies{
        [this] { return std::static_pointer_cast<EventsAggregating>(repository); }, representation, menuState,
        users, [] { return std::make_shared<NoMeetingCreation>(); }, d.goals, world.dateConverter,
        world.clock, fetchOutcomes});
    ASSERT_EQ(model->todayEvents().size(), 1u);
    EXPECT_FALSE(model->requestInProgress());

    // A slow answer that fails: the flag shows meanwhile and clears with the failure.
    backend::Fault slowFailure;
    slowFailure.status = 500;
    // Long enough for the checks on the flag to run while the request is still open.
    slowFailure.delay = 300ms;
    // Limits the fault to the events, so other requests are answered as usual.
    slowFailure.pathPrefix = "/calendars/events";
    backend.addFault(slowFailure);
    // Ready from now on, but the fault takes the first refresh. The new title can arrive with the
    // second one at the earliest.
    serve(R"json({"events": [{"id": "standup", "title": "Stand-up (moved)", "startDate": "+1h",
                              "endDate": "+2h", "response": "accepted"}]})json");
    model->forceRefreshEvents();
    EXPECT_EQ(reports.count("forceRefreshEventsClicked"), 1u);
    EXPECT_TRUE(model->requestInProgress());
    // Stands in for a background fetch that ends in the meantime. Clearing the flag on any outcome
    // would stop the spinner while the user's own request is still running.
    fetchOutcomes->report(true);
    EXPECT_TRUE(model->requestInProgress()) << "the outcome of a fetch that was not forced";
    ASSERT_TRUE(waitUntil([&] { return reports.count("fetchEventsNoSuccessDebugging") == 1; }));
    // The first request came from starting the day and the second from the forced refresh; a
    // silent retry would make three.
    ASSERT_EQ(eventRequests().size(), 2u) << "one request per refresh";
    EXPECT_EQ(eventRequests()[1].target, "/calendars/events?skipCache=true");
    EXPECT_EQ(model->todayEvents()[0]->title(), "Event 1") << "the failed refresh kept the day";
    EXPECT_FALSE(model->requestInProgress()) << "the failed refresh stops the spinner";

    // The next opening of the menu builds a new model.
    auto reopened = std::make_unique<DayViewModel>(DayViewModel::Dependencies{
        [this] { return std::static_pointer_cast<EventsAggregating>(repository); }, representation, menuState,
        users, [] { return std::make_shared<NoMeetingCreation>(); }, d.goals, world.dateConverter,
        world.clock, fetchOutcomes});
    // The old model still exists, yet the flag belongs to each model and a new one starts without
    // it.
    EXPECT_FALSE(reopened->requestInProgress());
    reopened->forceRefreshEvents();
    // The fault was used up by the first refresh, so this one gets the day served above.
    ASSERT_TRUE(waitUntil([&] { return reopened->todayEvents()[0]->title() == "Stand-up (moved)"; }));
    EXPECT_EQ(eventRequests().size(), 3u);
}

// The spinner follows the refresh the user asked for, whatever replaces it in flight or cuts
// its answer short; the model says when the day shown is the one kept from before.
TEST_F(DayRefreshTest, TheSpinnerEndsWithTheForcedRefreshAndAFailedOneIsSaid) {
    startDay(
        R"({"events": [{"id": "standup", "startDate": "+1h", "endDate": "+2h", "response": "accepted"}]})");
    DayWorld d;
    auto model = std::make_unique<DayViewModel>(DayViewModel::Dependencies{
        [this] { return std::static_pointer_cast<EventsAggregating>(repository); }, representation, menuState,
        users, [] { return std::make_shared<NoMeetingCreation>(); }, d.goals, world.dateConverter,
        world.clock, fetchOutcomes});
    EXPECT_FALSE(model->refreshFailed());

    // Replaced in flight by the poll.
    backend.delayNext(1, 300ms, "/calendars/events");
    model->forceRefreshEvents();
    // Waits until the forced request has reached the back-end. A poll sent sooner would find
    // nothing in flight to replace.
    ASSERT_TRUE(waitUntil([&] { return eventRequests().size() == 2; }));
    repository->refreshEvents(false, false);
    // The answer to the forced request is no longer awaited, so the flag has to end with the
    // request that took its place.
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); })) << "replaced by the poll";
    // The day's start, the forced refresh and the poll.
    EXPECT_EQ(eventRequests().size(), 3u);

    // A body cut short is a failed refresh: the day stays, the spinner stops, the model says so.
    QSignalSpy failedChanges(model.get(), &DayViewModel::refreshFailedChanged);
    backend.truncateNext(1, "/calendars/events");
    model->forceRefreshEvents();
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); })) << "a body cut short";
    // The outcome is kept apart from the progress flag: the spinner stops in either case, and this
    // tells a kept day from a fresh one.
    EXPECT_TRUE(model->refreshFailed());
    EXPECT_EQ(failedChanges.count(), 1);
    ASSERT_EQ(model->todayEvents().size(), 1u);

    // The next refresh goes out and its day clears the failure.
    model->forceRefreshEvents();
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));
    // Three before, then the truncated one and this one. The cut answer was not asked for again by
    // itself.
    EXPECT_EQ(eventRequests().size(), 5u);
    EXPECT_FALSE(model->refreshFailed());
}

// While the list shows, one timer waits for the next moment one of its events begins or ends; then
// the list is looked at again: a meeting that ended leaves a list that hides past events, and
// the rows are told to draw themselves for the new moment. Hidden, the list waits for nothing.
TEST_F(DayRefreshTest, AShownListLooksAgainTheMomentAMeetingBeginsOrEnds) {
    // The moments to wait for are 10, 40 and 60 minutes from now; the start of the first meeting
    // has already passed.
    startDay(R"({"events": [
        {"id": "standup", "startDate": "-20m", "endDate": "+10m", "response": "accepted"},
        {"id": "review", "startDate": "+40m", "endDate": "+1h", "response": "accepted"}]})");
    EventDisplayPreferences withoutPast = showEverything();
    // With past events hidden, the end of a meeting changes the list itself and not just how a row
    // is drawn.
    withoutPast.showPastEvents = false;
    preferences->preferences.send(withoutPast);
    DayWorld d;
    auto model = std::make_unique<DayViewModel>(DayViewModel::Dependencies{
        [this] { return std::static_pointer_cast<EventsAggregating>(repository); }, representation, menuState,
        users, [] { return std::make_shared<NoMeetingCreation>(); }, d.goals, world.dateConverter,
        world.clock, fetchOutcomes});
    const auto listed = [&] {
        Ids out;
        for (const auto& event : model->todayEvents())
            out.push_back(event->identifier());
        return out;
    };
    ASSERT_EQ(listed(), (Ids{"standup", "review"}));
    QSignalSpy moved(model.get(), &DayViewModel::timeMoved);
    model->followTheClock(true);
    // The timers the model holds: those that go when it stops following.
    const auto timers = [&] {
        // Other parts of the fixture may have timers on the same clock, so the model's own are
        // found by difference. The helper leaves the model following again, which the steps after
        // it count on.
        const std::size_t following = world.clock->pendingTimers();
        model->followTheClock(false);
        const std::size_t hidden = world.clock->pendingTimers();
        model->followTheClock(true);
        return following - hidden;
    };
    // Three moments lie ahead, but just the nearest is waited for.
    EXPECT_EQ(timers(), 1u);
    world.clock->advance(10min - 1ms);
    EXPECT_EQ(moved.count(), 0) << "nothing between the moments";
    EXPECT_EQ(listed(), (Ids{"standup", "review"}));
    // The last millisecond reaches the end of the first meeting: one signal, and its row is gone.
    world.clock->advance(1ms);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(listed(), Ids{"review"}) << "the meeting that ended left";
    world.clock->advance(30min);
    EXPECT_EQ(moved.count(), 2) << "the next one began";
    // The next timer was set when the last one fired, now for the end of the second meeting.
    EXPECT_EQ(timers(), 1u);

    model->followTheClock(false);
    // Reaches the 60 minutes at which the second meeting ends. The count stays at two because
    // nobody was following.
    world.clock->advance(20min);
    EXPECT_EQ(moved.count(), 2) << "hidden, it waits for nothing";
    model->followTheClock(true);
    // Both meetings are over, so following again sets no timer at all.
    EXPECT_EQ(timers(), 0u) << "nothing more begins or ends";
}

// The practice blocker lasted 30 s and gets no row. The stopped one lasted ten minutes and stays
// though it is over too, so having ended is not the reason.
TEST(DayViewModel, AFocusBlockerThatBlockedNoTimeIsNoRow) {
    DayWorld d;
    // The signature follows other text in the notes, so it has to be found inside them and not
    // just as the whole.
    const auto blocker = [&](const QString& id, qint64 start, qint64 end) {
        return d.world.make(withNotes(withTimes(eventRecord(id), d.world.at(start), d.world.at(end)),
                                      "Focus time\n" + focusBlockerSignature()));
    };
    auto model = d.make();
    d.representation->today.send({
        blocker("practice", -40, -10),
        blocker("running", 0, 1500),
        blocker("stopped", -1800, -1200),
        d.world.make(withTimes(eventRecord("reminder"), d.world.at(600), d.world.at(600))),
    });
    Ids shown;
    for (const auto& event : model->todayEvents())
        shown.push_back(event->identifier());
    // The remaining events keep the order in which they were sent.
    EXPECT_EQ(shown, (Ids{"running", "stopped", "reminder"}))
        << "a stopped session's blocker stays; an event of no length that blocks nothing stays";
}
