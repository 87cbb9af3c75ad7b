#pragma once

#include <functional>

namespace kavri {

class Container;

// The focus engine: FocusService (as FocusServicing, anew each time), FocusDurationObserver
// (shared), the desktop's do-not-disturb switch and its one owner, DoNotDisturbHolders (process),
// FocusDNDHelper (as FocusDNDHandling, anew each time), FocusSessionRepository (as
// FocusSessionRegistering, shared) and FocusActionViewModel (as FocusStatusBarTitling and
// FocusBreakSkipping, shared). `showMenu` opens the menu popover; the sound, events and
// notification layers are used when they are registered.
void registerFocus(Container& container, std::function<void(Container&)> showMenu);

} // namespace kavri
