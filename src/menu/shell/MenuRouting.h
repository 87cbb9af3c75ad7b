#pragma once

#include "core/routing/SettingsElement.h"
#include "platform/Reactive.h"

class QWidget;

namespace kavri {

// What the menu asks of the application shell around it: closing itself as an outside click
// would, its window, and the windows it opens.
class MenuRouting {
public:
    virtual ~MenuRouting() = default;
    // Hides the menu's pop-up (its hide handlers run) and ends the user's reflecting.
    virtual void closeMenu() = 0;
    // The pop-up window, or null.
    virtual QWidget* menuWindow() const = 0;
    virtual void openSettingsWindow() = 0;
    // A page sent here makes the settings window show it.
    virtual const PassthroughSubject<SettingsElement>& settingsPipeline() const = 0;
    virtual void openDemoMeetingWindow() = 0;
};

} // namespace kavri
