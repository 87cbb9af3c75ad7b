/*
 * Sets the summary and reflection-sent slots, so that the menu builds these views instead of their
 * placeholders. The closures resolve models and services when a view is built, not here, so those
 * may be registered later than this call.
 */
#include "menu/review/ReviewViewRegistrations.h"

#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/Analytics.h"
#include "focus/GoalsAggregating.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/GoalViewModel.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "menu/shell/MenuServices.h"
#include "platform/BuildConfig.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "review/ReviewCards.h"
#include "review/SummaryView.h"
#include "review/SummaryViewModel.h"

namespace kavri {

void registerReviewViews(Container& container) {
    const auto views = menuNeighbourViewSlots(container);
    // The closures keep this pointer, so the container must outlive the slots and the views that
    // build goal rows.
    Container* c = &container;
    // The goals panel's row, without its focus button.
    const auto makeGoalRow = [c](const GoalResponse& goal) -> QWidget* {
        // Without the goal models there is no row: the caller gets null and must allow for it.
        if (!c->isRegistered<GoalViewModel>())
            return nullptr;
        return new GoalView({c->resolve<GoalViewModel>(goal), c->resolve<Clock>(),
                             [](const QString& name, const AnalyticsProperties& properties) {
                                 logAnalyticsEvent(name, properties);
                             }},
                            false);
    };
    views->summary = [c, makeGoalRow](SummaryVariation variation) -> QWidget* {
        // The goals and the day-fetch outcomes are optional; the model, the reminding and the
        // clock are resolved outright and have to be registered.
        return new SummaryView(variation,
                               {c->resolve<SummaryViewModel>(variation), c->resolve<ReflectionReminding>(),
                                resolveIfRegistered<GoalsAggregating>(*c), c->resolve<Clock>(),
                                QString::fromUtf8(build::supportEmail), makeGoalRow,
                                resolveIfRegistered<DayFetchOutcomes>(*c)});
    };
    views->reflectionJustSent = []() -> QWidget* { return new ReflectionJustSentView; };
}

} // namespace kavri
