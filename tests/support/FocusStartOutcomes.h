#pragma once

#include "account/FocusSessionRegistering.h"

#include <functional>

namespace kavri::test {

// A start's outcome callback that runs `started` only when the session started.
inline std::function<void(FocusStartOutcome)> whenStarted(std::function<void()> started) {
    return [started = std::move(started)](FocusStartOutcome outcome) {
        if (outcome == FocusStartOutcome::started && started)
            started();
    };
}

} // namespace kavri::test
