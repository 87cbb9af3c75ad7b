// The goal-setting reminder on a manual clock with a recording toast dispatcher: when it asks,
// its two actions, and the 600 s close that leaves a later toast alone.

#include "focus/GoalSettingReminder.h"
#include "GoalReminderDoubles.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ManualClock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Goals whose stored list is yesterday's until the day rule runs.
class StaleGoals final : public GoalsAggregating {
public:
    const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const override { return goals; }
    const CurrentValueSubject<bool>& requestInProgressSubject() const override { return inProgress; }
    // Looks at the first goal's day only, as the list is replaced as a whole. The count lets a
    // test see that the rule ran.
    void resetGoalsIfDayChanged() override {
        ++resets;
        if (!goals.value().empty() && goals.value().front().day != today)
            goals.send({});
    }
    AnyCancellable whenTodayFetched(std::function<void()> then) override {
        // Today's list counts as fetched already, so the reminder decides before remindIfNeeded
        // returns and the tests need no wait.
        then();
        return {};
    }
    void addGoal(const QString&, std::function<void()>, std::function<void()>) override {}
    void updateGoal(const QString&, const QString&, std::function<void()>, std::function<void()>) override {}
    void checkOffGoal(const QString&, std::function<void()>, std::function<void()>) override {}

    QString today = QStringLiteral("2024-03-07");
    int resets = 0;
    CurrentValueSubject<std::vector<GoalResponse>> goals{{}};
    CurrentValueSubject<bool> inProgress{false};
};

class GoalSettingReminderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new store for each call drops any preference set earlier. StaysSilent calls SetUp
        // again for this, and assigns new goals and a new working day first, because both are
        // handed over in make.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        reminder =
            GoalSettingReminder::make({[this] { return toasts; }, goals, workDay, clock, [this] { ++menus; },
                                       [this](const QString& event, const AnalyticsProperties& properties) {
                                           // Checks each event as it is logged: the reminder's
                                           // events carry no properties.
                                           EXPECT_TRUE(properties.isEmpty());
                                           logged << event;
                                       }});
    }

    // 10:30 lies inside the 9:00 to 17:00 interval of WorkDay, and the date is the one StaleGoals
    // takes for today.
    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(10, 30), QTimeZone::utc()));
    std::shared_ptr<RecordingToasts> toasts = std::make_shared<RecordingToasts>();
    std::shared_ptr<StaleGoals> goals = std::make_shared<StaleGoals>();
    std::shared_ptr<WorkDay> workDay = std::make_shared<WorkDay>();
    std::shared_ptr<GoalSettingReminder> reminder;
    int menus = 0;
    QStringList logged;
};

TEST_F(GoalSettingReminderTest, AsksOnAWorkingDayWithoutGoalsAndClosesItsToastAfterTenMinutes) {
    reminder->remindIfNeeded();
    ASSERT_EQ(toasts->goalToasts, 1);
    EXPECT_TRUE(toasts->shown());
    // 599 s and then 1 s test both sides of the 600 s limit. The log stays empty, as closing by
    // time is not a user's action.
    clock->advance(599s);
    EXPECT_TRUE(toasts->shown());
    clock->advance(1s);
    EXPECT_FALSE(toasts->shown());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(GoalSettingReminderTest, StaysSilent) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // A missing list of intervals and an empty one are separate cases: the first is an optional
    // without a value, the second a value that holds nothing.
    const std::vector<Case> cases{
        {"no working hours", [&] { workDay->intervals.reset(); }},
        {"no interval today", [&] { workDay->intervals = std::vector<Interval>{}; }},
        {"switched off", [&] { Preferences::set(PreferenceKeys::goalSettingNotificationEnabled, false); }},
        {"a goal today",
         [&] {
             goals->goals.send({{"g", "2024-03-07", "Plan", std::nullopt, std::nullopt}});
         }},
    };
    for (const auto& c : cases) {
        goals = std::make_shared<StaleGoals>();
        workDay = std::make_shared<WorkDay>();
        SetUp();
        // Arranged after SetUp, which would otherwise replace the preference store that the
        // "switched off" case writes to. The toast recorder is kept over all cases, so its count
        // has to stay 0 from the first on.
        c.arrange();
        reminder->remindIfNeeded();
        EXPECT_EQ(toasts->goalToasts, 0) << c.name;
    }
}

TEST_F(GoalSettingReminderTest, YesterdaysGoalsDoNotSilenceTheNextWorkingDay) {
    goals->goals.send({{"g", "2024-03-06", "Old", true, std::nullopt}});
    // Taken first, so that only a reset made by remindIfNeeded counts. The stored goal is of 6
    // March and today is the 7th: unless the day rule runs before the list is read, the old goal
    // silences the reminder.
    const int resetsBefore = goals->resets;
    reminder->remindIfNeeded();
    EXPECT_GT(goals->resets, resetsBefore);
    EXPECT_EQ(toasts->goalToasts, 1);
}

TEST_F(GoalSettingReminderTest, ActionsLogOpenTheMenuAndCloseOnlyTheirOwnToast) {
    reminder->remindIfNeeded();
    toasts->addGoals();
    EXPECT_EQ(logged, QStringList{"goalSettingReminderAddGoalsClicked"});
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(toasts->shown());

    reminder->remindIfNeeded();
    toasts->skip();
    EXPECT_EQ(logged.last(), "goalSettingReminderSkipClicked");
    // Still 1 from the first action: skipping does not open the menu.
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(toasts->shown());

    // A meeting toast that replaced the goal toast outlives the goal toast's timer.
    reminder->remindIfNeeded();
    // The goal toast is number 3 and this one 4. A close of 3 finds 4 current and does nothing,
    // while a close without an identity would take the meeting toast down.
    toasts->showMeetingReminder(nullptr, "Stand-up", {}, {});
    clock->advance(600s);
    EXPECT_TRUE(toasts->shown());
}

} // namespace
