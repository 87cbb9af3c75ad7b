#pragma once

#include "calendar/events/EventInfoExtracting.h"
#include "platform/Reactive.h"

namespace kavri {

// The popover's action-card decision.
class ActionViewStateObservable {
public:
    virtual ~ActionViewStateObservable() = default;
    // The event the card considers: a meeting to join, or a solo event now or soon; null for none.
    virtual const CurrentValueSubject<AnyEventPtr>& actionEventPipeline() const = 0;
};

} // namespace kavri
