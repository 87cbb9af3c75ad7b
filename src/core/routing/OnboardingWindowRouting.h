#pragma once

#include "core/routing/OnboardingStep.h"

#include <optional>

class QWidget;

namespace kavri {

// Opens the onboarding window and the demo-meeting window. Main thread only.
class OnboardingWindowRouting {
public:
    virtual ~OnboardingWindowRouting() = default;
    // Opens the onboarding window at the stored step unless onboarding is completed.
    virtual void showOnboardingIfNeeded() = 0;
    // On the next turn of the main loop: fits the onboarding window to `step` and, for most
    // steps, brings the onboarding windows to the front.
    virtual void showOnboarding(std::optional<OnboardingStep> step) = 0;
    // Opens the demo-meeting window, or brings it to the front.
    virtual void openDemoMeetingWindow() = 0;
    // The open windows, or null.
    virtual QWidget* window() const = 0;
    virtual QWidget* demoMeetingWindow() const = 0;
    // Closes the onboarding window and lets go of it.
    virtual void closeOnboardingWindow() = 0;
};

} // namespace kavri
