// The change of day with the menu's day list open, the whole application on the local
// back-end and a manual clock: the new day's goals come, yesterday's completed goal goes.

#include "api/TokenStoring.h"
#include "core/PreferenceKeys.h"
#include "focus/GoalsAggregating.h"
#include "local-backend/LocalBackend.h"
#include "menu/day/list/DayViewModel.h"
#include "platform/PreferenceStore.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Keeps the order of the goals, so comparing with an Ids list checks order and number as well as
// membership.
std::vector<QString> ids(const std::vector<GoalResponse>& goals) {
    std::vector<QString> out;
    for (const auto& g : goals)
        out.push_back(g.id);
    return out;
}

using Ids = std::vector<QString>;

} // namespace

TEST(DayChangeEndToEnd, TheOpenDayListTakesTheNewDaysGoalsAtMidnight) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    // Ten minutes before midnight UTC, on the day of the first goal below.
    const auto clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(23, 50), QTimeZone::utc()));
    Container container;
    registerAppOnLocalBackend(container, backend, clock, std::make_shared<MemoryKeychain>(),
                              QStringLiteral("day-change-key"));
    // Stored before sign-in, so the first fetch already finds them. One goal is completed on the
    // 10th, the other is open on the 11th, so each id tells which day's list is held.
    backend.goals().setGoals(
        {QJsonObject{{"id", "done-yesterday"},
                     {"day", "2026-03-10"},
                     {"goal", "Ship the notes"},
                     {"isCompleted", true},
                     {"completedAt", "2026-03-10T15:00:00.000Z"}},
         QJsonObject{{"id", "set-elsewhere"}, {"day", "2026-03-11"}, {"goal", "Review the plan"}}});

    signInOnLocalBackend(container, backend);

    const auto goals = container.resolve<GoalsAggregating>();
    const auto day = container.resolve<DayViewModel>();
    // The completed goal has to be seen first; otherwise the empty list expected after midnight
    // could just be one that never loaded.
    ASSERT_TRUE(waitUntil([&] { return ids(day->completedGoals()) == Ids{"done-yesterday"}; }));

    // 23:50:00 plus 10 min 1 s is 00:00:01 on 11 March, one second into the new day.
    clock->advance(std::chrono::minutes(10) + std::chrono::seconds(1));
    // Checked at once, with no wait: the goal has to leave as the clock moves, not when the
    // back-end answers.
    EXPECT_TRUE(day->completedGoals().empty()) << "yesterday's goal leaves the open list at midnight";
    ASSERT_TRUE(waitUntil([&] { return ids(goals->goalsPipeline().value()) == Ids{"set-elsewhere"}; }))
        << "the new day's goals are fetched";
    // Looked at again once the answer is in: the new day's goal is not completed, so this list
    // must still be empty.
    EXPECT_TRUE(day->completedGoals().empty());
    const auto asked = backend.requests().forPath("/me/goals");
    ASSERT_FALSE(asked.empty());
    // The latest request is the one that counts, since earlier ones asked for the 10th.
    EXPECT_EQ(asked.back().query.find("day")->second, "2026-03-11");
    // The store is shared by the whole process, so a fresh one keeps this sign-in's preferences
    // from the tests that follow.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}
