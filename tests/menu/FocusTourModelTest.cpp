/*
 * Checks the three-step focus tour: how starting, moving and ending it change the flags that show
 * each step, the stored preferences and the analytics events, and how the tool-tip's arrows
 * follow. The fixture subscribes to the three flags and logs what is written to them, so a test
 * can check the order of writes as well as the end result. Two states are kept apart throughout:
 * which step is current, and whether the tour is running. Step changes write the flags from both,
 * so a step can move while nothing shows.
 */
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "menu/tour/FocusTourTooltip.h"
#include "menu/tour/FocusTourTooltipViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/CoreDoubles.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kavri {
namespace {

using Step = FocusTourTooltipViewModel::FocusToorStep;

class FocusTourModelTest : public ::testing::Test {
protected:
    // The sinks capture this, so they are held in cancellables and live no longer than the
    // fixture.
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        for (Step step : {Step::firstStep, Step::secondStep, Step::thirdStep})
            tour->flagOf(step)
                .publisher()
                .sink([this, step](bool shown) {
                    writes.push_back(QStringLiteral("%1=%2").arg(static_cast<int>(step)).arg(shown));
                })
                .store(cancellables);
        // Subscribing already delivers each flag's present value, so those entries are dropped and
        // the log starts with what the test does.
        writes.clear();
    }
    void TearDown() override { setAnalyticsClients({}); }

    // "1", "2", "3" for the one shown step, "" when none shows.
    QString shown() const {
        // The numbers are joined, so two steps showing at once would give "12" and fail a
        // comparison with a single step.
        QString result;
        for (Step step : {Step::firstStep, Step::secondStep, Step::thirdStep})
            if (tour->flagOf(step).value())
                result += QString::number(static_cast<int>(step));
        return result;
    }
    QStringList events() const {
        QStringList names;
        // An event with a page is written as name:page, which lets one list of strings check both
        // the order and the property.
        for (const auto& e : analytics->events)
            names << (e.properties.value("page").isEmpty()
                          ? e.name
                          : e.name + QStringLiteral(":") + e.properties.value("page"));
        return names;
    }

    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::shared_ptr<FocusTourTooltipViewModel> tour = std::make_shared<FocusTourTooltipViewModel>();
    QStringList writes;
    CancellableSet cancellables;
};

TEST_F(FocusTourModelTest, ANewModelShowsNothingAtTheFirstStep) {
    EXPECT_FALSE(tour->showTooltips());
    EXPECT_EQ(tour->currentStep(), Step::firstStep);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(tour->stepCounterText(), "1/3");
    // Steps are numbered from 1 to 3, so 0 is no step and gives an empty optional.
    EXPECT_EQ(FocusTourTooltipViewModel::stepFromRaw(0), std::nullopt);
    EXPECT_EQ(FocusTourTooltipViewModel::stepFromRaw(3), Step::thirdStep);
}

TEST_F(FocusTourModelTest, WalksForwardAndBackWithItsEventsAndStoredValues) {
    tour->startTour();
    EXPECT_EQ(shown(), "1");
    EXPECT_TRUE(tour->showTooltips());
    // The flags are written in order, every one of them at each step change.
    EXPECT_EQ(writes, QStringList({"1=1", "2=0", "3=0"}));
    tour->back(); // nothing before the first step
    EXPECT_EQ(shown(), "1");

    tour->next();
    EXPECT_EQ(shown(), "2");
    EXPECT_EQ(tour->stepCounterText(), "2/3");
    tour->back();
    EXPECT_EQ(shown(), "1");
    EXPECT_TRUE(Preferences::get(PreferenceKeys::focusThirdStepIsNeverSeen)) << "step 3 never reached";

    // Two steps on from the first, the third is reached for the first time, which is what clears
    // the preference. Going back to the second later does not restore it.
    tour->next();
    tour->next();
    EXPECT_EQ(shown(), "3");
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusThirdStepIsNeverSeen));
    tour->next(); // nothing after the third step
    EXPECT_EQ(shown(), "3");
    tour->back();
    EXPECT_EQ(shown(), "2");

    // Next reports the step being left, not the one reached. The back at the first step and the
    // next at the third moved nothing, so they leave no event here.
    EXPECT_EQ(events(), QStringList({"onboardingFocusTourClicked", "onboardingFocusTourNext:firstStep",
                                     "onboardingFocusTourBack", "onboardingFocusTourNext:firstStep",
                                     "onboardingFocusTourNext:secondStep", "onboardingFocusTourBack"}));
}

