// The goals client and repository against the local back-end: the bodies for the user's day,
// the stored mirror, the fetch and day rules, the check-off guards and the analytics events.

#include "GoalReminderDoubles.h"
#include "GoalsRepositoryFixture.h"
#include "core/TimerScheduler.h"
#include "focus/GoalSettingReminder.h"
#include "support/FakeNetworkReachability.h"

#include <QJsonArray>

using namespace kavri;
using namespace kavri::test;

namespace {

TEST_F(GoalsRepositoryTest, ChangesSendTheBodiesForTheLocalDayAndMirrorTheList) {
    // The clock stands at 23:30 UTC on 7 March: 08:30 on the 8th in Tokyo, but 18:30 on the 7th in
    // New York. One moment thus gives two days, and a body built from the UTC date would fail in
    // Tokyo.
    for (const auto& [zone, day] :
         {std::pair{"Asia/Tokyo", "2024-03-08"}, std::pair{"America/New_York", "2024-03-07"}}) {
        SCOPED_TRACE(zone);
        i18n->zone = QTimeZone(zone);
        // Leftovers of the first zone would mislead the second: queryDay reads the oldest request,
        // and a stored list could satisfy make before the fetch is answered.
        backend.requests().clear();
        logged.clear();
        Preferences::remove(PreferenceKeys::goalsOfTheDay);
        backend.goals().setGoals({QJsonObject{{"id", "g0"}, {"day", day}, {"goal", "Mail"}}});
        make(1);
        EXPECT_EQ(queryDay(), day);

        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->addGoal("Plan", ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo("/me/goals").back()), (QJsonObject{{"day", day}, {"goal", "Plan"}}));
        // The new goal is put after the one already there, under the id the back-end gave it.
        const QString id = repository->goalsPipeline().value().at(1).id;
        const std::string path = "/me/goals/" + id.toStdString();

        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->updateGoal(id, "Plan the week", ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo(path).back()), (QJsonObject{{"goalId", id}, {"goal", "Plan the week"}}));
        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->checkOffGoal(id, ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo(path).back()), (QJsonObject{{"goalId", id}, {"isCompleted", true}}));
        EXPECT_TRUE(repository->goalsPipeline().value().at(1).completedAt);
        // The same call takes the check back: checkOffGoal sends the opposite of the state the
        // list shows, so true went out first and false now.
        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->checkOffGoal(id, ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo(path).back()), (QJsonObject{{"goalId", id}, {"isCompleted", false}}));

        // "Mail" was stored without a completion state and keeps none, while the added goal went
        // through a check and back and holds `false`. Its completion time is gone again.
        const std::vector<GoalResponse> expected{{"g0", day, "Mail", std::nullopt, std::nullopt},
                                                 {id, day, "Plan the week", false, std::nullopt}};
        EXPECT_EQ(repository->goalsPipeline().value(), expected);
        EXPECT_EQ(stored(), expected) << "the preference is the one source of the list";
        // Checking and unchecking log the same event, and both carry the text as renamed, not the
        // one first added.
        const std::vector<std::pair<QString, AnalyticsProperties>> events{
            {"dailyGoalAdded", {{"dailyGoal", "Plan"}}},
            {"dailyGoalUpdated", {{"dailyGoal", "Plan the week"}}},
            {"dailyGoalCheckedOff", {{"dailyGoal", "Plan the week"}}},
            {"dailyGoalCheckedOff", {{"dailyGoal", "Plan the week"}}}};
        EXPECT_EQ(logged, events);
        repository.reset();
    }
}

// A back-end that gives a new goal the id of another goal: the goal just added shows beside the
// other, and a change the back-end answers for that id reaches only the goal it names.
TEST_F(GoalsRepositoryTest, ANewGoalUnderAnotherGoalsIdStaysInView) {
    const QString day = QStringLiteral("2024-03-08");
    backend.goals().setGoals({QJsonObject{{"id", "goal-1"}, {"day", day}, {"goal", "Mail"}}});
    make(1);
    // This answer is given in place of the back-end's own handling, so the back-end still holds
    // only "Mail" under "goal-1" while the client now shows two goals with that id.
    backend.addFault({backend::Fault::Kind::respond, 1, 201,
                      R"({"id":"goal-1","day":"2024-03-08","goal":"Plan","isCompleted":false})",
                      "application/json", std::chrono::milliseconds(0), "/me/goals"});
    ASSERT_TRUE(run([&](auto ok, auto fail) { repository->addGoal("Plan", ok, fail); }));
    const GoalResponse mail{"goal-1", day, "Mail", std::nullopt, std::nullopt};
    EXPECT_EQ(repository->goalsPipeline().value(),
              (std::vector<GoalResponse>{mail, goal("goal-1", day, "Plan")}));

    // The id fits both goals shown, but the back-end answers for "Mail". Replacing each goal with
    // that id would turn "Plan" into a second "Mail".
    ASSERT_TRUE(run([&](auto ok, auto fail) { repository->checkOffGoal("goal-1", ok, fail); }));
    const auto goals = repository->goalsPipeline().value();
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals.at(0).goal, "Mail");
    EXPECT_TRUE(goals.at(0).completedAt);
    EXPECT_EQ(goals.at(1), goal("goal-1", day, "Plan"));
}

