#pragma once

#include "core/contracts/FeatureSetupObserving.h"

#include <functional>
#include <memory>

namespace kavri {

class FocusDNDHandling;
class UserProfileManagement;

// Gathers what decides whether a set-up card is due (three preferences, the chat-workspace flag
// of the profile, the do-not-disturb state and the newest build) and sends the whole record
// again whenever one of them changes.
class FeatureSetupObserver final : public FeatureSetupObserving,
                                   public std::enable_shared_from_this<FeatureSetupObserver> {
public:
    // `initial` is what the pipeline holds before the sources report (the launch values).
    FeatureSetupObserver(std::function<std::shared_ptr<FocusDNDHandling>()> dndHelper,
                         std::shared_ptr<UserProfileManagement> userService,
                         const FeatureSetupValues& initial);
    // Follows the sources; their current values arrive during the call.
    void start();

    const CurrentValueSubject<FeatureSetupValues>& featureSetupPipeline() const override {
        return featureSetupPipeline_;
    }

private:
    template <class T> void follow(Publisher<T> source, T FeatureSetupValues::*field);
    void sendValues();

    std::function<std::shared_ptr<FocusDNDHandling>()> resolveDNDHelper_;
    std::shared_ptr<FocusDNDHandling> dndHelper_;
    std::shared_ptr<UserProfileManagement> userService_;
    // The six mirrored values, sent as one record.
    FeatureSetupValues values_;
    CancellableSet cancellables_;
    CurrentValueSubject<FeatureSetupValues> featureSetupPipeline_;
};

} // namespace kavri
