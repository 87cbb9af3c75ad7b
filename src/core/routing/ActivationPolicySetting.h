#pragma once

namespace kavri {

enum class ActivationPolicy { regular, accessory };

class ActivationPolicySetting {
public:
    virtual ~ActivationPolicySetting() = default;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
};

} // namespace kavri
