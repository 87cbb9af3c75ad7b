#pragma once

#include "platform/Reactive.h"

#include <functional>

namespace kavri {

// Watches for the user pressing a mouse button or a key in another application, without taking
// those events from it.
class GlobalInputMonitoring {
public:
    virtual ~GlobalInputMonitoring() = default;
    // Calls `handler` on the main thread for each left or right mouse-button press and each key
    // press outside this application's windows, until the handle is cancelled. Where the
    // system cannot tell, the handler never runs.
    virtual AnyCancellable addGlobalMonitor(std::function<void()> handler) = 0;
};

} // namespace kavri
