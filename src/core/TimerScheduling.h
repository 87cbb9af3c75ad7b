#pragma once

#include "platform/Reactive.h"

#include <variant>

namespace kavri {

// The daily refresh: one signal just after each local midnight, once the network can be
// reached; and the change of day itself, sent at each local midnight whatever the network.
class TimerScheduling {
public:
    virtual ~TimerScheduling() = default;
    virtual Publisher<std::monostate> dailyRefresh() const = 0;
    virtual Publisher<std::monostate> dayStarted() const = 0;
};

} // namespace kavri
