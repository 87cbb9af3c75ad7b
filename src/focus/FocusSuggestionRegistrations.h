#pragma once

namespace kavri {

class Container;

// FocusSuggestionRepository (also as FocusSuggestionRegistering), shared; the two suggestion
// cards' models, per resolution.
void registerFocusSuggestions(Container& container);

} // namespace kavri
