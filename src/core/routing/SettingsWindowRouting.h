#pragma once

#include "core/routing/SettingsElement.h"
#include "platform/Reactive.h"

class QWidget;

namespace kavri {

// Opens the settings window. To show a page: open the window, then send the page on the
// pipeline; a page sent while no window is open reaches nobody.
class SettingsWindowRouting {
public:
    virtual ~SettingsWindowRouting() = default;
    // Opens the window, or brings the open one to the front unchanged.
    virtual void openSettingsWindow() = 0;
    // The open window, or null.
    virtual QWidget* window() const = 0;
    // Delivers synchronously to the open window's model; keeps nothing. Every router (and
    // every double) has its own.
    const PassthroughSubject<SettingsElement>& settingsPipeline() const { return settingsPipeline_; }

private:
    PassthroughSubject<SettingsElement> settingsPipeline_;
};

// Opens the window on `element`.
inline void openSettingsPage(SettingsWindowRouting& router, SettingsElement element) {
    router.openSettingsWindow();
    router.settingsPipeline().send(element);
}

} // namespace kavri
