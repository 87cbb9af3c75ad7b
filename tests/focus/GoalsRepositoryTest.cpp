// The goals client and repository against the local back-end: the bodies for the user's day,
// the stored mirror, the fetch and day rules, the check-off guards and the analytics events.

#include "focus/GoalsRepository.h"
#include "GoalReminderDoubles.h"
#include "api/PipelineFixture.h"
#include "core/DateConverter.h"
#include "core/PreferenceKeys.h"
#include "core/TimerScheduler.h"
#include "focus/GoalSettingReminder.h"
#include "focus/GoalSettingService.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FakeNetworkReachability.h"
#include "support/FixedInternationalizing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace kavri {
inline void PrintTo(const GoalResponse& goal, std::ostream* os) {
    *os << QJsonDocument(toJson(goal).toObject()).toJson(QJsonDocument::Compact).toStdString();
}
} // namespace kavri

using namespace kavri;

namespace {

QJsonObject bodyOf(const backend::RecordedRequest& request) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

GoalResponse goal(const QString& id, const QString& day, const QString& text = QStringLiteral("Plan")) {
    return {id, day, text, false, std::nullopt};
}

std::optional<std::vector<GoalResponse>> stored() {
    return Preferences::get(PreferenceKeys::goalsOfTheDay);
}

class GoalsRepositoryTest : public test::PipelineTest {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        test::PipelineTest::SetUp();
        // 23:30 UTC: already the next day east of Greenwich.
        clock->setWallClock(QDateTime(QDate(2024, 3, 7), QTime(23, 30), QTimeZone::utc()));
        i18n->zone = QTimeZone("Asia/Tokyo");
        backend.goals().setGoals({});
        signIn();
    }

    void TearDown() override {
        repository.reset();
        test::PipelineTest::TearDown();
    }

    std::shared_ptr<GoalSettingService> goalService() {
        return std::make_shared<GoalSettingService>(service, dates, clock);
    }

    // The repository, once its first fetch gave `goals` goals.
    void make(size_t goals) {
        repository =
            GoalsRepository::make({goalService(), dates, clock,
                                   [this](const QString& event, const AnalyticsProperties& properties) {
                                       logged.push_back({event, properties});
                                   },
                                   nullptr});
        ASSERT_TRUE(test::waitUntil([&] { return repository->goalsPipeline().value().size() == goals; }));
    }

    QString queryDay() {
        const auto query = requestsTo("/me/goals").at(0).query;
        return query.count("day") ? QString::fromStdString(query.find("day")->second) : QString();
    }

    // Runs one operation and waits for its closure.
    bool run(const std::function<void(std::function<void()>, std::function<void()>)>& operation) {
        std::optional<bool> outcome;
        operation([&] { outcome = true; }, [&] { outcome = false; });
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(false);
    }

    std::shared_ptr<test::FixedInternationalizing> i18n =
        std::make_shared<test::FixedInternationalizing>(clock);
    std::shared_ptr<DateConverter> dates = std::make_shared<DateConverter>(i18n);
    std::shared_ptr<GoalsRepository> repository;
    std::vector<std::pair<QString, AnalyticsProperties>> logged;
};