TEST_F(GoalsRepositoryTest, FetchStoresOnlyTodaysListAndDropsItOtherwise) {
    const QString today = QStringLiteral("2024-03-08");
    // Of 7 March, while today is the 8th in Tokyo.
    const QJsonObject yesterdayGoal{{"id", "y"}, {"day", "2024-03-07"}, {"goal", "Old"}};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool kept;
    };
    const std::vector<Case> cases{
        {"today's goals",
         [&] {
             backend.goals().setGoals({QJsonObject{{"id", "t"}, {"day", today}, {"goal", "New"}}});
         },
         true},
        {"an empty list", [&] { backend.goals().setGoals({}); }, false},
        {"another day first",
         [&] {
             backend.respondNext(1, 200, QJsonDocument(QJsonArray{yesterdayGoal}).toJson().toStdString(),
                                 "/me/goals");
         },
         false},
        {"one goal that does not decode",
         [&] {
             // The second goal has no text. The first would decode, yet the list is dropped as a
             // whole and not stored in part.
             const QJsonArray list{QJsonObject{{"id", "t"}, {"day", today}, {"goal", "New"}},
                                   QJsonObject{{"id", "u"}, {"day", today}}};
             backend.respondNext(1, 200, QJsonDocument(list).toJson().toStdString(), "/me/goals");
         },
         false},
        {"a server error", [&] { backend.respondNext(1, 500, {}, "/me/goals"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearFaults();
        backend.requests().clear();
        // Before make, because the repository's first fetch has to meet the arranged answer.
        c.arrange();
        // This goal bears today's date, so the day rule would keep it. Once it is gone, it was the
        // fetch that replaced or dropped it, which makes it a marker for the wait below.
        Preferences::set(PreferenceKeys::goalsOfTheDay,
                         std::optional<std::vector<GoalResponse>>({goal("stale", "2024-03-08", "Stored")}));
        repository = GoalsRepository::make(
            {goalService(), dates, clock, [](const QString&, const AnalyticsProperties&) {}, nullptr});
        ASSERT_TRUE(test::waitUntil([] { return !stored() || stored()->at(0).id != "stale"; }));
        if (c.kept) {
            ASSERT_TRUE(stored());
            EXPECT_EQ(stored()->at(0).id, "t");
        } else {
            // A list that is not kept leaves no preference at all, rather than an empty list, and
            // the published list is empty as well.
            EXPECT_FALSE(stored());
            EXPECT_TRUE(repository->goalsPipeline().value().empty());
        }
        repository.reset();
    }
}

TEST_F(GoalsRepositoryTest, StoredListIsPublishedAtOnceAndDroppedWhenTheDayChanges) {
    // Holds the first answer back, so the checks below see the stored list and not a fetched one.
    backend.delayNext(1, std::chrono::milliseconds(500), "/me/goals");
    // The second goal is yesterday's on purpose: it shows that the rule looks at the first goal
    // alone and keeps or drops the list as one.
    const std::vector<GoalResponse> todays{goal("a", "2024-03-08"), goal("b", "2024-03-07")};
    Preferences::set(PreferenceKeys::goalsOfTheDay, std::optional(todays));
    repository = GoalsRepository::make(
        {goalService(), dates, clock, [](const QString&, const AnalyticsProperties&) {}, nullptr});
    EXPECT_EQ(repository->goalsPipeline().value(), todays) << "before the back-end answers";

    repository->resetGoalsIfDayChanged();
    EXPECT_EQ(stored(), todays) << "only the first goal's day counts";
    clock->setWallClock(QDateTime(QDate(2024, 3, 8), QTime(15, 0, 1), QTimeZone::utc())); // 00:00:01 in Tokyo
    repository->resetGoalsIfDayChanged();
    EXPECT_FALSE(stored());
    EXPECT_TRUE(repository->goalsPipeline().value().empty());
}

// Each new day's goals are fetched while the app runs: at midnight yesterday's list goes at
// once and the new day's (set on another device) comes; a goal view shown on a day whose list
// never came asks for it.
TEST_F(GoalsRepositoryTest, EachNewDayFetchesItsGoals) {
    // The other tests pass no scheduler. With one, the repository notices the change of day by
    // itself, without a call from a view.
    const auto ticks =
        std::make_shared<TimerScheduler>(i18n, clock, std::make_shared<test::FakeNetworkReachability>());
    // Both days are held at once, so the `day` in the query decides which goal comes back.
    backend.goals().setGoals({QJsonObject{{"id", "y1"},
                                          {"day", "2024-03-08"},
                                          {"goal", "Yesterday"},
                                          {"isCompleted", true},
                                          {"completedAt", "2024-03-08T01:00:00.000Z"}},
                              QJsonObject{{"id", "t1"}, {"day", "2024-03-09"}, {"goal", "Set elsewhere"}}});
    const auto ids = [&] {
        std::vector<QString> out;
        for (const auto& g : repository->goalsPipeline().value())
            out.push_back(g.id);
        return out;
    };
    repository = GoalsRepository::make(
        {goalService(), dates, clock, [](const QString&, const AnalyticsProperties&) {}, ticks});
    ASSERT_TRUE(test::waitUntil([&] { return ids() == std::vector<QString>{"y1"}; }));

    // From 23:30 UTC on the 7th this leads to 15:00:01 UTC on the 8th, which is 00:00:01 on the
    // 9th in Tokyo.
    clock->advance(std::chrono::hours(15) + std::chrono::minutes(30) +
                   std::chrono::seconds(1)); // midnight in Tokyo
    // Read without a wait: the old list has to go as the clock moves, before the new fetch is
    // answered.
    EXPECT_TRUE(ids().empty()) << "yesterday's list goes at the change of day";
    ASSERT_TRUE(test::waitUntil([&] { return ids() == std::vector<QString>{"t1"}; }));
    ASSERT_EQ(requestsTo("/me/goals").size(), 2u) << "one fetch for the new day";
    EXPECT_EQ(requestsTo("/me/goals")[1].query.find("day")->second, "2024-03-09");
    repository->resetGoalsIfDayChanged();
    EXPECT_EQ(requestsTo("/me/goals").size(), 2u) << "the day's list came: a goal view asks nothing";

    // The next day's fetch fails: the goal view asks again when it shows.
    backend.respondNext(1, 500, {}, "/me/goals");
    // One more day, to 00:00:01 on the 10th in Tokyo. This fetch is the third request and meets
    // the error set above.
    clock->advance(std::chrono::hours(24));
    ASSERT_TRUE(test::waitUntil([&] { return requestsTo("/me/goals").size() == 3u; }));
    // The condition cannot come true, so this just gives the failed answer 100 ms to arrive. The
    // manual clock stands still, so no timed retry can be mistaken for the view's own request.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(ids().empty());
    backend.goals().setGoals({QJsonObject{{"id", "n1"}, {"day", "2024-03-10"}, {"goal", "Next"}}});
    repository->resetGoalsIfDayChanged();
    ASSERT_TRUE(test::waitUntil([&] { return ids() == std::vector<QString>{"n1"}; }));
    EXPECT_EQ(requestsTo("/me/goals").size(), 4u);
}

TEST_F(GoalsRepositoryTest, CheckOffIsDroppedForUnknownGoalsAndWhileAnotherIsOutstanding) {
    backend.goals().setGoals({QJsonObject{{"id", "g1"}, {"day", "2024-03-08"}, {"goal", "One"}},
                              QJsonObject{{"id", "g2"}, {"day", "2024-03-08"}, {"goal", "Two"}}});
    make(2);
    int closures = 0;
    // Serves as both success and failure closure, so the count shows whether a dropped check
    // called either.
    const auto count = [&] { ++closures; };
    repository->checkOffGoal("unknown", count, count);
    EXPECT_FALSE(repository->requestInProgressSubject().value());

    // Keeps the first check outstanding while the second one is tried.
    backend.delayNext(1, std::chrono::milliseconds(300), "/me/goals/g1");
    bool first = false;
    repository->checkOffGoal(
        "g1", [&] { first = true; }, count);
    EXPECT_TRUE(repository->requestInProgressSubject().value());
    // Dropped, not queued: neither closure runs, and no request for "g2" is found after the first
    // check has ended.
    repository->checkOffGoal("g2", count, count);
    // Waits for the closure and the flag together, so the test does not depend on which of them
    // comes first.
    ASSERT_TRUE(test::waitUntil([&] { return first && !repository->requestInProgressSubject().value(); }));
    EXPECT_EQ(closures, 0);
    EXPECT_FALSE(repository->requestInProgressSubject().value());
    EXPECT_TRUE(requestsTo("/me/goals/g2").empty());
    EXPECT_TRUE(requestsTo("/me/goals/unknown").empty());
    EXPECT_EQ(repository->goalsPipeline().value().at(0).isCompleted, true);
}

TEST_F(GoalsRepositoryTest, FailuresCallTheFailureClosureAndLogTheMessage) {
    backend.goals().setGoals({QJsonObject{{"id", "g1"}, {"day", "2024-03-08"}, {"goal", "One"}}});
    make(1);
    const auto before = stored();
    // Three errors for three changes. The faults set for "/me/goals" also meet the updates below
    // it, at "/me/goals/g1".
    backend.respondNext(3, 500, R"({"statusCode":500,"message":"Down"})", "/me/goals");
    EXPECT_FALSE(run([&](auto ok, auto fail) { repository->addGoal("Two", ok, fail); }));
    EXPECT_FALSE(run([&](auto ok, auto fail) { repository->updateGoal("g1", "Uno", ok, fail); }));
    EXPECT_FALSE(run([&](auto ok, auto fail) { repository->checkOffGoal("g1", ok, fail); }));
    EXPECT_FALSE(repository->requestInProgressSubject().value());
    // The stored list is as it was before the three attempts: a refused change leaves no trace in
    // it.
    EXPECT_EQ(stored(), before);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].first, "dailyGoalAddedFailed");
    EXPECT_EQ(logged[1].first, "dailyGoalUpdatedFailed");
    // A failed check shares the event of a failed rename and is told apart by its value: if the
    // rename logs "M", the check logs "check off error: M".
    EXPECT_EQ(logged[2].first, "dailyGoalUpdatedFailed");
    EXPECT_FALSE(logged[1].second.value("value").isEmpty());
    EXPECT_EQ(logged[2].second.value("value"), "check off error: " + logged[1].second.value("value"));
}

