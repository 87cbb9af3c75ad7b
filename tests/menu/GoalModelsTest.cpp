// The goal entry, row and list models on a manual clock with a scripted goals repository:
// auto-save and submit, the outcome windows, deferred saves and the list's removal rules.

#include "GoalDoubles.h"
#include "core/DateConverter.h"
#include "menu/goals/GoalListViewModel.h"
#include "menu/goals/GoalViewModel.h"
#include "menu/goals/GoalViewRegistrations.h"
#include "menu/goals/NewGoalViewModel.h"
#include "platform/Container.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FixedInternationalizing.h"
#include "support/ManualClock.h"

#include <QLineEdit>

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

class GoalModelsTest : public ::testing::Test {
protected:
    // A new in-memory store for each test keeps preferences from leaking into the next one.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // setText alone does not emit textEdited, which Qt keeps for the user's own edits, so the
    // signal is sent by hand to make the change count as typing.
    void type(const QString& text) {
        field.setText(text);
        emit field.textEdited(text);
    }

    // 09:15:00 UTC is the instant that the literal moments in the list test are measured against:
    // "09:15:00Z" is now, "09:00:00Z" a quarter of an hour ago.
    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 15), QTimeZone::utc()));
    std::shared_ptr<test::ScriptedGoals> repository = std::make_shared<test::ScriptedGoals>();
    QLineEdit field;
};

TEST_F(GoalModelsTest, EntryAutoSavesOnceAfterThreeSecondsAndSubmitCancelsIt) {
    NewGoalViewModel model(repository, clock);
    int hidden = 0;
    model.listenTextFieldChangesForNew(&field, [&] { ++hidden; });
    type("Pl");
    clock->advance(2s);
    type("Plan");
    // The second edit came at 2 s, so its wait ends at 5 s. This step stops at 4.999 s and the
    // next millisecond reaches it; had the wait run from the first edit, a request would have gone
    // out at 3 s.
    clock->advance(2999ms);
    EXPECT_TRUE(repository->requests.empty()) << "the wait restarts at every edit";
    clock->advance(1ms);
    ASSERT_EQ(repository->texts(), QStringList{"Plan"});
    EXPECT_TRUE(model.requestInProgress());
    // Gives the model a text right before the answer, so that the empty goal checked below shows
    // the success clearing it.
    model.setGoal("Plan");
    repository->answer(true);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(model.goal(), "") << "the entry empties";
    // No time passes here, so the missing window is seen at the moment of the answer and not after
    // a window has run out.
    clock->advance(0ms);
    EXPECT_FALSE(model.savedAlready()) << "an auto-save leaves no window";

    // Return before the auto-save: one request, and no auto-save after it.
    type("Write");
    int succeeded = 0;
    // The submit comes at the same moment as the edit, whose auto-save would be due 3 s later. The
    // 10 s step below goes well past that, so a second "Write" in the list would mean the submit
    // had not cancelled it.
    model.saveNewGoal(
        "Write", [&] { ++succeeded; }, nullptr);
    repository->answer(true);
    clock->advance(10s);
    EXPECT_EQ(repository->texts(), (QStringList{"Plan", "Write"}));
    EXPECT_EQ(succeeded, 1);

    // An emptied field saves nothing.
    type("");
    clock->advance(4s);
    EXPECT_EQ(repository->requests.size(), 2u);
}

TEST_F(GoalModelsTest, EntryEditDuringASaveIsSavedWhenTheWindowEnds) {
    NewGoalViewModel model(repository, clock);
    model.listenTextFieldChangesForNew(&field);
    type("First");
    bool failed = false;
    model.saveNewGoal("First", nullptr, [&] { failed = true; });
    model.saveNewGoal("First", nullptr, nullptr); // dropped while outstanding
    type("Second");
    clock->advance(3s); // the auto-save comes while the submit runs
    ASSERT_EQ(repository->requests.size(), 1u);
    // The answer comes at 3 s, so the outcome window runs to 6 s. At 5.999 s there is still one
    // request; at 6 s "Second" goes out without a further edit, although its own auto-save fell
    // due while "First" was unanswered.
    repository->answer(false);
    EXPECT_TRUE(failed);
    clock->advance(2999ms);
    EXPECT_EQ(repository->requests.size(), 1u) << "nothing within the outcome window";
    clock->advance(1ms);
    EXPECT_EQ(repository->texts(), (QStringList{"First", "Second"}));
}

