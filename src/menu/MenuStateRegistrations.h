#pragma once

#include "platform/Container.h"

namespace kavri {

// The menu's state:
//   MenuStateObserver (MenuStateObservable), ActionViewStateObserver (ActionViewStateObservable,
//   ReflectionJustSentHandling), ActionWrapperViewModel: shared;
//   DayViewModel, EventDetailViewModel: per resolution.
// Needs the calendar, account, focus-suggestion, goals and set-up value registrations; uses
// FocusSessionRegistering when registered (no session runs without it).
void registerMenuState(Container& container);

} // namespace kavri
