#pragma once

// The desktop's light/dark preference.

#include "platform/Reactive.h"

namespace kavri {

class DesktopAppearance {
public:
    virtual ~DesktopAppearance() = default;

    virtual bool isDark() const = 0;
    // The current value at subscription, then every change.
    virtual Publisher<bool> isDarkPublisher() const = 0;
};

} // namespace kavri
