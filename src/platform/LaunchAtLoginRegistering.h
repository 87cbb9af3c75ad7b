#pragma once

namespace kavri {

// Makes the desktop session start the application at login.
class LaunchAtLoginRegistering {
public:
    virtual ~LaunchAtLoginRegistering() = default;
    virtual void registerLaunchAtLogin() = 0;
};

} // namespace kavri
