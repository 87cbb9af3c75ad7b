/*
 * Keeps the step in memory, its stored code and the routed window in agreement. A move comes in
 * through setCurrentStep() or goTo(), or as a report from the store, and each of these ends in
 * setCurrentStep(), which assigns, stores, routes and then signals. Storing a step makes the store
 * report it back, and lastStoredCode_ keeps that report from starting another round.
 */
#include "onboarding/OnboardingViewModel.h"

#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/routing/OnboardingWindowRouting.h"

#include <QPointer>

namespace kavri {

QString onboardingTabTitle(OnboardingFeatureWalkthroughStep step) {
    using S = OnboardingFeatureWalkthroughStep;
    switch (step) {
    case S::accounts:
        return localized(QStringLiteral("onboarding_tab_title_accounts"));
    case S::calendars:
        return localized(QStringLiteral("onboarding_tab_title_calendars"));
    case S::events:
        return localized(QStringLiteral("onboarding_tab_title_events"));
    case S::focus:
        return localized(QStringLiteral("onboarding_tab_title_focus"));
    case S::notifications:
        return localized(QStringLiteral("onboarding_tab_title_notifications"));
    }
    return QString();
}

OnboardingViewModel::OnboardingViewModel(std::shared_ptr<OnboardingWindowRouting> router,
                                         std::shared_ptr<UrlOpening> urlOpener, QUrl troubleshootingPage,
                                         AnalyticsLogger log, QObject* parent)
    : QObject(parent)
    , router_(std::move(router))
    , urlOpener_(std::move(urlOpener))
    , troubleshootingPage_(std::move(troubleshootingPage))
    , log_(std::move(log)) {
    lastStoredCode_ = Preferences::get(PreferenceKeys::onboardingCurrentStep);
    // A stored code that names no step starts onboarding at welcome, while lastStoredCode_ keeps
    // the code as it was read.
    currentStep_ = OnboardingStep::fromCode(lastStoredCode_).value_or(OnboardingStep::welcome());
    bool first = true;
    QPointer<OnboardingViewModel> weak(this);
    cancellables_.insert(Preferences::publisher(PreferenceKeys::onboardingCurrentStep)
                             .sink([weak, first](const qint64& code) mutable {
                                 if (!weak)
                                     return;
                                 // The first report passes even if its code is the one just read,
                                 // so the starting step is stored and routed too; later ones must
                                 // differ from lastStoredCode_.
                                 const bool initial = std::exchange(first, false);
                                 if (!initial && code == weak->lastStoredCode_)
                                     return;
                                 weak->lastStoredCode_ = code;
                                 // An unknown code leaves the current step as it is.
                                 if (const auto step = OnboardingStep::fromCode(code))
                                     weak->setCurrentStep(*step);
                             }));
}

void OnboardingViewModel::setCurrentStep(const OnboardingStep& step) {
    currentStep_ = step;
    handleStepChange();
    Q_EMIT currentStepAssigned();
}

void OnboardingViewModel::handleStepChange() {
    // Must come before the write: a report delivered during set() would otherwise look like a move
    // from outside and enter setCurrentStep() again.
    lastStoredCode_ = currentStep_.code();
    Preferences::set(PreferenceKeys::onboardingCurrentStep, lastStoredCode_);
    if (router_)
        router_->showOnboarding(currentStep_);
}

void OnboardingViewModel::goTo(const OnboardingStep& step) {
    if (step.kind == OnboardingStep::Kind::featureWalkthrough)
        log_(QStringLiteral("onboardingNextClicked"),
             {{QStringLiteral("onboardingStep"), onboardingTabTitle(step.step)}});
    setCurrentStep(step);
}

std::function<void()> OnboardingViewModel::troubleshootAction() {
    if (!troubleshootAction_) {
        QPointer<OnboardingViewModel> weak(this);
        // Opener, page and logger are copied in, so the action can still open the page after the
        // model is gone. The step is read at the click, for logging alone.
        troubleshootAction_ = [weak, opener = urlOpener_, page = troubleshootingPage_, log = log_] {
            if (weak && weak->currentStep_.kind == OnboardingStep::Kind::featureWalkthrough)
                log(QStringLiteral("troubleshootingClicked"),
                    {{QStringLiteral("onboardingStep"), onboardingTabTitle(weak->currentStep_.step)}});
            if (opener && page.isValid() && !page.isEmpty())
                opener->openInDefaultBrowser(page);
        };
    }
    return troubleshootAction_;
}

} // namespace kavri
