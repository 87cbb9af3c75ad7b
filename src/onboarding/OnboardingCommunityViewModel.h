#pragma once

#include <QUrl>

#include <functional>
#include <memory>

namespace kavri {

class OnboardingWindowRouting;
class StatusBarControlling;
class UrlOpening;

// The community step's actions. Creating it switches on the menu footer's one-time stats
// tool-tip.
class OnboardingCommunityViewModel final {
public:
    OnboardingCommunityViewModel(std::shared_ptr<OnboardingWindowRouting> onboardingRouter,
                                 std::function<std::shared_ptr<StatusBarControlling>()> statusBar,
                                 std::shared_ptr<UrlOpening> urlOpener, QUrl communityInvitePage);

    // Opens the invitation page, logs the join and closes the onboarding window.
    void joinSlackCommunityClicked() const;
    // Closes the onboarding window.
    void closeOnboardingWindow() const;
    // At the user's click: the menu takes the keyboard.
    void showMenu() const;

private:
    std::shared_ptr<OnboardingWindowRouting> onboardingRouter_;
    std::function<std::shared_ptr<StatusBarControlling>()> statusBar_;
    std::shared_ptr<UrlOpening> urlOpener_;
    QUrl communityInvitePage_;
};

} // namespace kavri