TEST_F(FocusTourModelTest, EndTourMovesOnboardingOnAndKeepsTheStep) {
    // A value to count from: ending the tour adds one, giving 24.
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(23));
    tour->startTour();
    tour->next();
    tour->endTour();
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 24);
    EXPECT_FALSE(tour->showTooltips());
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(tour->currentStep(), Step::secondStep);
    EXPECT_EQ(tour->stepCounterText(), "2/3");
    EXPECT_EQ(analytics->events.back().name, "onboardingFocusTourEnd");
    // The step was kept at the second when the tour ended, so this shows that starting again
    // returns to the first.
    tour->startTour();
    EXPECT_EQ(shown(), "1");
}

TEST_F(FocusTourModelTest, StepsMovedWhileNotRunningShowNothingButStillMarkTheThirdStepSeen) {
    // Sets the step directly without starting the tour. The flags stay down and no event is sent,
    // yet the preference for the third step is still cleared.
    tour->setCurrentStep(Step::thirdStep);
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusThirdStepIsNeverSeen));
    EXPECT_TRUE(analytics->events.empty());
    // Back works whether or not the tour runs.
    tour->back();
    EXPECT_EQ(tour->currentStep(), Step::secondStep);
}

TEST_F(FocusTourModelTest, AClosedToolTipClearsOnlyItsFlagUntilTheNextStepChange) {
    tour->startTour();
    tour->next();
    // Closing the pop-up takes down only its own flag. The tour still runs at the second step, so
    // the next call goes on to the third instead of showing the second again.
    tour->stepPopoverClosed(Step::secondStep);
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(tour->showTooltips());
    EXPECT_EQ(tour->currentStep(), Step::secondStep);
    tour->next();
    EXPECT_EQ(shown(), "3");
    // The walkthrough page leaving stops the tour without hiding what shows.
    tour->setShowTooltips(false);
    EXPECT_EQ(shown(), "3");
    // The step change writes all the flags anew, and since the tour no longer runs they all go
    // down, including the one that was still showing.
    tour->back();
    EXPECT_EQ(shown(), "");
}

TEST_F(FocusTourModelTest, ToolTipArrowsFollowTheStepAndIgnoreTapsWhenDisabled) {
    FocusTourTooltip tooltip(tour);
    tour->startTour();
    // An arrow that leads nowhere is dimmed to 0.1, and the click below shows that it also ignores
    // the mouse.
    EXPECT_EQ(tooltip.backArrow()->opacity(), 0.1);
    EXPECT_EQ(tooltip.nextArrow()->opacity(), 1.0);
    QTest::mouseClick(tooltip.backArrow(), Qt::LeftButton);
    EXPECT_EQ(tour->currentStep(), Step::firstStep);
    QTest::mouseClick(tooltip.nextArrow(), Qt::LeftButton);
    EXPECT_EQ(tour->currentStep(), Step::secondStep);
    EXPECT_TRUE(tooltip.backArrow()->isActive());
    EXPECT_TRUE(tooltip.nextArrow()->isActive());
    EXPECT_EQ(tooltip.counter()->text(), "2/3");
    // Reaches the last step, where the next arrow goes inactive, so the click after it must leave
    // the step as it is.
    QTest::mouseClick(tooltip.nextArrow(), Qt::LeftButton);
    EXPECT_FALSE(tooltip.nextArrow()->isActive());
    QTest::mouseClick(tooltip.nextArrow(), Qt::LeftButton);
    EXPECT_EQ(tour->currentStep(), Step::thirdStep);
    EXPECT_EQ(tooltip.description()->minimumHeight(), 104);
}

} // namespace
} // namespace kavri
