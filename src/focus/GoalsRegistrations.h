#pragma once

#include <functional>

namespace kavri {

class Container;

// The goals client (per resolution), the goals repository (GoalsAggregating, shared) and the
// goal-setting reminder (GoalSettingReminding, shared). `showMenu` opens the menu popover at the
// user's request (it takes the keyboard); the toast dispatcher is resolved when a toast is shown.
void registerGoals(Container& container, std::function<void(Container&)> showMenu);

} // namespace kavri
