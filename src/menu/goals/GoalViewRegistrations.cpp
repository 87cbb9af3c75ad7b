/*
 * Tells the container how to build the goal view models and, where the menu's slots exist, how to
 * make the goal list. Dependencies are resolved inside the factories, when a model is built, not
 * during registration. The plain container pointers kept by the callbacks require the container to
 * outlive whatever holds them.
 */
#include "menu/goals/GoalViewRegistrations.h"

#include "menu/goals/GoalListView.h"
#include "menu/goals/GoalListViewModel.h"
#include "menu/goals/GoalViewModel.h"
#include "menu/goals/NewGoalViewModel.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "platform/Container.h"

namespace kavri {

void registerGoalViews(Container& container,
                       std::function<void(Container&, const QString& goal)> showFocusPanel) {
    container
        .add<NewGoalViewModel>([](Container& c) {
            return std::make_shared<NewGoalViewModel>(c.resolve<GoalsAggregating>(), c.resolve<Clock>());
        })
        .lifetime(Lifetime::shared);
    container
        .add<GoalListViewModel>([](Container& c) {
            return std::make_shared<GoalListViewModel>(c.resolve<GoalsAggregating>(),
                                                       c.resolve<DateConverting>(), c.resolve<Clock>());
        })
        .lifetime(Lifetime::shared);
    container
        .add<CompletedGoalViewModel>([](Container& c) {
            return std::make_shared<CompletedGoalViewModel>(c.resolve<GoalsAggregating>());
        })
        .lifetime(Lifetime::shared);
    container
        .addWithArgument<GoalViewModel, GoalResponse>(
            [showFocusPanel](Container& c, const GoalResponse& goal) {
                Container* owner = &c;
                return std::make_shared<GoalViewModel>(
                    GoalViewModel::Dependencies{c.resolve<GoalsAggregating>(), c.resolve<Clock>(),
                                                [owner, showFocusPanel](const QString& text) {
                                                    // The model receives a wrapper that is itself never
                                                    // empty, so its own check always passes and an empty
                                                    // showFocusPanel has to be caught here.
                                                    if (showFocusPanel)
                                                        showFocusPanel(*owner, text);
                                                }},
                    goal);
            },
            [](const GoalResponse& goal) { return goal.id; })
        .lifetime(Lifetime::perResolution);
    // The popover's goals panel, where the menu's views are registered.
    if (container.isRegistered<MenuNeighbourViewSlots>()) {
        Container* owner = &container;
        // Stores a function rather than a widget, so the list is built when the slot is called,
        // and each call makes a new one.
        menuNeighbourViewSlots(container)->goalList = [owner] { return makeGoalListView(*owner); };
    }
}

} // namespace kavri
