/*
 * Chooses, at each call, between a view that another part of the application has set and the
 * built-in placeholder. A slot set or replaced later therefore affects the next widget built, not
 * those already shown.
 */
#include "menu/shell/MenuNeighbourViewSlots.h"

#include "platform/Container.h"

namespace kavri {

// Only an empty slot falls back: a slot that is set but returns null passes that null on to the
// caller, and the other methods do the same.
QWidget* MenuNeighbourViewSlots::makeEmbeddedLogin() {
    return embeddedLogin ? embeddedLogin() : placeholders_.makeEmbeddedLogin();
}

QWidget* MenuNeighbourViewSlots::makeCalendarSetup() {
    return calendarSetup ? calendarSetup() : placeholders_.makeCalendarSetup();
}

QWidget* MenuNeighbourViewSlots::makeGoalList() {
    return goalList ? goalList() : placeholders_.makeGoalList();
}

QWidget* MenuNeighbourViewSlots::makeFocusPanel() {
    return focusPanel ? focusPanel() : placeholders_.makeFocusPanel();
}

QWidget* MenuNeighbourViewSlots::makeSummary(SummaryVariation variation) {
    return summary ? summary(variation) : placeholders_.makeSummary(variation);
}

QWidget* MenuNeighbourViewSlots::makeFocusCard(const FocusActionViewType& viewType) {
    return focusCard ? focusCard(viewType) : placeholders_.makeFocusCard(viewType);
}

QWidget* MenuNeighbourViewSlots::makeFeatureSetup(Feature feature) {
    return featureSetup ? featureSetup(feature) : placeholders_.makeFeatureSetup(feature);
}

QWidget* MenuNeighbourViewSlots::makeFocusBelatedTour() {
    return focusBelatedTour ? focusBelatedTour() : placeholders_.makeFocusBelatedTour();
}

QWidget* MenuNeighbourViewSlots::makeReflectionJustSent() {
    return reflectionJustSent ? reflectionJustSent() : placeholders_.makeReflectionJustSent();
}

QWidget* MenuNeighbourViewSlots::makeJoinDemoMeetingToolTip(std::function<void()> skip) {
    // Just one branch of the conditional is evaluated, so `skip` is moved from once.
    return joinDemoMeetingToolTip ? joinDemoMeetingToolTip(std::move(skip))
                                  : placeholders_.makeJoinDemoMeetingToolTip(std::move(skip));
}

// Registrations write their slots into what this returns, so it has to be the same object that the
// menu reads.
std::shared_ptr<MenuNeighbourViewSlots> menuNeighbourViewSlots(Container& container) {
    return container.resolve<MenuNeighbourViewSlots>();
}

} // namespace kavri