TEST_F(GoalModelsTest, RowSavesChangedTextsShowsTheOutcomeAndDefersALaterEdit) {
    std::vector<QString> focused;
    GoalViewModel model({repository, clock, [&](const QString& goal) { focused.push_back(goal); }},
                        {"g1", "2024-03-07", "Plan", false, std::nullopt});
    model.listenTextFieldChanges(&field);

    // The two refused texts end differently: an empty one keeps the row in editing, while one
    // equal to the saved "Plan" closes it to idle.
    model.updateGoal("", "g1");
    EXPECT_EQ(model.viewState(), GoalViewState::editing);
    model.updateGoal("Plan", "g1");
    EXPECT_EQ(model.viewState(), GoalViewState::idle);
    EXPECT_TRUE(repository->requests.empty()) << "empty or unchanged texts send nothing";

    type("Plan the week");
    clock->advance(3s);
    ASSERT_EQ(repository->texts(), QStringList{"Plan the week"});
    EXPECT_EQ(repository->requests[0].id, "g1");
    repository->answer(false);
    EXPECT_EQ(model.viewState(), GoalViewState::failure);

    // The failure was answered just now, so this text is held back and sent when the 3 s window
    // closes. Nothing calls the model again in between: the model itself must remember the text.
    model.updateGoal("Plan the month", "g1"); // within the outcome window
    EXPECT_EQ(repository->requests.size(), 1u);
    clock->advance(3s);
    EXPECT_EQ(repository->texts(), (QStringList{"Plan the week", "Plan the month"}));
    repository->answer(true);
    EXPECT_EQ(model.viewState(), GoalViewState::success);
    clock->advance(3s);
    EXPECT_EQ(model.viewState(), GoalViewState::idle);
    EXPECT_FALSE(model.requestInProgress());

    model.updateFailed();
    EXPECT_EQ(model.viewState(), GoalViewState::failure);
    // Stopping at 2 s and again at 3 s pins the length of the failure state from both sides.
    clock->advance(2s);
    EXPECT_EQ(model.viewState(), GoalViewState::failure) << "a failed check-off is told";
    clock->advance(1s);
    EXPECT_EQ(model.viewState(), GoalViewState::idle) << "then the row is as the back-end holds it";
    model.focusOnGoal();
    // The callback gets "Plan", the text the row was made with, although "Plan the month" has been
    // saved since.
    EXPECT_EQ(focused, std::vector<QString>{"Plan"});
}

