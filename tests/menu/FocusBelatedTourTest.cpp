/*
 * Checks when the card that offers the focus tour puts the daily focus suggestion off, and which
 * analytics events it and the tour send. Each test gets an in-memory preference store, a recording
 * analytics destination, a hand-moved clock and a tour model that it shares with the card. A test
 * clicks the card or steps the model, then compares the stored suggestion and the ordered event
 * list with what it expects.
 */
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "menu/tour/FocusBelatedTourView.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/CoreDoubles.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace kavri {
namespace {

using Step = FocusTourTooltipViewModel::FocusToorStep;

class FocusBelatedTourTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is replaced before anything is written, so the suggestion below goes to memory
        // and not into real preferences.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::dailyFocusSuggestion, stored);
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    }
    void TearDown() override { setAnalyticsClients({}); }

    double now() const { return static_cast<double>(clock->now().toMSecsSinceEpoch()) / 1000.0; }
    // The suggestion as it stands after being put off at the clock's present time: due 86400
    // seconds (one day) later, third value zeroed, last-shown time and count kept. Call it before
    // advancing the clock.
    DailyFocusSuggestion postponed() const {
        return {stored.lastShownTime, now() + 86400, 0, stored.postponeCount};
    }
    QStringList events() const {
        // An event without a page leaves nothing after its colon, as in
        // "onboardingFocusTourClicked:".
        QStringList names;
        for (const auto& e : analytics->events)
            names << e.name + QStringLiteral(":") + e.properties.value("page");
        return names;
    }

    const DailyFocusSuggestion stored{1773130000, 1773100000, 1800, 2};
    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<FocusTourTooltipViewModel> tour = std::make_shared<FocusTourTooltipViewModel>();
};

TEST_F(FocusBelatedTourTest, ShowStartsTheTourWithoutPuttingTheCardOff) {
    FocusBelatedTourView card(tour, clock);
    card.showButton()->click();
    EXPECT_TRUE(tour->showFirstStep().value());
    EXPECT_EQ(events(), QStringList({"onboardingFocusTourClicked:"}));
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion), stored);
    tour->next();
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion), stored) << "step 2 leaves it";
}

TEST_F(FocusBelatedTourTest, DismissLogsAndPutsTheSuggestionOffForADayKeepingTheCount) {
    FocusBelatedTourView card(tour, clock);
    card.dismissButton()->click();
    EXPECT_EQ(events(), QStringList({"focusBelatedTourDismissClicked:focusBelatedTour"}));
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion), postponed());
    clock->advance(std::chrono::hours(24));
    card.dismissButton()->click();
    // The count is still 2 after a second dismissal a day later, so dismissing never adds to it.
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion).postponeCount, stored.postponeCount);
}

TEST_F(FocusBelatedTourTest, ReachingTheThirdStepWhileShownLogsAndPutsOffOnce) {
    tour->startTour();
    tour->next();
    FocusBelatedTourView card(tour, clock);
    // The card already exists when the model moves from the second step to the third, and that
    // change is what it reacts to.
    tour->next();
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion), postponed());
    tour->back();
    const QStringList expected{"onboardingFocusTourClicked:", "onboardingFocusTourNext:firstStep",
                               "onboardingFocusTourNext:secondStep",
                               "focusBelatedTourShowClicked:focusBelatedTour", "onboardingFocusTourBack:"};
    EXPECT_EQ(events(), expected);
}

TEST_F(FocusBelatedTourTest, ACardBuiltAtTheThirdStepDoesNotCountIt) {
    tour->startTour();
    tour->setCurrentStep(Step::thirdStep);
    // The third step was reached before this card existed, so there is no change for it to see and
    // the suggestion stays as stored.
    FocusBelatedTourView card(tour, clock);
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion), stored);
}

} // namespace
} // namespace kavri

namespace kavri {
namespace {

// A picture of the card for the documentation: run with KAVRI_SCREENSHOT_DIR set.
TEST_F(FocusBelatedTourTest, Screenshot) {
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (directory.isEmpty())
        GTEST_SKIP() << "set KAVRI_SCREENSHOT_DIR to take the picture";
    QWidget frame;
    frame.setAutoFillBackground(true);
    frame.setPalette(QPalette(Qt::white));
    // The frame owns the card and deletes it.
    auto* card = new FocusBelatedTourView(tour, clock, &frame);
    frame.resize(392, 56 + 32);
    card->setGeometry(16, 16, 360, 56);
    frame.show();
    EXPECT_TRUE(frame.grab().save(directory + "/focus-belated-tour-card.png"));
}

} // namespace
} // namespace kavri
