#pragma once

#include "calendar/events/EventInfoExtracting.h"
#include "platform/Reactive.h"

namespace kavri {

// The source of the daily focus suggestion.
class FocusSuggestionRegistering {
public:
    virtual ~FocusSuggestionRegistering() = default;
    // The first upcoming event, or null; the suggestion is recomputed from it.
    virtual const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const = 0;
};

} // namespace kavri
