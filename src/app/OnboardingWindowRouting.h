#pragma once

namespace kavri {

class OnboardingWindowRouting {
public:
    virtual ~OnboardingWindowRouting() = default;
    virtual void showOnboardingIfNeeded() = 0;
};

} // namespace kavri
