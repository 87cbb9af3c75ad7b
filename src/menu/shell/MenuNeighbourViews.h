#pragma once

#include "calendar/contracts/FocusActionViewType.h"
#include "core/contracts/FeatureSetupObserving.h"
#include "core/contracts/SummaryVariation.h"

#include <functional>

class QWidget;

namespace kavri {

// The views of neighbouring parts of the application that the menu places but does not draw
// itself: each call builds a new widget (the caller owns it).
class MenuNeighbourViews {
public:
    virtual ~MenuNeighbourViews() = default;
    // The signed-out menu.
    virtual QWidget* makeEmbeddedLogin() = 0;
    // Shown instead of the day while no calendar is set up.
    virtual QWidget* makeCalendarSetup() = 0;
    virtual QWidget* makeGoalList() = 0;
    // The focus set-up panel laid over the menu.
    virtual QWidget* makeFocusPanel() = 0;
    virtual QWidget* makeSummary(SummaryVariation variation) = 0;
    // The action card's other cards.
    virtual QWidget* makeFocusCard(const FocusActionViewType& viewType) = 0;
    virtual QWidget* makeFeatureSetup(Feature feature) = 0;
    virtual QWidget* makeFocusBelatedTour() = 0;
    virtual QWidget* makeReflectionJustSent() = 0;
    // The demo meeting's explanation; `skip` ends it.
    virtual QWidget* makeJoinDemoMeetingToolTip(std::function<void()> skip) = 0;
};

} // namespace kavri