TEST_F(GoalsRepositoryTest, ChangesSendTheBodiesForTheLocalDayAndMirrorTheList) {
    for (const auto& [zone, day] :
         {std::pair{"Asia/Tokyo", "2024-03-08"}, std::pair{"America/New_York", "2024-03-07"}}) {
        SCOPED_TRACE(zone);
        i18n->zone = QTimeZone(zone);
        backend.requests().clear();
        logged.clear();
        Preferences::remove(PreferenceKeys::goalsOfTheDay);
        backend.goals().setGoals({QJsonObject{{"id", "g0"}, {"day", day}, {"goal", "Mail"}}});
        make(1);
        EXPECT_EQ(queryDay(), day);

        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->addGoal("Plan", ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo("/me/goals").back()), (QJsonObject{{"day", day}, {"goal", "Plan"}}));
        const QString id = repository->goalsPipeline().value().at(1).id;
        const std::string path = "/me/goals/" + id.toStdString();

        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->updateGoal(id, "Plan the week", ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo(path).back()), (QJsonObject{{"goalId", id}, {"goal", "Plan the week"}}));
        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->checkOffGoal(id, ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo(path).back()), (QJsonObject{{"goalId", id}, {"isCompleted", true}}));
        EXPECT_TRUE(repository->goalsPipeline().value().at(1).completedAt);
        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->checkOffGoal(id, ok, fail); }));
        EXPECT_EQ(bodyOf(requestsTo(path).back()), (QJsonObject{{"goalId", id}, {"isCompleted", false}}));

        const std::vector<GoalResponse> expected{{"g0", day, "Mail", std::nullopt, std::nullopt},
                                                 {id, day, "Plan the week", false, std::nullopt}};
        EXPECT_EQ(repository->goalsPipeline().value(), expected);
        EXPECT_EQ(stored(), expected) << "the preference is the one source of the list";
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
    backend.addFault({backend::Fault::Kind::respond, 1, 201,
                      R"({"id":"goal-1","day":"2024-03-08","goal":"Plan","isCompleted":false})",
                      "application/json", std::chrono::milliseconds(0), "/me/goals"});
    ASSERT_TRUE(run([&](auto ok, auto fail) { repository->addGoal("Plan", ok, fail); }));
    const GoalResponse mail{"goal-1", day, "Mail", std::nullopt, std::nullopt};
    EXPECT_EQ(repository->goalsPipeline().value(),
              (std::vector<GoalResponse>{mail, goal("goal-1", day, "Plan")}));

    ASSERT_TRUE(run([&](auto ok, auto fail) { repository->checkOffGoal("goal-1", ok, fail); }));
    const auto goals = repository->goalsPipeline().value();
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals.at(0).goal, "Mail");
    EXPECT_TRUE(goals.at(0).completedAt);
    EXPECT_EQ(goals.at(1), goal("goal-1", day, "Plan"));
}

TEST_F(GoalsRepositoryTest, FetchStoresOnlyTodaysListAndDropsItOtherwise) {
    const QString today = QStringLiteral("2024-03-08");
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
        c.arrange();
        Preferences::set(PreferenceKeys::goalsOfTheDay,
                         std::optional<std::vector<GoalResponse>>({goal("stale", "2024-03-08", "Stored")}));
        repository = GoalsRepository::make(
            {goalService(), dates, clock, [](const QString&, const AnalyticsProperties&) {}, nullptr});
        ASSERT_TRUE(test::waitUntil([] { return !stored() || stored()->at(0).id != "stale"; }));
        if (c.kept) {
            ASSERT_TRUE(stored());
            EXPECT_EQ(stored()->at(0).id, "t");
        } else {
            EXPECT_FALSE(stored());
            EXPECT_TRUE(repository->goalsPipeline().value().empty());
        }
        repository.reset();
    }
}

