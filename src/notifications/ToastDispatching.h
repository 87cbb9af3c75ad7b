#pragma once

namespace kavri {

// The toast window of the notifications.
class ToastDispatching {
public:
    virtual ~ToastDispatching() = default;
    // Whether a toast is on screen now.
    virtual bool shown() const = 0;
};

} // namespace kavri
