#pragma once

#include "app/RouterWindow.h"
#include "core/routing/OnboardingWindowRouting.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kavri {

class Clock;

// The onboarding window, sized by the current step, and the demo-meeting window. Both are
// released when they close and created anew on the next open.
class OnboardingRouter final : public QObject, public OnboardingWindowRouting {
    Q_OBJECT
public:
    using RootViewFactory = std::function<QWidget*()>;
    using DemoMeetingViewFactory = std::function<QWidget*(OnboardingWindowRouting& router)>;

    OnboardingRouter(RootViewFactory makeStepContainerView, DemoMeetingViewFactory makeDemoMeetingView,
                     std::shared_ptr<Clock> clock, QObject* parent = nullptr);

    void showOnboardingIfNeeded() override;
    void showOnboarding(std::optional<OnboardingStep> step) override;
    void openDemoMeetingWindow() override;
    QWidget* window() const override { return window_.get(); }
    QWidget* demoMeetingWindow() const override { return demoMeetingWindow_.get(); }
    void closeOnboardingWindow() override;

    struct StepLayout {
        QSize contentSize;
        bool bringsToFront;
    };
    static StepLayout layoutFor(const std::optional<OnboardingStep>& step);

private:
    // By itself at a step change; else at the user's asking (the demo meeting's join).
    void orderWindowsFront(bool byItself);

    RootViewFactory makeStepContainerView_;
    DemoMeetingViewFactory makeDemoMeetingView_;
    std::shared_ptr<Clock> clock_;
    RouterWindowPtr window_;
    RouterWindowPtr demoMeetingWindow_;
};

} // namespace kavri