TEST_F(GoalsRepositoryTest, StoredListIsPublishedAtOnceAndDroppedWhenTheDayChanges) {
    backend.delayNext(1, std::chrono::milliseconds(500), "/me/goals");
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
    const auto ticks =
        std::make_shared<TimerScheduler>(i18n, clock, std::make_shared<test::FakeNetworkReachability>());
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

    clock->advance(std::chrono::hours(15) + std::chrono::minutes(30) +
                   std::chrono::seconds(1)); // midnight in Tokyo
    EXPECT_TRUE(ids().empty()) << "yesterday's list goes at the change of day";
    ASSERT_TRUE(test::waitUntil([&] { return ids() == std::vector<QString>{"t1"}; }));
    ASSERT_EQ(requestsTo("/me/goals").size(), 2u) << "one fetch for the new day";
    EXPECT_EQ(requestsTo("/me/goals")[1].query.find("day")->second, "2024-03-09");
    repository->resetGoalsIfDayChanged();
    EXPECT_EQ(requestsTo("/me/goals").size(), 2u) << "the day's list came: a goal view asks nothing";

    // The next day's fetch fails: the goal view asks again when it shows.
    backend.respondNext(1, 500, {}, "/me/goals");
    clock->advance(std::chrono::hours(24));
    ASSERT_TRUE(test::waitUntil([&] { return requestsTo("/me/goals").size() == 3u; }));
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
    const auto count = [&] { ++closures; };
    repository->checkOffGoal("unknown", count, count);
    EXPECT_FALSE(repository->requestInProgressSubject().value());

    backend.delayNext(1, std::chrono::milliseconds(300), "/me/goals/g1");
    bool first = false;
    repository->checkOffGoal(
        "g1", [&] { first = true; }, count);
    EXPECT_TRUE(repository->requestInProgressSubject().value());
    repository->checkOffGoal("g2", count, count);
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
    backend.respondNext(3, 500, R"({"statusCode":500,"message":"Down"})", "/me/goals");
    EXPECT_FALSE(run([&](auto ok, auto fail) { repository->addGoal("Two", ok, fail); }));
    EXPECT_FALSE(run([&](auto ok, auto fail) { repository->updateGoal("g1", "Uno", ok, fail); }));
    EXPECT_FALSE(run([&](auto ok, auto fail) { repository->checkOffGoal("g1", ok, fail); }));
    EXPECT_FALSE(repository->requestInProgressSubject().value());
    EXPECT_EQ(stored(), before);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].first, "dailyGoalAddedFailed");
    EXPECT_EQ(logged[1].first, "dailyGoalUpdatedFailed");
    EXPECT_EQ(logged[2].first, "dailyGoalUpdatedFailed");
    EXPECT_FALSE(logged[1].second.value("value").isEmpty());
    EXPECT_EQ(logged[2].second.value("value"), "check off error: " + logged[1].second.value("value"));
}

// The back-end creates the goal and the connection is reset before its answer: the goal is
// created once, and the list shows it by the time the add is told as failed.
// The back-end created the goal and the connection broke before its answer: sent once, the list
// read again shows it, and the add is told as done, so the user does not add it a second time.
TEST_F(GoalsRepositoryTest, AnAddWhoseAnswerIsLostIsCreatedOnceAndToldAsDoneOnceTheListShowsIt) {
    backend.goals().setGoals({QJsonObject{{"id", "g1"}, {"day", "2024-03-08"}, {"goal", "One"}}});
    make(1);
    backend.loseAnswerNext(1, "/me/goals");
    std::optional<std::vector<GoalResponse>> shownAtDone;
    EXPECT_TRUE(run([&](auto ok, auto fail) {
        repository->addGoal(
            "Plan",
            [&, ok] {
                shownAtDone = repository->goalsPipeline().value();
                ok();
            },
            fail);
    }));

    int posts = 0;
    for (const auto& request : requestsTo("/me/goals"))
        posts += request.method == "POST" ? 1 : 0;
    EXPECT_EQ(posts, 1) << "sent once";
    const QJsonArray held = backend.goals().goalsOf("2024-03-08");
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(held.at(1).toObject().value("goal").toString(), "Plan");
    ASSERT_TRUE(shownAtDone);
    ASSERT_EQ(shownAtDone->size(), 2u);
    EXPECT_EQ(shownAtDone->at(1).id, held.at(1).toObject().value("id").toString());
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().first, "dailyGoalAdded");
}