TEST(GoalSettingServiceConfig, GoalIdsTravelAsOnePathSegment) {
    const auto pathFor = [](const QString& id) {
        return GoalSettingService::Config::updateGoal({id, true, std::nullopt}).path();
    };
    EXPECT_EQ(pathFor("goal-1"), "me/goals/goal-1");
    // The space becomes %20 and the slash %2F. A bare slash would split the id into two path
    // segments and address something else.
    EXPECT_EQ(pathFor("a b/c"), "me/goals/a%20b%2Fc");
    // These have no usable segment form: an empty id would leave the path of the list itself, and
    // dots are path steps that a URL resolves away. No path is given for them.
    for (const QString refused : {"", ".", ".."})
        EXPECT_FALSE(pathFor(refused)) << refused.toStdString();
    EXPECT_EQ(GoalSettingService::Config::fetchGoal("2024-03-07").method(), HTTPMethod::get);
    EXPECT_EQ(GoalSettingService::Config::fetchGoal("2024-03-07").parameters(),
              (QJsonObject{{"day", "2024-03-07"}}));
}

} // namespace

namespace {

// Signed in, with the back-end holding today's goal (today is 2024-03-08 in Tokyo).
class GoalsDayFetchTest : public GoalsRepositoryTest {
protected:
    void SetUp() override {
        GoalsRepositoryTest::SetUp();
        // Failed fetches are tried again only while this preference is set, as the last part of
        // the retry test shows.
        Preferences::set(PreferenceKeys::loggedIn, true);
        backend.goals().setGoals({QJsonObject{{"id", "t1"}, {"day", "2024-03-08"}, {"goal", "Today's"}}});
    }
    std::size_t asked() { return requestsTo("/me/goals").size(); }
    // Hides the base class's make and returns without waiting, so a test can act while the first
    // fetch is still on its way.
    void make() {
        repository = GoalsRepository::make(
            {goalService(), dates, clock, [](const QString&, const AnalyticsProperties&) {}, nullptr});
    }
    // Lets what is on its way arrive, without the clock moving.
    static void settle() {
        test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    }
};

} // namespace

