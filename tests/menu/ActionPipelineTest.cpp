// The decision as a stream, and the action card model that carries it to the menu.

#include "MenuDoubles.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "platform/PreferenceStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Holds the sources as doubles and leaves building the model to each test, because several tests
// must send something before the model exists or count just what comes after.
class ActionPipelineTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // Reads the observer at the moment of the call. A test that puts another observer into the
    // world has to do so first, or the model would listen to the old one.
    std::unique_ptr<ActionWrapperViewModel> makeModel() {
        return std::make_unique<ActionWrapperViewModel>(w.observer, representation, user);
    }

    ActionWorld w;
    // Kept by the fixture as well as handed to the model, so a test can send a new summary while
    // the model is listening. The user double below serves profiles in the same way.
    std::shared_ptr<FakeEventsRepresentation> representation = std::make_shared<FakeEventsRepresentation>();
    std::shared_ptr<FakeUserProfileManagement> user = std::make_shared<FakeUserProfileManagement>();
};

} // namespace

// Two decisions are expected in a fixed order: one from the values read at launch, then one from
// the combined sources.
TEST_F(ActionPipelineTest, AFreshModelHoldsTheInitialDecisionThenTheFirstCombinedOne) {
    // Read at launch, the do-not-disturb shortcut counts as not installed: a set-up card.
    FeatureSetupValues atLaunch = nothingToSetUp();
    // A minute in the past makes the set-up cards due. With one card undone the random pick has a
    // single candidate, so the expected text is certain.
    atLaunch.featureSetup = w.nowSeconds() - 60;
    atLaunch.totalDNDShortcutState.installed = false;
    // The observer is built anew because the launch values go in with its dependencies. The setup
    // source beside them is separate and keeps its own values.
    w.observer = std::make_shared<ActionViewStateObserver>(ActionViewStateObserver::Dependencies{
        w.focus, w.suggestion, w.setup, atLaunch, w.world.clock, nullptr});
    // Sent before anyone subscribes: the model still has to end on this meeting.
    w.observer->actionEventPipeline().send(w.meeting("m", -60, 600));

    std::vector<QString> seen;
    auto model = std::make_unique<ActionWrapperViewModel>(w.observer, representation, user);
    // What a view connected at once would have seen, replayed through a second subscriber.
    auto sub = w.observer->actionViewStatePipeline().sink(
        [&](const ActionViewDisplayPreferences& d) { seen.push_back(describe(d.actionType)); });
    EXPECT_EQ(seen, (std::vector<QString>{"featureSetup(macDND)", "meeting(m)"}));
    // Two decisions have arrived by now and the model holds the later one.
    EXPECT_EQ(describe(model->actionViewType()), "meeting(m)");
}

TEST_F(ActionPipelineTest, EveryDecisionReachesTheModelEvenWhenItComparesEqual) {
    auto model = makeModel();
    // Connected after the model is built, so the decisions it took in while being built are not
    // counted.
    QSignalSpy changes(model.get(), &ActionWrapperViewModel::actionViewTypeChanged);

    w.observer->actionEventPipeline().send(w.meeting("a", -60, 600));
    // Begins in 120 s, inside the 600 s a meeting may lie ahead, so the case stays the same and
    // just the event in it differs. Dropping decisions of an equal case would leave meeting "a" on
    // the card.
    w.observer->actionEventPipeline().send(w.meeting("b", 120, 900));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(describe(model->actionViewType()), "meeting(b)") << "equal cases, new payload";

    // No event gives idle. The second one changes nothing and still counts, which brings the total
    // from two to four.
    w.observer->actionEventPipeline().send(nullptr);
    w.observer->actionEventPipeline().send(nullptr);
    EXPECT_EQ(changes.count(), 4) << "idle twice is announced twice";
}

