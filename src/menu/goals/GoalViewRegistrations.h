#pragma once

#include <QString>

#include <functional>

namespace kavri {

class Container;

// The goal models: NewGoalViewModel, GoalListViewModel and CompletedGoalViewModel shared, and
// GoalViewModel per resolution with its GoalResponse (container.resolve<GoalViewModel>(goal)).
// `showFocusPanel` shows the focus set-up panel with a goal. Sets the popover's goal list slot
// when the menu's views are registered.
void registerGoalViews(Container& container,
                       std::function<void(Container&, const QString& goal)> showFocusPanel);

} // namespace kavri