// The start, the reminder, a goal view and the start's loads ask at once: one request.
TEST_F(GoalsDayFetchTest, AsksWhileAFetchIsOnItsWayShareIt) {
    make();
    repository->fetchGoals();
    repository->resetGoalsIfDayChanged();
    int told = 0;
    // The subscription is held until the answer comes. The later call at the end needs no holding,
    // since its closure runs before it returns.
    const auto wait = repository->whenTodayFetched([&] { ++told; });
    repository->fetchGoals();
    ASSERT_TRUE(test::waitUntil([&] { return told == 1; }));
    settle();
    EXPECT_EQ(asked(), 1u);
    EXPECT_EQ(repository->goalsPipeline().value().size(), 1u);
    // The list is there, so the closure runs inside the call and no second request goes out.
    repository->whenTodayFetched([&] { ++told; });
    EXPECT_EQ(told, 2) << "the day's list came: at once";
    EXPECT_EQ(asked(), 1u);
}

// A failed fetch is tried again after 15 s, then after 30 s, until the list comes; signed out it
// waits for the next sign-in.
TEST_F(GoalsDayFetchTest, AFailedFetchIsTriedAgainAsTheEventsAre) {
    // Two failures, so both waits are seen before the third request succeeds.
    backend.respondNext(2, 500, {}, "/me/goals");
    make();
    ASSERT_TRUE(test::waitUntil([&] { return asked() == 1; }));
    // The failure has to arrive before the clock moves, because the wait counts from it. With 14 s
    // and then 1 s, the retry is shown to come at 15 s and not earlier; 29 s and 1 s do the same
    // for the second.
    settle();
    clock->advance(std::chrono::seconds(14));
    settle();
    EXPECT_EQ(asked(), 1u);
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return asked() == 2; })) << "15 s after the failure";
    settle();
    clock->advance(std::chrono::seconds(29));
    settle();
    EXPECT_EQ(asked(), 2u);
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return asked() == 3; })) << "30 s after the second";
    ASSERT_TRUE(test::waitUntil([&] { return repository->goalsPipeline().value().size() == 1; }));
    // Longer than either wait, so a retry still pending would show as a fourth request.
    clock->advance(std::chrono::minutes(5));
    settle();
    EXPECT_EQ(asked(), 3u) << "the list came: no more tries";

    Preferences::set(PreferenceKeys::loggedIn, false);
    // Moves to the next day in Tokyo, so that the list fetched above is out of date and the day
    // rule asks anew. There is no scheduler here, so the clock alone sends nothing.
    clock->advance(std::chrono::hours(24));
    backend.respondNext(1, 500, {}, "/me/goals");
    repository->resetGoalsIfDayChanged();
    // Being signed out does not stop this request; it stops the retries after its failure.
    ASSERT_TRUE(test::waitUntil([&] { return asked() == 4; }));
    settle();
    clock->advance(std::chrono::minutes(5));
    settle();
    EXPECT_EQ(asked(), 4u) << "signed out, nothing is tried again";
}

