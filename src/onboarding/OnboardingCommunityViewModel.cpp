/*
 * Carries out the community step's actions through three injected services: the window router, the
 * menu, which is looked up only when needed, and the URL opener. A missing service drops its own
 * part of an action and leaves the rest to run.
 */
#include "onboarding/OnboardingCommunityViewModel.h"

#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/StatusBarControlling.h"

namespace kavri {

OnboardingCommunityViewModel::OnboardingCommunityViewModel(
    std::shared_ptr<OnboardingWindowRouting> onboardingRouter,
    std::function<std::shared_ptr<StatusBarControlling>()> statusBar, std::shared_ptr<UrlOpening> urlOpener,
    QUrl communityInvitePage)
    : onboardingRouter_(std::move(onboardingRouter))
    , statusBar_(std::move(statusBar))
    , urlOpener_(std::move(urlOpener))
    , communityInvitePage_(std::move(communityInvitePage)) {
    Preferences::set(PreferenceKeys::showStatsTooltip, true);
}

void OnboardingCommunityViewModel::joinSlackCommunityClicked() const {
    // A missing opener or an unusable page skips only the browser: the event is still logged and
    // the window still closes.
    if (urlOpener_ && communityInvitePage_.isValid() && !communityInvitePage_.isEmpty())
        urlOpener_->openInDefaultBrowser(communityInvitePage_);
    logAnalyticsEvent(QStringLiteral("joinSlackCommunityClicked"),
                      {{QStringLiteral("page"), QStringLiteral("onboardingStep")}});
    closeOnboardingWindow();
}

void OnboardingCommunityViewModel::closeOnboardingWindow() const {
    if (onboardingRouter_)
        onboardingRouter_->closeOnboardingWindow();
}

void OnboardingCommunityViewModel::showMenu() const {
    // Both the function and the pointer it returns may be empty.
    if (const auto statusBar = statusBar_ ? statusBar_() : nullptr)
        statusBar->showMenuForUser();
}

} // namespace kavri
