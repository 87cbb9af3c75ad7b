#pragma once

namespace kavri {

class Container;

// Until the focus suggestions and the goals are built: StandInFocusSuggestionRepository
// (FocusSuggestionRegistering) and StandInGoalsRepository (GoalsAggregating), both shared.
void registerFocusStandIns(Container& container);

} // namespace kavri
