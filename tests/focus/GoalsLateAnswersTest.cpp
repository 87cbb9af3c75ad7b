// Goal writes whose answer is lost or comes after the time-out, against the local back-end: an add
// is read back rather than sent twice, a tick is sent again until the back-end's word.

#include "GoalsRepositoryFixture.h"

#include <QJsonArray>

using namespace kavri;
using namespace kavri::test;

namespace {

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

} // namespace
