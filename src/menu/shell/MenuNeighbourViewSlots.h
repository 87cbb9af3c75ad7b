#pragma once

#include "menu/shell/MenuNeighbourViews.h"
#include "menu/shell/PlaceholderMenuViews.h"

#include <functional>
#include <memory>

namespace kavri {

class Container;

// The neighbours' views as each neighbour registers its own: a part of the application sets
// the slot of the view it draws, and a slot nobody set shows the placeholder.
class MenuNeighbourViewSlots final : public MenuNeighbourViews {
public:
    std::function<QWidget*()> embeddedLogin;
    std::function<QWidget*()> calendarSetup;
    std::function<QWidget*()> goalList;
    std::function<QWidget*()> focusPanel;
    std::function<QWidget*(SummaryVariation)> summary;
    std::function<QWidget*(const FocusActionViewType&)> focusCard;
    std::function<QWidget*(Feature)> featureSetup;
    std::function<QWidget*()> focusBelatedTour;
    std::function<QWidget*()> reflectionJustSent;
    std::function<QWidget*(std::function<void()> skip)> joinDemoMeetingToolTip;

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

private:
    PlaceholderMenuViews placeholders_;
};

// The one set of slots of the container (registered with the menu's views).
std::shared_ptr<MenuNeighbourViewSlots> menuNeighbourViewSlots(Container& container);

} // namespace kavri