// An add answered after the time-out: the goal may be stored yet, so the text is not sent again
// while the list is read 30 s, 1 min and 2 min apart (a read that fails is one of them); the same
// text goes again once the reads ended without it. A list that holds it, whoever read it, tells
// the add done and ends the reads; a repository that goes ends them too.
TEST_F(GoalsRepositoryTest, AnAddAnsweredAfterTheTimeOutIsReadBackUntilAListHoldsItOrTheReadsEnd) {
    using namespace std::chrono_literals;
    backend.goals().setGoals({QJsonObject{{"id", "g1"}, {"day", "2024-03-08"}, {"goal", "One"}}});
    make(1);
    const auto sent = [&](const char* method) {
        std::size_t n = 0;
        for (const auto& request : requestsTo("/me/goals"))
            n += request.method == method ? 1 : 0;
        return n;
    };
    const auto settle = [] { test::waitUntil([] { return false; }, 100ms); };
    // Moves the clock in steps shorter than a request's time-out, so that a read sent meanwhile
    // reaches the back-end.
    const auto pass = [&](std::chrono::seconds time) {
        for (auto step = std::min(time, 30s); time.count() > 0; step = std::min(time, 30s)) {
            clock->advance(step);
            time -= step;
            settle();
        }
    };
    // The next read, `wait` after the last one was answered; returns once it is answered.
    const auto readAfter = [&](std::chrono::seconds wait) {
        const std::size_t before = sent("GET");
        pass(wait - 1s);
        ASSERT_EQ(sent("GET"), before) << "not before " << wait.count() << " s";
        clock->advance(1s);
        ASSERT_TRUE(test::waitUntil([&] { return sent("GET") == before + 1; }));
        ASSERT_TRUE(test::waitUntil([&] { return session->requestsInFlight() == 0; }));
        settle();
    };
    std::optional<bool> told;
    // Sends the add whose answer comes after the time-out, carried out or not.
    const auto addLate = [&](const QString& text, bool carriedOut) {
        told.reset();
        logged.clear();
        const auto kind = carriedOut ? backend::Fault::Kind::holdAnswer : backend::Fault::Kind::respond;
        backend.addFault({kind, 1, 503, {}, "application/json", 5s, "/me/goals"});
        const std::size_t posts = sent("POST");
        repository->addGoal(
            text, [&] { told = true; }, [&] { told = false; });
        ASSERT_TRUE(test::waitUntil([&] { return sent("POST") == posts + 1; }));
        clock->advance(60s);
        ASSERT_TRUE(test::waitUntil([&] { return told.has_value(); }));
        EXPECT_FALSE(*told) << "told it may have been saved";
        EXPECT_TRUE(repository->addUnconfirmed(text));
    };

    {
        SCOPED_TRACE("no list holds it");
        ASSERT_NO_FATAL_FAILURE(addLate("Plan", false));
        ASSERT_NO_FATAL_FAILURE(readAfter(30s));
        backend.respondNext(1, 500, {}, "/me/goals");
        ASSERT_NO_FATAL_FAILURE(readAfter(60s));
        EXPECT_TRUE(repository->addUnconfirmed("Plan"));
        ASSERT_NO_FATAL_FAILURE(readAfter(120s));
        ASSERT_TRUE(test::waitUntil([&] { return !repository->addUnconfirmed("Plan"); }));
        const std::size_t reads = sent("GET");
        pass(10min);
        EXPECT_EQ(sent("GET"), reads) << "no read after the last";
        EXPECT_FALSE(told.value_or(true)) << "never told done";
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].first, "dailyGoalAddedFailed");
        EXPECT_TRUE(run([&](auto ok, auto fail) { repository->addGoal("Plan", ok, fail); }));
        EXPECT_EQ(backend.goals().countWithText("Plan"), 1);
    }
    {
        SCOPED_TRACE("a list read by another holds it");
        ASSERT_NO_FATAL_FAILURE(addLate("Review", true));
        const std::size_t reads = sent("GET");
        repository->fetchGoals();
        ASSERT_TRUE(test::waitUntil([&] { return told.value_or(false); }));
        EXPECT_FALSE(repository->addUnconfirmed("Review"));
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back(),
                  (std::pair<QString, AnalyticsProperties>{"dailyGoalAdded", {{"dailyGoal", "Review"}}}));
        pass(10min);
        EXPECT_EQ(sent("GET"), reads + 1) << "the reads ended";
        EXPECT_EQ(backend.goals().countWithText("Review"), 1);
    }
    {
        SCOPED_TRACE("the repository goes");
        ASSERT_NO_FATAL_FAILURE(addLate("Call", false));
        const std::size_t reads = sent("GET");
        repository.reset();
        pass(10min);
        EXPECT_EQ(sent("GET"), reads);
    }
}