// The reminder at 10:30 after a night whose fetch failed: it decides on the list the back-end
// gives, not on the empty one stored meanwhile.
TEST_F(GoalsDayFetchTest, TheReminderWaitsForTheDaysList) {
    struct Case {
        const char* why;
        QJsonArray atBackEnd;
        int toasts;
    };
    const std::vector<Case> cases{
        {"today's goal was set on another device",
         {QJsonObject{{"id", "t1"}, {"day", "2024-03-08"}, {"goal", "Set"}}},
         0},
        {"no goal yet", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        backend.respondNext(1, 500, {}, "/me/goals");
        make();
        ASSERT_TRUE(test::waitUntil([&] { return asked() > 0 && !stored(); }));
        settle();
        // Changed only after the first fetch failed, so a reminder that decided on what the client
        // holds would ask in both cases.
        backend.goals().setGoals(c.atBackEnd);
        // Leaves time to see that no toast comes before the answer.
        backend.delayNext(1, std::chrono::milliseconds(300), "/me/goals");
        auto toasts = std::make_shared<test::RecordingToasts>();
        const auto reminder = GoalSettingReminder::make({[toasts] { return toasts; }, repository,
                                                         std::make_shared<test::WorkDay>(), clock, [] {},
                                                         [](const QString&, const AnalyticsProperties&) {}});
        reminder->remindIfNeeded();
        EXPECT_EQ(toasts->goalToasts, 0) << "not before the back-end answered";
        ASSERT_TRUE(test::waitUntil([&] { return requestsTo("/me/goals").size() >= 2; }));
        // The result is left unchecked, as no toast is right in one case. That case waits the full
        // 800 ms, well past the 300 ms delay, so a late toast would still be counted.
        test::waitUntil([&] { return toasts->goalToasts > 0; }, std::chrono::milliseconds(800));
        EXPECT_EQ(toasts->goalToasts, c.toasts);
        repository.reset();
        // The next case waits for its own first request and for an empty store, so neither may be
        // left from this one.
        backend.requests().clear();
        Preferences::remove(PreferenceKeys::goalsOfTheDay);
    }
}
