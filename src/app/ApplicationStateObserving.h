#pragma once

namespace kavri {

// Follows sign-in and version state for the whole run; started once at launch.
class ApplicationStateObserving {
public:
    virtual ~ApplicationStateObserving() = default;
    virtual void observe() = 0;
};

} // namespace kavri
