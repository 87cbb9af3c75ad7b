#pragma once

#include "core/Analytics.h"
#include "core/routing/OnboardingStep.h"
#include "platform/Reactive.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace kavri {

class OnboardingWindowRouting;
class UrlOpening;

// The tab title of a walkthrough page, as the user reads it.
QString onboardingTabTitle(OnboardingFeatureWalkthroughStep step);

// The onboarding window's current step, shared by every view of the window. It follows the
// stored "onboardingCurrentStep" code, so any part of the application moves onboarding on by
// writing a code, and after every assignment it stores the step's code and has the router fit
// the window to it.
class OnboardingViewModel final : public QObject {
    Q_OBJECT
public:
    using AnalyticsLogger = std::function<void(const QString& name, const AnalyticsProperties& properties)>;

    OnboardingViewModel(std::shared_ptr<OnboardingWindowRouting> router,
                        std::shared_ptr<UrlOpening> urlOpener, QUrl troubleshootingPage,
                        AnalyticsLogger log = &logAnalyticsEvent, QObject* parent = nullptr);

    const OnboardingStep& currentStep() const { return currentStep_; }
    // Every assignment, also of the step already current, stores the code and asks the router.
    void setCurrentStep(const OnboardingStep& step);

    // Moves on; entering a walkthrough page logs "onboardingNextClicked" with its tab title.
    void goTo(const OnboardingStep& step);

    // The help action of the walkthrough's "?" button.
    std::function<void()> troubleshootAction();

Q_SIGNALS:
    // After every assignment of the current step.
    void currentStepAssigned();

private:
    void handleStepChange();

    OnboardingStep currentStep_;
    std::function<void()> troubleshootAction_;
    std::shared_ptr<OnboardingWindowRouting> router_;
    std::shared_ptr<UrlOpening> urlOpener_;
    QUrl troubleshootingPage_;
    AnalyticsLogger log_;
    // The stored code as last written or reported: a report of the same code is the echo of our
    // own write (the store reports every write), not a move from outside.
    qint64 lastStoredCode_ = 0;
    CancellableSet cancellables_;
};

} // namespace kavri
