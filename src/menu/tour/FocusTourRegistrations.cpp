/*
 * Puts the focus tour's model and its session rule into the container, and fills two of the menu's
 * view slots with factories. Both registrations have process lifetime, so the views and the rule
 * work on one shared model. The factories resolve what they need when they are called, not while
 * registering.
 */
#include "menu/tour/FocusTourRegistrations.h"

#include "menu/shell/MenuNeighbourViewSlots.h"
#include "menu/shell/MenuServices.h"
#include "menu/tour/FocusBelatedTourView.h"
#include "menu/tour/FocusTourTooltipViewModel.h"
#include "menu/tour/JoinDemoMeetingToolTip.h"
#include "platform/Container.h"

namespace kavri {

void registerFocusTour(Container& container) {
    // Held for the process: the session rule follows the model from the first use on.
    container
        .add<FocusTourTooltipViewModel>(
            [](Container&) { return std::make_shared<FocusTourTooltipViewModel>(); })
        .as<FocusTourStepObservable>()
        .lifetime(Lifetime::process);
    container
        .add<FocusTourSessionRule>([](Container& c) {
            return std::make_shared<FocusTourSessionRule>(c.resolve<FocusTourStepObservable>(),
                                                          c.resolve<FocusSessionRegistering>());
        })
        .lifetime(Lifetime::process);

    const auto viewSlots = menuNeighbourViewSlots(container);
    Container* c = &container;
    // The factories keep the container's bare address, so it must outlive the slots.
    viewSlots->focusBelatedTour = [c]() -> QWidget* {
        return new FocusBelatedTourView(resolveFocusTour(*c), c->resolve<Clock>());
    };
    viewSlots->joinDemoMeetingToolTip = [c](std::function<void()> skip) -> QWidget* {
        return new JoinDemoMeetingToolTip(joinEventShortcutText(*c), std::move(skip));
    };
}

std::shared_ptr<FocusTourTooltipViewModel> resolveFocusTour(Container& container) {
    if (!container.isRegistered<FocusTourTooltipViewModel>())
        return nullptr;
    // The result is dropped on purpose: resolving is what creates the rule, which the container
    // then holds. The check comes first because the rule's factory resolves this service as its
    // second argument.
    if (container.isRegistered<FocusSessionRegistering>())
        container.resolve<FocusTourSessionRule>();
    return container.resolve<FocusTourTooltipViewModel>();
}

} // namespace kavri
