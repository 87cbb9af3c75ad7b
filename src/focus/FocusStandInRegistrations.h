#pragma once

namespace kavri {

class Container;

// Until the focus suggestions are built: StandInFocusSuggestionRepository
// (FocusSuggestionRegistering), shared.
void registerFocusStandIns(Container& container);

} // namespace kavri