// A check answered after the time-out: the back-end may hold it, or may yet. It shows as asked and
// is sent again (a second check sets the same) until the back-end's word: the answer to a try, or
// a list read that holds it. A refusal, or a back-end whose list does not hold it once the tries
// ended, shows the goal as the back-end holds it, and the check is told as failed.
TEST_F(GoalsRepositoryTest, ACheckAnsweredAfterTheTimeOutShowsAsAskedUntilTheBackEndsWord) {
    using namespace std::chrono_literals;
    const std::string path = "/me/goals/g1";
    const auto fault = [&](backend::Fault::Kind kind, int count, int status,
                           std::chrono::milliseconds delay) {
        backend.addFault({kind, count, status, {}, "application/json", delay, path});
    };
    const auto settle = [] { test::waitUntil([] { return false; }, 100ms); };
    // Each wait before the next try, once the one before failed.
    const auto tryAfter = [&](std::chrono::milliseconds wait) {
        const std::size_t sent = requestsTo(path).size();
        ASSERT_TRUE(test::waitUntil([&] { return session->requestsInFlight() == 0; }));
        settle();
        clock->advance(wait);
        ASSERT_TRUE(test::waitUntil([&] { return requestsTo(path).size() == sent + 1; }));
    };
    struct Case {
        const char* name;
        // The first check is carried out and its answer held past the time-out; else it is
        // answered 503 once the client gave up.
        bool firstCarriedOut;
        // How the tries after the first are answered.
        int laterStatus;
        int laterFaults;
        // After the time-out.
        std::function<void()> then;
        std::size_t puts;
        bool told;
    };
    const std::vector<Case> cases{
        {"the next try is answered", true, 0, 0, [] {}, 2, true},
        {"the next try is refused", false, 404, 1, [] {}, 2, false},
        {"no try is answered, a list read holds it", true, 503, 2,
         [&] {
             ASSERT_TRUE(test::waitUntil([&] { return requestsTo(path).size() == 2; }));
             tryAfter(30s);
             settle();
             repository->fetchGoals();
         },
         3, true},
        {"no try is answered and the back-end never held it", false, 503, 4,
         [&] {
             ASSERT_TRUE(test::waitUntil([&] { return requestsTo(path).size() == 2; }));
             for (const auto wait : {30s, 60s, 120s})
                 tryAfter(wait);
         },
         5, false},
        {"no try is answered and the list is not read", false, 503, 4,
         [&] {
             ASSERT_TRUE(test::waitUntil([&] { return requestsTo(path).size() == 2; }));
             backend.respondNext(1, 500, {}, "/me/goals");
             for (const auto wait : {30s, 60s, 120s})
                 tryAfter(wait);
         },
         5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearFaults();
        backend.requests().clear();
        logged.clear();
        Preferences::remove(PreferenceKeys::goalsOfTheDay);
        backend.goals().setGoals({QJsonObject{{"id", "g1"}, {"day", "2024-03-08"}, {"goal", "One"}}});
        make(1);
        const auto shownChecked = [&] {
            const auto& goals = repository->goalsPipeline().value();
            return !goals.empty() && goals.front().isCompleted.value_or(false);
        };
        const auto heldChecked = [&] {
            return backend.goals().goalsOf("2024-03-08").at(0).toObject().value("isCompleted").toBool();
        };
        if (c.firstCarriedOut)
            fault(backend::Fault::Kind::holdAnswer, 1, 0, 5s);
        else
            fault(backend::Fault::Kind::respond, 1, 503, 5s);
        if (c.laterFaults > 0)
            fault(backend::Fault::Kind::respond, c.laterFaults, c.laterStatus, 0ms);
        std::optional<bool> told;
        repository->checkOffGoal(
            "g1", [&] { told = true; }, [&] { told = false; });
        ASSERT_TRUE(test::waitUntil([&] { return requestsTo(path).size() == 1; }));
        EXPECT_FALSE(shownChecked()) << "shown as the back-end holds it until the answer";
        clock->advance(61s);
        ASSERT_TRUE(test::waitUntil([&] { return shownChecked() || told.has_value(); }));
        EXPECT_FALSE(repository->requestInProgressSubject().value()) << "other goals take checks";
        if (c.puts > 2) {
            // The tries go on: not told yet, shown as asked, and no other check of the goal.
            EXPECT_FALSE(told.has_value());
            EXPECT_TRUE(shownChecked());
            repository->checkOffGoal(
                "g1", [&] { told = true; }, [&] { told = false; });
        }
        ASSERT_NO_FATAL_FAILURE(c.then());
        ASSERT_TRUE(test::waitUntil([&] { return told.has_value(); }));
        settle();
        EXPECT_EQ(*told, c.told);
        EXPECT_EQ(requestsTo(path).size(), c.puts);
        EXPECT_EQ(heldChecked(), c.firstCarriedOut && c.told);
        EXPECT_EQ(shownChecked(), heldChecked()) << "the back-end's word";
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back().first, c.told ? "dailyGoalCheckedOff" : "dailyGoalUpdatedFailed");
        // The goal takes checks again.
        ASSERT_TRUE(run([&](auto ok, auto fail) { repository->checkOffGoal("g1", ok, fail); }));
        EXPECT_NE(shownChecked(), c.told);
        repository.reset();
    }
}

