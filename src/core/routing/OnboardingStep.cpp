#include "core/routing/OnboardingStep.h"

namespace kavri {

int OnboardingStep::code() const {
    switch (kind) {
    case Kind::welcome:
        return 0;
    case Kind::login:
        return 10;
    case Kind::community:
        return 30;
    case Kind::featureWalkthrough:
        return OnboardingStepCode::firstWalkthroughPage + toRaw(step);
    }
    return 0;
}

std::optional<OnboardingStep> OnboardingStep::fromCode(qint64 code) {
    if (code == 0)
        return welcome();
    if (code == 10)
        return login();
    if (code == 30)
        return community();
    if (code >= 20 && code <= 29) {
        const auto page = fromRaw<OnboardingFeatureWalkthroughStep>(static_cast<int>(code - 20));
        return featureWalkthrough(page.value_or(OnboardingFeatureWalkthroughStep::accounts));
    }
    return std::nullopt;
}

} // namespace kavri
