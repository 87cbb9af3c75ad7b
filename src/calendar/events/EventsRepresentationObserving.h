#pragma once

#include "calendar/events/EventInfoExtracting.h"
#include "core/contracts/SummaryVariation.h"
#include "platform/Reactive.h"

#include <vector>

namespace kavri {

// Whether the popover shows a summary in place of the day, and which one.
struct ShowSummaryView {
    bool show = false;
    SummaryVariation variation = SummaryVariation::daily;
    bool operator==(const ShowSummaryView&) const = default;
};

// The day as the popover shows it. Only the observer sends on these; readers take the current
// value and follow the changes.
class EventsRepresentationObserving {
public:
    virtual ~EventsRepresentationObserving() = default;
    // Timed events first, then all-day events, each group in list order.
    virtual const CurrentValueSubject<std::vector<AnyEventPtr>>& todayEventsSubject() const = 0;
    virtual const CurrentValueSubject<std::vector<AnyEventPtr>>& tomorrowEventsSubject() const = 0;
    virtual const CurrentValueSubject<ShowSummaryView>& summaryViewShowSubject() const = 0;
};

} // namespace kavri
