#pragma once

#include "platform/Reactive.h"

#include <variant>

namespace kavri {

// The daily refresh: one signal just after each local midnight, once the network can be
// reached.
class TimerScheduling {
public:
    virtual ~TimerScheduling() = default;
    virtual Publisher<std::monostate> dailyRefresh() const = 0;
};

} // namespace kavri
