#pragma once

#include "calendar/contracts/FocusSuggestion.h"
#include "calendar/events/EventInfoExtracting.h"
#include "platform/Reactive.h"

namespace kavri {

// The source of the focus suggestions.
class FocusSuggestionRegistering {
public:
    virtual ~FocusSuggestionRegistering() = default;
    // The first upcoming event, or null; the suggestion is recomputed from it.
    virtual const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const = 0;
    // Every recomputation is sent, equal or not; on the main thread.
    virtual const CurrentValueSubject<FocusSuggestion>& focusSuggestionSubject() const = 0;
};

} // namespace kavri
