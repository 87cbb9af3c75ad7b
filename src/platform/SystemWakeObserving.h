#pragma once

#include "platform/Reactive.h"

namespace kavri {

struct SystemWoke {
    bool operator==(const SystemWoke&) const = default;
};

// One element each time the machine wakes from sleep.
class SystemWakeObserving {
public:
    virtual ~SystemWakeObserving() = default;
    virtual Publisher<SystemWoke> didWake() const = 0;
};

} // namespace kavri