TEST_F(GoalModelsTest, ListOrdersCompletedLastAndLetsJustCheckedGoalsLinger) {
    auto i18n = std::make_shared<test::FixedInternationalizing>(clock);
    GoalListViewModel model(repository, std::make_shared<DateConverter>(i18n), clock);
    // Writes a moment relative to the manual clock with milliseconds: at(-3600) gives
    // 08:15:00.000, at(0) gives 09:15:00.000.
    const auto at = [&](qint64 secondsFromNow) {
        return std::optional(clock->now().addSecs(secondsFromNow).toString(Qt::ISODateWithMs));
    };
    int rebuilds = 0;
    QObject::connect(&model, &GoalListViewModel::goalsOfTodayChanged, [&] { ++rebuilds; });
    repository->goals.send({
        {"early", "2024-03-07", "Done this morning", true, at(-3600)},
        {"open", "2024-03-07", "Open", false, std::nullopt},
        {"now", "2024-03-07", "Just checked", true, at(0)},
        {"bare", "2024-03-07", "Checked, no moment", true, std::nullopt},
        {"whole", "2024-03-07", "No fraction", std::nullopt, QStringLiteral("2024-03-07T09:00:00Z")},
        {"wholeNow", "2024-03-07", "No fraction, now", true, QStringLiteral("2024-03-07T09:15:00Z")},
        {"unreadable", "2024-03-07", "Not a moment", true, QStringLiteral("yesterday")},
    });
    const auto ids = [](const std::vector<GoalResponse>& goals) {
        QStringList list;
        for (const auto& g : goals)
            list << g.id;
        return list;
    };
    // The order goes by the completed flag and keeps the sent order within each group. "whole" has
    // a moment but no flag, so it stands with the open goals. The shorter list checked next goes
    // by the moment: it drops "early" and also "whole", whose moment is fifteen minutes old.
    EXPECT_EQ(ids(model.goalsOfToday()),
              (QStringList{"open", "whole", "early", "now", "bare", "wholeNow", "unreadable"}));
    // A moment without fractional seconds is read as written; only one that does not read
    // counts as just now.
    EXPECT_EQ(ids(model.goals()), (QStringList{"open", "now", "bare", "wholeNow", "unreadable"}));
    // Four seconds on, the goals that counted as just checked leave, the unreadable moment among
    // them. "bare" stays: it is completed but has no moment at all.
    clock->advance(4s);
    EXPECT_EQ(ids(model.goals()), (QStringList{"open", "bare"}));

    // Un-checked within the 4 s: the old timer leaves it in place.
    repository->goals.send({{"now", "2024-03-07", "Just checked", true, at(0)}});
    repository->goals.send({{"now", "2024-03-07", "Just checked", false, std::nullopt}});
    clock->advance(4s);
    EXPECT_EQ(ids(model.goals()), QStringList{"now"});
    // Taken after the un-checked goal has settled, so that only the repeated send below could
    // raise the count.
    const int before = rebuilds;
    repository->goals.send({{"now", "2024-03-07", "Just checked", false, std::nullopt}});
    EXPECT_EQ(rebuilds, before) << "an equal list causes no rebuild";

    // Another goal under a just-checked goal's id (a back-end's clash) stays when it goes.
    repository->goals.send({{"same", "2024-03-07", "Just checked", true, at(0)},
                            {"same", "2024-03-07", "Just added", std::nullopt, std::nullopt}});
    clock->advance(4s);
    // Removing by id alone would have taken both goals and left the list empty.
    ASSERT_EQ(model.goals().size(), 1u);
    EXPECT_EQ(model.goals().front().goal, "Just added");
}

} // namespace

namespace {

TEST_F(GoalModelsTest, RegistrationsGiveSharedEntryAndListModelsAndOneRowModelPerResolution) {
    Container container;
    // The container hands out the fixture's own objects under their interfaces, so the resolved
    // models run on the same repository and clock as the test.
    container.add<test::ScriptedGoals>([this](Container&) { return repository; }).as<GoalsAggregating>();
    container.add<test::ManualClock>([this](Container&) { return clock; }).as<Clock>();
    auto i18n = std::make_shared<test::FixedInternationalizing>(clock);
    container.add<DateConverter>([i18n](Container&) { return std::make_shared<DateConverter>(i18n); })
        .as<DateConverting>();
    std::vector<QString> panels;
    registerGoalViews(container, [&](Container&, const QString& goal) { panels.push_back(goal); });

    // These compare shared pointers, so equality means one and the same model. The row model below
    // takes a goal as its argument and is built anew at each resolution, even for an equal goal.
    EXPECT_EQ(container.resolve<NewGoalViewModel>(), container.resolve<NewGoalViewModel>());
    EXPECT_EQ(container.resolve<GoalListViewModel>(), container.resolve<GoalListViewModel>());
    const GoalResponse goal{"g1", "2024-03-07", "Plan", false, std::nullopt};
    const auto row = container.resolve<GoalViewModel>(goal);
    EXPECT_NE(row, container.resolve<GoalViewModel>(goal));
    EXPECT_EQ(row->goalData(), goal);
    // Goes through the resolved row to show that the callback given at registration is the one the
    // row calls.
    row->focusOnGoal();
    EXPECT_EQ(panels, std::vector<QString>{"Plan"});
}

} // namespace
