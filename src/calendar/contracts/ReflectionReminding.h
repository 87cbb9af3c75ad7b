#pragma once

#include "calendar/events/EventInfoExtracting.h"
#include "platform/Reactive.h"

#include <vector>

namespace kavri {

// The end-of-day reflection prompt. The questions have answers of a reminder that never
// fires, so that doubles which only record the two commands stay short.
class ReflectionReminding {
public:
    virtual ~ReflectionReminding() = default;
    // Whether the user is reflecting now; the popover shows the summary card while it is true.
    virtual bool reflecting() const { return false; }
    virtual void setReflecting(bool reflecting) = 0;
    // The current value at once, then every change.
    virtual Publisher<bool> reflectingPublisher() const { return just(reflecting()); }
    // Whether the popover shows the summary card: while reflecting, and once the working day is
    // over until the user reflected or closed the card today.
    virtual bool shouldShowSummary() const { return false; }
    virtual bool reflectedToday() const { return false; }
    virtual bool closedToday() const { return false; }
    // (Re)schedules the prompt for the end of today's working day or of today's last timed
    // event, whichever is later.
    virtual void scheduleReminder(const std::vector<AnyEventPtr>& todayEvents) = 0;
};

} // namespace kavri
