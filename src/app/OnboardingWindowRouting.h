#pragma once

class QWidget;

namespace kavri {

class OnboardingWindowRouting {
public:
    virtual ~OnboardingWindowRouting() = default;
    virtual void showOnboardingIfNeeded() = 0;
    // Opens the demo-meeting window, or brings it to the front when it is open.
    virtual void openDemoMeetingWindow() = 0;
    // The open windows, or null.
    virtual QWidget* window() const = 0;
    virtual QWidget* demoMeetingWindow() const = 0;
};

} // namespace kavri
