#pragma once

#include "platform/NetworkReachability.h"

namespace kavri::test {

// Reachability that tests switch by hand; every switch is reported like a real change.
class FakeNetworkReachability final : public NetworkReachability {
public:
    explicit FakeNetworkReachability(ReachabilityStatus status = ReachabilityStatus::reachable)
        : status_(status) {}

    ReachabilityStatus currentStatus() const override { return status_; }
    Publisher<ReachabilityStatus> statusUpdates() const override { return updates_.publisher(); }

    void report(ReachabilityStatus status) {
        status_ = status;
        updates_.send(status);
    }
    std::size_t listeners() const { return updates_.subscriberCount(); }

private:
    ReachabilityStatus status_;
    PassthroughSubject<ReachabilityStatus> updates_;
};

} // namespace kavri::test