TEST(GoalSettingServiceConfig, GoalIdsTravelAsOnePathSegment) {
    const auto pathFor = [](const QString& id) {
        return GoalSettingService::Config::updateGoal({id, true, std::nullopt}).path();
    };
    EXPECT_EQ(pathFor("goal-1"), "me/goals/goal-1");
    EXPECT_EQ(pathFor("a b/c"), "me/goals/a%20b%2Fc");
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
        Preferences::set(PreferenceKeys::loggedIn, true);
        backend.goals().setGoals({QJsonObject{{"id", "t1"}, {"day", "2024-03-08"}, {"goal", "Today's"}}});
    }
    std::size_t asked() { return requestsTo("/me/goals").size(); }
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
    const auto wait = repository->whenTodayFetched([&] { ++told; });
    repository->fetchGoals();
    ASSERT_TRUE(test::waitUntil([&] { return told == 1; }));
    settle();
    EXPECT_EQ(asked(), 1u);
    EXPECT_EQ(repository->goalsPipeline().value().size(), 1u);
    repository->whenTodayFetched([&] { ++told; });
    EXPECT_EQ(told, 2) << "the day's list came: at once";
    EXPECT_EQ(asked(), 1u);
}

// A failed fetch is tried again after 15 s, then after 30 s, until the list comes; signed out it
// waits for the next sign-in.
TEST_F(GoalsDayFetchTest, AFailedFetchIsTriedAgainAsTheEventsAre) {
    backend.respondNext(2, 500, {}, "/me/goals");
    make();
    ASSERT_TRUE(test::waitUntil([&] { return asked() == 1; }));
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
    clock->advance(std::chrono::minutes(5));
    settle();
    EXPECT_EQ(asked(), 3u) << "the list came: no more tries";

    Preferences::set(PreferenceKeys::loggedIn, false);
    clock->advance(std::chrono::hours(24));
    backend.respondNext(1, 500, {}, "/me/goals");
    repository->resetGoalsIfDayChanged();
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
        backend.goals().setGoals(c.atBackEnd);
        backend.delayNext(1, std::chrono::milliseconds(300), "/me/goals");
        auto toasts = std::make_shared<test::RecordingToasts>();
        const auto reminder = GoalSettingReminder::make({[toasts] { return toasts; }, repository,
                                                         std::make_shared<test::WorkDay>(), clock, [] {},
                                                         [](const QString&, const AnalyticsProperties&) {}});
        reminder->remindIfNeeded();
        EXPECT_EQ(toasts->goalToasts, 0) << "not before the back-end answered";
        ASSERT_TRUE(test::waitUntil([&] { return requestsTo("/me/goals").size() >= 2; }));
        test::waitUntil([&] { return toasts->goalToasts > 0; }, std::chrono::milliseconds(800));
        EXPECT_EQ(toasts->goalToasts, c.toasts);
        repository.reset();
        backend.requests().clear();
        Preferences::remove(PreferenceKeys::goalsOfTheDay);
    }
}
