#pragma once

namespace kavri {

// Opens the window that blocks a build the back-end no longer accepts.
class ForceUpdateWindowRouting {
public:
    virtual ~ForceUpdateWindowRouting() = default;
    // Replaces the open forced-update window, if any, with a new one.
    virtual void openForceUpdateWindow() = 0;
};

} // namespace kavri
