#pragma once

#include "focus/FocusSuggestionRegistering.h"
#include "focus/GoalsAggregating.h"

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

// No goals until the goals are fetched and stored.
class StandInGoalsRepository final : public GoalsAggregating {
public:
    const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const override { return goals_; }

private:
    CurrentValueSubject<std::vector<GoalResponse>> goals_{{}};
};

} // namespace kavri
