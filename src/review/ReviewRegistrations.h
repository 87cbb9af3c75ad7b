#pragma once

#include "platform/Container.h"

#include <functional>

namespace kavri {

// The daily review: SummaryServicing, MoodTrackingServicing (per resolution),
// DailySummaryOperating (shared), ReflectionReminding (process; the events observer arms it),
// SummaryViewModel by SummaryVariation (shared). Needs the networking, calendar and
// notifications registrations. `showMenu` opens the menu popover at the user's request (it takes
// the keyboard).
void registerReview(Container& container, std::function<void()> showMenu);

} // namespace kavri
