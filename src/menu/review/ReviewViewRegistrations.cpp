#include "menu/review/ReviewViewRegistrations.h"

#include "focus/GoalsAggregating.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "menu/shell/MenuServices.h"
#include "platform/BuildConfig.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "review/ReflectionReminding.h"
#include "review/ReviewCards.h"
#include "review/SummaryView.h"
#include "review/SummaryViewModel.h"

namespace kavri {

void registerReviewViews(Container& container) {
    const auto views = menuNeighbourViewSlots(container);
    Container* c = &container;
    views->summary = [c](SummaryVariation variation) -> QWidget* {
        return new SummaryView(variation,
                               {c->resolve<SummaryViewModel>(variation), c->resolve<ReflectionReminding>(),
                                resolveIfRegistered<GoalsAggregating>(*c), c->resolve<Clock>(),
                                QString::fromUtf8(build::supportEmail)});
    };
    views->reflectionJustSent = []() -> QWidget* { return new ReflectionJustSentView; };
}

} // namespace kavri
