#pragma once

#include <functional>

namespace kavri {

// The owner of the running focus session.
class FocusSessionRegistering {
public:
    virtual ~FocusSessionRegistering() = default;
    // Without a running session calls onSuccess at once; otherwise after the back-end answered.
    virtual void endFocusSession(bool completed, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) = 0;
};

} // namespace kavri
