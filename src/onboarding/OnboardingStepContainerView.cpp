/*
 * Shows the screen that belongs to the view model's current step and swaps it each time the model
 * announces a step. One screen is in the layout at a time and each is built afresh, so whatever
 * must survive a step change has to live in the models or the preferences.
 */
#include "onboarding/OnboardingStepContainerView.h"

#include "core/UrlOpening.h"
#include "core/WebAddresses.h"
#include "onboarding/LoginView.h"
#include "onboarding/LoginViewModel.h"
#include "onboarding/OnboardingCommunityView.h"
#include "onboarding/OnboardingCommunityViewModel.h"
#include "onboarding/OnboardingFeatureSkeletonView.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/WelcomeView.h"
#include "platform/Container.h"

#include <QVBoxLayout>

namespace kavri {

OnboardingStepContainerView::OnboardingStepContainerView(Container& container, QWidget* parent)
    : QWidget(parent)
    , container_(container)
    , viewModel_(container.resolve<OnboardingViewModel>()) {
    setObjectName(QStringLiteral("onboardingStepContainerView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With this view as the receiver, Qt drops the connection when the view is destroyed, so the
    // shared model may outlive it.
    connect(viewModel_.get(), &OnboardingViewModel::currentStepAssigned, this,
            &OnboardingStepContainerView::render);
    // The signal tells only of later assignments, so the first screen is drawn by hand.
    render();
}

OnboardingStepContainerView::~OnboardingStepContainerView() = default;

void OnboardingStepContainerView::render() {
    // The old screen may be in the middle of the click that moved onboarding on: it goes once
    // that is over. Hiding it first is its disappearance.
    if (content_) {
        layout()->removeWidget(content_);
        // The community screen overrides hideEvent(), so hiding does real work there and cannot be
        // left out.
        content_->hide();
        content_->deleteLater();
    }
    content_ = makeContent();
    layout()->addWidget(content_);
    // A widget added to a parent that is already visible does not appear at once, which matters
    // for each swap after the window has opened.
    content_->show();
}

QWidget* OnboardingStepContainerView::makeContent() {
    const OnboardingStep& step = viewModel_->currentStep();
    switch (step.kind) {
    case OnboardingStep::Kind::welcome:
        return new WelcomeView(container_.resolve<UrlOpening>(), introVideoURL());
    case OnboardingStep::Kind::login: {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(82, 0, 82, 0);
        // The login form sits in a plain page only to get its side margins; the other screens go
        // into the layout as they are.
        layout->addWidget(
            new LoginView(container_.resolve<LoginViewModel>(), container_.resolve<UrlOpening>()));
        return page;
    }
    case OnboardingStep::Kind::featureWalkthrough:
        // The frame gets the same model this view listens to, so a step chosen in a tab comes back
        // here as a new render.
        return new OnboardingFeatureSkeletonView(container_, viewModel_);
    case OnboardingStep::Kind::community:
        return new OnboardingCommunityView(container_.resolve<OnboardingCommunityViewModel>());
    }
    // Keeps content_ from being null when no case matches.
    return new QWidget;
}

} // namespace kavri
