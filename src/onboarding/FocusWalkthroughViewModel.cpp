#include "onboarding/FocusWalkthroughViewModel.h"

#include "account/UserService.h"
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "core/WebAddresses.h"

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
            if (!weak || !profile || profile->slackIntegration == weak->slackIntegrated_)
                return;
            weak->slackIntegrated_ = profile->slackIntegration;
            Q_EMIT weak->slackIntegratedChanged();
        })
        .store(cancellables_);
}

void FocusWalkthroughViewModel::connectSlack() {
    const auto token = d_.tokenStorage->accessToken();
    if (!token)
        return;
    logAnalyticsEvent(QStringLiteral("connectSlack"), onboardingPage);
    // The address carries the token to the browser; the opener logs it without its query.
    const QUrl address = slackInstallURL(*token);
    if (!address.isValid())
        return;
    d_.urlOpener->openInBrowser(address, Preferences::get(PreferenceKeys::defaultBrowser));
}

void FocusWalkthroughViewModel::disconnectSlack() {
    logAnalyticsEvent(QStringLiteral("disconnectSlack"), onboardingPage);
    d_.slackService->disconnect()
        .sink([](const EmptyResponse&) { UserService::setSlackIntegration(false); },
              [](const Completion<NetworkingError>&) {})
        .store(cancellables_);
}

} // namespace kavri
