// The set-up panel's model over the stored plan, a fed events list and a session owner whose
// start requests the test answers.

#include "menu/focus/MenuFocusViewModel.h"
#include "../calendar/fakes/EventTestKit.h"
#include "FocusPanelDoubles.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/CoreDoubles.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Gives each test its own in-memory store and analytics recorder, so stored plans and logged
// events do not carry over from one test to the next.
class MenuFocusViewModelTest : public ::testing::Test {
protected:
    MenuFocusViewModelTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    }
    // Takes this test's recorder out of the process-wide clients, so later logging does not land
    // in it.
    ~MenuFocusViewModelTest() override { setAnalyticsClients({}); }

    // Called inside each test and not in the constructor, so a test can write preferences first
    // and have the model start from them.
    std::unique_ptr<MenuFocusViewModel> makeModel() {
        return std::make_unique<MenuFocusViewModel>(MenuFocusViewModel::Dependencies{
            std::make_shared<FocusDurationObserver>(), repository, events, world.utility, world.clock});
    }
    // An event starting `in` seconds from now, lasting an hour.
    AnyEventPtr eventIn(qint64 in, const QString& id = QStringLiteral("e1")) {
        return world.make(test::withTimes(test::eventRecord(id), world.at(in), world.at(in + 3600)));
    }
    // Needs at least one logged event, since back() on an empty vector is undefined.
    const test::RecordingAnalyticsDestination::Event& lastEvent() const { return analytics->events.back(); }

    test::EventWorld world;
    std::shared_ptr<test::ScriptedFocusRepository> repository =
        std::make_shared<test::ScriptedFocusRepository>();
    std::shared_ptr<test::FedEvents> events = std::make_shared<test::FedEvents>();
    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
};

TEST_F(MenuFocusViewModelTest, CycleChoicesFollowTheStoredPlan) {
    auto model = makeModel();
    EXPECT_EQ(model->focusDurationInMin(), 30) << "one stored cycle of 25 + 5";
    EXPECT_EQ(model->singleCycleLabel(), "30m");
    EXPECT_EQ(model->doubleCycleLabel(), "60m");

    QStringList cycleWrites;
    // The sink gets the stored 1 on subscribing, which is the first entry of the list checked
    // below. The handle is declared after the list it fills, so it is destroyed first.
    auto watch = Preferences::publisher(PreferenceKeys::focusCycle).sink([&](qint64 v) {
        cycleWrites << QString::number(v);
    });
    model->doubleCycleSelected(true);
    EXPECT_EQ(model->focusDurationInMin(), 60);
    EXPECT_EQ(model->selectedCycle(), SelectedCycle::doubleCycle);
    EXPECT_EQ(lastEvent().name, "FocusMenuCycleSelected");
    EXPECT_EQ(lastEvent().properties.value("newValue"), "2");
    EXPECT_EQ(lastEvent().properties.value("page"), "menuFocusView");

    // Two cycles are stored already, so this writes 1 and then 2, and watchers of the key see a
    // change. The argument false does not pick one cycle: the 50 minutes further down are still
    // two.
    model->doubleCycleSelected(false);
    EXPECT_EQ(cycleWrites, (QStringList{"1", "2", "1", "2"}))
        << "choosing the stored cycle writes the other first";

    // Without breaks a cycle is its 25 focus minutes alone, so two cycles fall from 60 to 50.
    model->setFocusWithBreaks(false);
    EXPECT_EQ(lastEvent().name, "setFocusWithBreak");
    EXPECT_EQ(lastEvent().properties.value("newValue"), "false");
    EXPECT_EQ(model->focusDurationInMin(), 50);
    EXPECT_EQ(model->singleCycleLabel(), "25m");
    EXPECT_EQ(model->doubleCycleLabel(), "50m");
    // Comparing the count and not the last event catches a repeat that has the same name and
    // value.
    const auto logged = analytics->events.size();
    model->setFocusWithBreaks(false);
    EXPECT_EQ(analytics->events.size(), logged) << "the stored value already";
}

