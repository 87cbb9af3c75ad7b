#pragma once

namespace kavri {

// The desktop's do-not-disturb, switched by the focus automation. Both act only when the user
// enabled do-not-disturb for focus sessions and meetings.
class FocusDNDHandling {
public:
    virtual ~FocusDNDHandling() = default;
    virtual void turnOn() = 0;
    virtual void turnOff() = 0;
};

} // namespace kavri
