#pragma once

#include <QString>

#include <optional>

namespace kavri {

class LaunchAtLoginRegistering {
public:
    virtual ~LaunchAtLoginRegistering() = default;
    // Makes the application start when the user logs in, unless the user turned that off.
    // Returns what went wrong, or nothing.
    virtual std::optional<QString> registerLaunchAtLogin() = 0;
};

} // namespace kavri