TEST_F(ActionPipelineTest, OnlyAChangedFocusStatusDecidesAgain) {
    auto model = makeModel();
    QSignalSpy changes(model.get(), &ActionWrapperViewModel::actionViewTypeChanged);

    // A default status equals the one already held, so it is dropped before a decision is made.
    w.focus->status.send(FocusSessionStatus{});
    EXPECT_EQ(changes.count(), 0);

    FocusSessionStatus running;
    running.focusSession = runningSession();
    w.focus->status.send(running);
    // The same running status again is dropped as well: two sends, one change.
    w.focus->status.send(running);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(describe(model->actionViewType()), "focus.focusEvent()");

    // The other sources: each emission decides, and facts read at decision time do not.
    w.observer->actionableCalendarExists().send(true);
    // The calendar flag is read when something else asks for a decision; sending it causes none.
    EXPECT_EQ(changes.count(), 1);
    w.suggestion->suggestion.send(FocusSuggestion{});
    w.setup->featureSetupPipeline().send(nothingToSetUp());
    // One decision each for the suggestion and the set-up values, on top of the one before. Unlike
    // the focus status, these are not compared with what came earlier.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(ActionPipelineTest, TheReflectionConfirmationHoldsSevenSecondsFromTheFirstCall) {
    // Lasts an hour, so it is still under way when the hold ends and the card has something to
    // return to.
    w.observer->actionEventPipeline().send(w.meeting("m", -60, 3600));
    auto model = makeModel();

    w.observer->reflectionJustSent();
    EXPECT_EQ(describe(model->actionViewType()), "reflectionJustSent");
    w.world.clock->advance(3s);
    // Called again at three seconds. If this restarted the hold, it would run to ten seconds; the
    // checks below stand at 6.999 s and at 7 s from the first call.
    w.observer->reflectionJustSent();
    w.world.clock->advance(3999ms);
    EXPECT_EQ(describe(model->actionViewType()), "reflectionJustSent");
    w.world.clock->advance(1ms);
    EXPECT_EQ(describe(model->actionViewType()), "meeting(m)") << "the first call's reset ends the hold";
    EXPECT_FALSE(w.observer->reflectionJustSentSubject().value());

    // A reset due after the observer is gone does nothing.
    w.observer->reflectionJustSent();
    // The model was handed the observer too, so it is dropped before the fixture's own pointer.
    model.reset();
    w.observer.reset();
    // Eight seconds pass the seven of the last call, so its reset comes due with no observer left.
    w.world.clock->advance(8s);
}

TEST_F(ActionPipelineTest, ProfileFlagsAndSummaryAnnounceOnlyChanges) {
    auto model = makeModel();
    QSignalSpy integrated(model.get(), &ActionWrapperViewModel::accountIntegratedChanged);
    QSignalSpy subscribed(model.get(), &ActionWrapperViewModel::hasSubscribedCalendarChanged);
    QSignalSpy summary(model.get(), &ActionWrapperViewModel::showSummaryViewChanged);

    UserProfile profile;
    profile.accountIntegrated = true;
    user->profile.send(profile);
    profile.hasSubscribedCalendar = true;
    user->profile.send(profile);
    user->profile.send(profile);
    EXPECT_EQ(integrated.count(), 1) << "only its first value";
    // The first profile brings a first value, the second turns the flag on, and the third repeats
    // it and adds nothing.
    EXPECT_EQ(subscribed.count(), 2);

    // An empty profile means signed out. It carries no flags to copy, so the model keeps those it
    // had.
    user->profile.send(std::nullopt);
    EXPECT_TRUE(model->accountIntegrated()) << "signed out: the last flags stay";
    EXPECT_TRUE(model->hasSubscribedCalendar());

    // Equals the summary the model starts with, so nothing is announced. Of the two weekly ones
    // that follow, the second is equal again, which leaves one change.
    representation->summary.send({false, SummaryVariation::daily});
    EXPECT_EQ(summary.count(), 0);
    representation->summary.send({true, SummaryVariation::weekly});
    representation->summary.send({true, SummaryVariation::weekly});
    EXPECT_EQ(summary.count(), 1);
    EXPECT_EQ(model->showSummaryView().variation, SummaryVariation::weekly);
}
