#pragma once

#include "calendar/events/EventInfoExtracting.h"
#include "core/StoredRecords.h"

#include <QString>

#include <optional>

namespace kavri {

// What the menu may offer without being asked: a focus session for a lone event (only after
// `focusSuggestionRemainingTime`, seconds since 1970), the daily suggestion and the belated
// focus tour.
struct FocusSuggestion {
    double focusSuggestionRemainingTime = 0;
    bool showDailyFocus = false;
    bool showBelatedFocusTour = false;
    AnyEventPtr nextEvent;
    std::optional<QString> focusCalendarColor;
    std::optional<DailyFocusSuggestion> dailyFocusSuggestion;
};

} // namespace kavri
