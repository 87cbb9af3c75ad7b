#pragma once

#include "menu/shell/MenuNeighbourViews.h"

namespace kavri {

// What the menu shows in the places of views that other parts of the application will bring:
// a short line of text, or nothing where an empty place reads better.
class PlaceholderMenuViews final : public MenuNeighbourViews {
public:
    QWidget* makeEmbeddedLogin() override;
    QWidget* makeCalendarSetup() override;
    QWidget* makeGoalList() override;
    QWidget* makeFocusPanel() override;
    QWidget* makeSummary(SummaryVariation variation) override;
    QWidget* makeFocusCard(const FocusActionViewType& viewType) override;
    QWidget* makeFeatureSetup(Feature feature) override;
    QWidget* makeFocusBelatedTour() override;
    QWidget* makeReflectionJustSent() override;
    QWidget* makeJoinDemoMeetingToolTip(std::function<void()> skip) override;
};

} // namespace kavri
