#pragma once

#include "menu/focus/FocusPanelLinks.h"

#include <memory>

class QString;
class QWidget;

namespace kavri {

class Container;
class FocusActionWrapperView;
class IntegrationStatusReading;

// The set-up panel's model (shared) and the celebration's model (one per resolution).
void registerFocusPanels(Container& container);

// Opens the set-up panel with `goal` in its goal field, as a goal row's focus button does
// (the function to hand to registerGoalViews).
void showFocusPanel(Container& container, const QString& goal);

// The focus card slot of the popover's action card, its cards' models resolved from the
// container whenever a card is built. `integrations` may be null until the integration
// settings model exists.
FocusActionWrapperView* makeFocusActionWrapperView(Container& container,
                                                   std::shared_ptr<IntegrationStatusReading> integrations,
                                                   SettingsPageOpener openSettings,
                                                   QWidget* parent = nullptr);

} // namespace kavri