TEST_F(MenuFocusViewModelTest, TypedLengthsSelectTheirCycle) {
    auto model = makeModel();
    struct Case {
        qint64 typed;
        SelectedCycle expected;
    };
    for (const Case& c : {Case{30, SelectedCycle::singleCycle}, Case{60, SelectedCycle::doubleCycle},
                          Case{45, SelectedCycle::customValue}}) {
        // Setting the length and choosing the cycle are two steps, so a length can change without
        // moving the choice. A cycle with its break is 30 minutes: 30 gives one, 60 gives two, and
        // 45 matches neither.
        model->setFocusDurationInMin(c.typed);
        model->updateSelectedCycle();
        EXPECT_EQ(model->selectedCycle(), c.expected) << c.typed;
    }
    // 30 would pick one cycle if it were compared, so this shows that the until-next-meeting
    // choice takes precedence over the comparison.
    model->untilNextMeetingSelected();
    model->setFocusDurationInMin(30);
    model->updateSelectedCycle();
    EXPECT_EQ(model->selectedCycle(), SelectedCycle::untilNextMeeting) << "survives a typed length";
}

TEST_F(MenuFocusViewModelTest, UntilNextMeetingMeasuresToTheNextStart) {
    auto model = makeModel();
    // The 180 minutes split into six cycles of 25 + 5.
    model->untilNextMeetingSelected();
    EXPECT_EQ(model->focusDurationInMin(), 180) << "no event: the cap";
    EXPECT_EQ((std::tuple{model->fullTimeVM(), model->fullBreakTimeVM(), model->focusCycle()}),
              (std::tuple{qint64(25), qint64(5), qint64(6)}));
    EXPECT_EQ(lastEvent().name, "FocusMenuUntilNextMeetingSelected");
    EXPECT_EQ(lastEvent().properties.value("newValue"), "true");

    // With breaks off, the same 180 minutes become a single cycle with no break, and choosing the
    // option must not turn breaks back on.
    model->setFocusWithBreaks(false);
    model->untilNextMeetingSelected();
    EXPECT_EQ((std::tuple{model->fullTimeVM(), model->fullBreakTimeVM(), model->focusCycle()}),
              (std::tuple{qint64(180), qint64(0), qint64(1)}));
    EXPECT_FALSE(model->focusWithBreaks());

    // 3595 seconds hold 59 whole minutes and 55 seconds. Rounding down ends the session before the
    // meeting; rounding up to 60 would run five seconds into it and raise a conflict.
    events->list.send({eventIn(3600 - 5)});
    model->untilNextMeetingSelected();
    EXPECT_EQ(model->focusDurationInMin(), 59) << "whole minutes left";
    EXPECT_TRUE(model->noMeetingConflict());
}

TEST_F(MenuFocusViewModelTest, ConflictsWithTheNextAndTheOngoingMeeting) {
    auto model = makeModel();
    EXPECT_TRUE(model->noMeetingConflict()) << "no event today";

    // The meeting starts in 60 minutes: a length of 45 ends 15 minutes before it, while 90 runs 30
    // minutes past its start.
    events->list.send({eventIn(3600)});
    model->setFocusDurationInMin(45);
    model->updateMeetingConflict();
    EXPECT_TRUE(model->noMeetingConflict());
    model->setFocusDurationInMin(90);
    model->updateMeetingConflict();
    EXPECT_FALSE(model->noMeetingConflict());

    // The first meeting began ten minutes ago and has 50 left; the second starts in 120. Separate
    // ids keep them apart.
    events->list.send({eventIn(-600, QStringLiteral("now")), eventIn(7200, QStringLiteral("later"))});
    model->setFocusDurationInMin(1);
    model->updateMeetingConflict();
    EXPECT_FALSE(model->noMeetingConflict()) << "a meeting under way conflicts with any length";
    // The length now stops at the later meeting, yet the flag stays false because of the one under
    // way.
    model->untilNextMeetingSelected();
    EXPECT_EQ(model->focusDurationInMin(), 120) << "measured to the next start, not the one under way";
    EXPECT_FALSE(model->noMeetingConflict());

    // There is no updateMeetingConflict call here: the change of the list must bring the flag up
    // to date by itself.
    events->list.send({});
    EXPECT_TRUE(model->noMeetingConflict()) << "the ended meeting's warning goes";
}

