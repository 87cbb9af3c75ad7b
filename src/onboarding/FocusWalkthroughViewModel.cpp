/*
 * Mirrors the Slack flag of the current user profile into a property and passes connect and
 * disconnect requests on. The requests do not touch the flag themselves: it moves only when the
 * profile publisher delivers a profile with another value.
 */
#include "onboarding/FocusWalkthroughViewModel.h"

#include "account/SlackConnection.h"
#include "core/Analytics.h"

#include <QPointer>

namespace kavri {

namespace {
const AnalyticsProperties onboardingPage{{QStringLiteral("page"), QStringLiteral("onboardingStep")}};
}

FocusWalkthroughViewModel::FocusWalkthroughViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies)) {
    QPointer<FocusWalkthroughViewModel> weak(this);
    d_.userService->currentUserProfilePublisher()
        .sink([weak](const std::optional<UserProfile>& profile) {
            // A missing profile keeps the last known value, and an equal one is dropped, so the
            // signal means a real change.
            if (!weak || !profile || profile->slackIntegration == weak->slackIntegrated_)
                return;
            weak->slackIntegrated_ = profile->slackIntegration;
            Q_EMIT weak->slackIntegratedChanged();
        })
        .store(cancellables_);
}

void FocusWalkthroughViewModel::connectSlack() {
    // Without kavri:: the name would find this member and not the free function.
    kavri::connectSlack(d_.tokenStorage.get(), d_.urlOpener.get(), onboardingPage);
}

void FocusWalkthroughViewModel::disconnectSlack() {
    kavri::disconnectSlack(*d_.slackService, onboardingPage).store(cancellables_);
}

} // namespace kavri
