#pragma once

#include "account/FocusSessionRegistering.h"

#include <memory>

namespace kavri {

// What the running card reads of the focus tour.
class FocusTourStepObservable {
public:
    virtual ~FocusTourStepObservable() = default;
    // True while the tour shows its third step (the running session, just started by the tour).
    virtual const CurrentValueSubject<bool>& showThirdStep() const = 0;
};

// Ends the tour's demonstration session when the tour leaves its third step, whatever made it
// leave. A session the user was running before that step keeps running.
class FocusTourSessionRule final {
public:
    FocusTourSessionRule(std::shared_ptr<FocusTourStepObservable> tour,
                         std::shared_ptr<FocusSessionRegistering> focusRepository);

private:
    std::shared_ptr<FocusSessionRegistering> repository_;
    bool stepShown_ = false;
    bool sessionBelongsToTour_ = false;
    CancellableSet cancellables_;
};

} // namespace kavri
