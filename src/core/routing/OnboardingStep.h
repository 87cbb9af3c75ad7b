#pragma once

// The onboarding window's steps and the integer codes under which the current one is stored
// ("onboardingCurrentStep"), so that any part of the application can move onboarding on by
// writing a code.

#include "platform/RawEnum.h"

#include <optional>

namespace kavri {

enum class OnboardingFeatureWalkthroughStep { accounts, calendars, events, focus, notifications };
template <> struct RawValues<OnboardingFeatureWalkthroughStep> {
    using S = OnboardingFeatureWalkthroughStep;
    static constexpr std::array<std::pair<S, int>, 5> table{
        {{S::accounts, 0}, {S::calendars, 1}, {S::events, 2}, {S::focus, 3}, {S::notifications, 4}}};
};

struct OnboardingStep {
    enum class Kind { featureWalkthrough, welcome, login, community };

    Kind kind = Kind::welcome;
    // Only meaningful for `featureWalkthrough`.
    OnboardingFeatureWalkthroughStep step = OnboardingFeatureWalkthroughStep::accounts;

    static OnboardingStep welcome() { return {Kind::welcome}; }
    static OnboardingStep login() { return {Kind::login}; }
    static OnboardingStep community() { return {Kind::community}; }
    static OnboardingStep featureWalkthrough(OnboardingFeatureWalkthroughStep step) {
        return {Kind::featureWalkthrough, step};
    }

    // 0 welcome, 10 login, 20 + the page's raw value, 30 community.
    int code() const;
    // The step of a stored code; 25 to 29 give the accounts page, codes of no step nothing.
    static std::optional<OnboardingStep> fromCode(qint64 code);

    bool operator==(const OnboardingStep& other) const {
        return kind == other.kind && (kind != Kind::featureWalkthrough || step == other.step);
    }
};

namespace OnboardingStepCode {
// The first walkthrough page, where a successful sign-in moves onboarding.
inline constexpr int firstWalkthroughPage = 20;
} // namespace OnboardingStepCode

} // namespace kavri
