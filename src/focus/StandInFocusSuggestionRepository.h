#pragma once

#include "focus/FocusSuggestionRegistering.h"

namespace kavri {

// Holds the focus suggestion the real repository starts with (the stored not-before time and
// schedule, nothing due) until the focus suggestions are computed.
class StandInFocusSuggestionRepository final : public FocusSuggestionRegistering {
public:
    StandInFocusSuggestionRepository();

    const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const override { return nextEventPipeline_; }
    const CurrentValueSubject<FocusSuggestion>& focusSuggestionSubject() const override {
        return focusSuggestionSubject_;
    }

    // The suggestion before any computation.
    static FocusSuggestion seed();

private:
    CurrentValueSubject<AnyEventPtr> nextEventPipeline_{nullptr};
    CurrentValueSubject<FocusSuggestion> focusSuggestionSubject_;
};

} // namespace kavri