TEST_F(MenuFocusViewModelTest, StartsATypedLengthWithItsSplit) {
    auto model = makeModel();
    model->currentGoal = QStringLiteral("Draft");
    model->setFocusDurationInMin(45);
    model->updateSelectedCycle();
    int completions = 0;
    model->startFocus([&] { ++completions; });
    EXPECT_TRUE(model->doingAPICall());
    ASSERT_EQ(repository->starts.size(), 1u);
    EXPECT_EQ(repository->starts[0].minutes, 45) << "the whole length goes to the back-end";
    EXPECT_EQ(repository->starts[0].goal, "Draft");
    std::vector<qint64> frames;
    // Frame durations are in seconds. The two cycles of 19 + 3 add up to 44 minutes, one less than
    // the 45 the request carries.
    for (const auto& f : repository->starts[0].frames)
        frames.push_back(f.duration / 60);
    EXPECT_EQ(frames, (std::vector<qint64>{19, 3, 19, 3}));
    EXPECT_EQ(lastEvent().name, "focusMenuFocusStarted");
    auto properties = lastEvent().properties;
    properties.remove("macSerialNumber"); // added by the facade
    // The whole map is compared, so an extra property fails the test just as a missing one does;
    // that is why the added one is removed first.
    EXPECT_EQ(properties, (AnalyticsProperties{{"currentGoal", "Draft"},
                                               {"totalDuration", "45"},
                                               {"focusDuration", "19"},
                                               {"breakDuration", "3"},
                                               {"focusCycle", "2"}}));

    // No answer has come yet. The ignored call drops its completion too, as the count of 1 below
    // shows.
    model->startFocus([&] { ++completions; });
    EXPECT_EQ(repository->starts.size(), 1u) << "a start in flight ignores another";

    // The answer comes first, then the work queued on the clock; the completion is counted after
    // both.
    repository->answerStart(true);
    world.clock->runPending();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(model->doingAPICall());
    EXPECT_TRUE(model->startError().isEmpty());
}

TEST_F(MenuFocusViewModelTest, AFailedStartReenablesThePanelWithAnError) {
    auto model = makeModel();
    int completions = 0;
    model->startFocus([&] { ++completions; });
    // The clock's pending work is not run before the checks, so the failure has to reach the model
    // within answerStart itself.
    repository->answerStart(false);
    EXPECT_FALSE(model->doingAPICall()) << "the owner tells the outcome as it comes";
    EXPECT_FALSE(model->startError().isEmpty());
    EXPECT_EQ(completions, 0);

    // A new start clears the old error before its own answer arrives, and the panel needs no reset
    // in between.
    model->startFocus([&] { ++completions; });
    EXPECT_EQ(repository->starts.size(), 2u) << "the panel can start again";
    EXPECT_TRUE(model->startError().isEmpty());
}

TEST_F(MenuFocusViewModelTest, StartGuards) {
    auto model = makeModel();
    int completions = 0;
    // The flag works once: the refused start clears it, so the next one is judged on its length
    // and on the session.
    model->closeScreen = true;
    model->startFocus([&] { ++completions; });
    EXPECT_FALSE(model->closeScreen);
    EXPECT_TRUE(repository->starts.empty()) << "the close action swallows one start";

    model->setFocusDurationInMin(0);
    model->startFocus([&] { ++completions; });
    EXPECT_TRUE(repository->starts.empty());
    EXPECT_FALSE(model->doingAPICall());

    // With a valid length again, the zero guard cannot be what stops this start. The completion
    // runs although no request is sent, and the total of 1 shows that the two refusals above ran
    // none.
    model->setFocusDurationInMin(30);
    repository->setSession(ProfileActiveFocusSession{});
    model->startFocus([&] { ++completions; });
    EXPECT_TRUE(repository->starts.empty()) << "a session runs already";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(model->doingAPICall());
}

TEST_F(MenuFocusViewModelTest, ShowingSetsTheGoalAndResetRestoresThePlan) {
    // Stored before the model exists. The cycle choices offer one or two, so 3 is a value the
    // reset has to bring down.
    Preferences::set(PreferenceKeys::focusCycle, qint64(3));
    auto model = makeModel();
    model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Write")));
    EXPECT_EQ(model->currentGoal, "Write");
    model->currentGoal = QStringLiteral("Typed");
    model->setFocusViewState(FocusMenuViewState::hidden());
    EXPECT_EQ(model->currentGoal, "Typed") << "hiding keeps the goal";
    // Showing without a goal empties the field, unlike hiding, so text typed earlier does not come
    // back.
    model->setFocusViewState(FocusMenuViewState::show());
    EXPECT_EQ(model->currentGoal, "");

    // Moves the choice away from the plan, so the checks after the reset cannot pass on old
    // values. Two cycles of 25 + 5 give the 60 minutes.
    model->untilNextMeetingSelected();
    model->resetPanel();
    EXPECT_FALSE(model->focusViewState().shown);
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusCycle), 2) << "three cycles become two";
    EXPECT_EQ(model->selectedCycle(), SelectedCycle::doubleCycle);
    EXPECT_EQ(model->focusDurationInMin(), 60);
}

} // namespace
