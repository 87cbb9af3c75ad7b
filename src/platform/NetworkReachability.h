#pragma once

#include "platform/Reactive.h"

#include <QObject>

namespace kavri {

enum class ReachabilityStatus { undetermined, notReachable, reachable };

// Whether the internet can be reached now, and every change of that (including a move from
// one reachable network to another, which reports `reachable` again).
class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual ReachabilityStatus currentStatus() const = 0;
    bool isReachable() const { return currentStatus() == ReachabilityStatus::reachable; }
    // Each change of status or of the interface in use, delivered on the main thread.
    virtual Publisher<ReachabilityStatus> statusUpdates() const = 0;
};

// Over QNetworkInformation's default backend. Without a backend the network counts as
// reachable, so nothing that waits for it waits forever.
class SystemNetworkReachability final : public QObject, public NetworkReachability {
public:
    SystemNetworkReachability();
    ReachabilityStatus currentStatus() const override;
    Publisher<ReachabilityStatus> statusUpdates() const override { return updates_.publisher(); }

private:
    bool hasBackend_ = false;
    PassthroughSubject<ReachabilityStatus> updates_;
};

} // namespace kavri
