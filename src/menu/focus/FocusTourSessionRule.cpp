/*
 * Watches the tour's third-step flag and, when it drops back to false, ends the focus session that
 * runs then, provided none was running when the step began.
 */
#include "menu/focus/FocusTourSessionRule.h"

namespace kavri {

FocusTourSessionRule::FocusTourSessionRule(std::shared_ptr<FocusTourStepObservable> tour,
                                           std::shared_ptr<FocusSessionRegistering> focusRepository)
    : repository_(std::move(focusRepository)) {
    // The rule lives with its owner; the sink captures `this` and ends with cancellables_.
    tour->showThirdStep()
        .publisher()
        .removeDuplicates()
        .sink([this](bool shown) {
            if (shown) {
                stepShown_ = true;
                sessionBelongsToTour_ = !repository_->currentFocusSessionSubject().value().has_value();
                return;
            }
            // A false that arrives before any true ends nothing, since stepShown_ is still unset;
            // a session already running at the step's start leaves sessionBelongsToTour_ false.
            const bool endIt = stepShown_ && sessionBelongsToTour_ &&
                               repository_->currentFocusSessionSubject().value().has_value();
            stepShown_ = false;
            sessionBelongsToTour_ = false;
            if (endIt)
                repository_->endFocusSession(
                    true, [] {}, [] {});
        })
        .store(cancellables_);
}

} // namespace kavri
