#pragma once

#include "platform/Reactive.h"

namespace kavri {

// The machine woke from sleep.
struct SystemWake {};

class SystemWakeMonitoring {
public:
    virtual ~SystemWakeMonitoring() = default;
    // One value per wake, on the main thread. Never fires where the system cannot tell.
    virtual Publisher<SystemWake> wakePublisher() const = 0;
};

} // namespace kavri
