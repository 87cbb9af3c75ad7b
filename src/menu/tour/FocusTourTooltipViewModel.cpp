/*
 * Holds the tour's step and whether the tour runs, and derives one flag per step from the two.
 * startTour, back and next all go through setCurrentStep, which updates the flags and then emits
 * the signal. stepPopoverClosed and endTour write flags directly, without a new step or signal.
 */
#include "menu/tour/FocusTourTooltipViewModel.h"

#include "core/Analytics.h"
#include "core/PreferenceKeys.h"

namespace kavri {

using Step = FocusTourTooltipViewModel::FocusToorStep;

// Only 1 to 3 are steps; 0 or 4, for example, gives no value.
std::optional<Step> FocusTourTooltipViewModel::stepFromRaw(int raw) {
    switch (raw) {
    case 1:
        return Step::firstStep;
    case 2:
        return Step::secondStep;
    case 3:
        return Step::thirdStep;
    default:
        return std::nullopt;
    }
}

QString FocusTourTooltipViewModel::caseName(Step step) {
    switch (step) {
    case Step::firstStep:
        return QStringLiteral("firstStep");
    case Step::secondStep:
        return QStringLiteral("secondStep");
    case Step::thirdStep:
        break;
    }
    return QStringLiteral("thirdStep");
}

QString FocusTourTooltipViewModel::descriptionKey(Step step) {
    // The enum's numbers are part of the keys: the second step gives
    // focus_tour_tooltip_step_2_description. Renumbering the steps would also change the counter.
    return QStringLiteral("focus_tour_tooltip_step_%1_description").arg(static_cast<int>(step));
}

int FocusTourTooltipViewModel::minimumDescriptionHeight(Step step) {
    switch (step) {
    case Step::firstStep:
        return 56;
    case Step::secondStep:
        return 72;
    case Step::thirdStep:
        break;
    }
    return 104;
}

FocusTourTooltipViewModel::FocusTourTooltipViewModel(QObject* parent)
    : QObject(parent) {}

// The flags are sent before the signal, so a listener to currentStepChanged reads flags that
// already match the step.
void FocusTourTooltipViewModel::setCurrentStep(Step step) {
    currentStep_ = step;
    updateVisibleStep();
    Q_EMIT currentStepChanged();
}

const CurrentValueSubject<bool>& FocusTourTooltipViewModel::flagOf(Step step) const {
    switch (step) {
    case Step::firstStep:
        return showFirstStep_;
    case Step::secondStep:
        return showSecondStep_;
    case Step::thirdStep:
        break;
    }
    return showThirdStep_;
}

// The step and showTooltips_ stay as they are, so assigning a step again while the tour runs
// raises that step's flag again.
void FocusTourTooltipViewModel::stepPopoverClosed(Step step) {
    flagOf(step).send(false);
}

QString FocusTourTooltipViewModel::stepCounterText() const {
    return QStringLiteral("%1/%2").arg(static_cast<int>(currentStep_)).arg(totalStepCount);
}

void FocusTourTooltipViewModel::startTour() {
    // Set before the step, or updateVisibleStep would send false for all three flags.
    showTooltips_ = true;
    setCurrentStep(Step::firstStep);
    logAnalyticsEvent(QStringLiteral("onboardingFocusTourClicked"));
}

void FocusTourTooltipViewModel::back() {
    if (currentStep_ == Step::firstStep)
        return;
    logAnalyticsEvent(QStringLiteral("onboardingFocusTourBack"));
    setCurrentStep(currentStep_ == Step::thirdStep ? Step::secondStep : Step::firstStep);
}

void FocusTourTooltipViewModel::next() {
    if (currentStep_ == Step::thirdStep)
        return;
    // Logged before the move, so the page is the step being left: going from the first to the
    // second logs firstStep.
    logAnalyticsEvent(QStringLiteral("onboardingFocusTourNext"),
                      {{QStringLiteral("page"), caseName(currentStep_)}});
    setCurrentStep(currentStep_ == Step::firstStep ? Step::secondStep : Step::thirdStep);
}

// The current step is kept. The onboarding step is stored before the flags fall, so code that
// reacts to them already finds the new value.
void FocusTourTooltipViewModel::endTour() {
    Preferences::set(PreferenceKeys::onboardingCurrentStep, notificationsPageCode);
    showTooltips_ = false;
    showFirstStep_.send(false);
    showSecondStep_.send(false);
    showThirdStep_.send(false);
    logAnalyticsEvent(QStringLiteral("onboardingFocusTourEnd"));
}

void FocusTourTooltipViewModel::updateVisibleStep() {
    // Written at each assignment of the third step, even when the tour is not running.
    if (currentStep_ == Step::thirdStep)
        Preferences::set(PreferenceKeys::focusThirdStepIsNeverSeen, false);
    // The flags are sent one after another: going back from the third step to the second raises
    // the second flag while the third is still true. Once all three are sent, at most one is true.
    showFirstStep_.send(currentStep_ == Step::firstStep && showTooltips_);
    showSecondStep_.send(currentStep_ == Step::secondStep && showTooltips_);
    showThirdStep_.send(currentStep_ == Step::thirdStep && showTooltips_);
}

} // namespace kavri
