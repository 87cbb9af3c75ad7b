#pragma once

#include "settings/FeatureSetupObserving.h"

namespace kavri {

// Holds the set-up values read at launch until the set-up cards follow their inputs.
class StandInFeatureSetupObserver final : public FeatureSetupObserving {
public:
    explicit StandInFeatureSetupObserver(const FeatureSetupValues& initial)
        : featureSetupPipeline_(initial) {}

    const CurrentValueSubject<FeatureSetupValues>& featureSetupPipeline() const override {
        return featureSetupPipeline_;
    }

private:
    CurrentValueSubject<FeatureSetupValues> featureSetupPipeline_;
};

} // namespace kavri
