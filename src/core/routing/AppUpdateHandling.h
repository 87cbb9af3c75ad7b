#pragma once

namespace kavri {

// The software updater, wrapped.
class AppUpdateHandling {
public:
    virtual ~AppUpdateHandling() = default;
    virtual void startUpdater() = 0;
    // The update check the user sees.
    virtual void checkForUpdates() = 0;
};

} // namespace kavri
