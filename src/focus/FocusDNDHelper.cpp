#include "focus/FocusDNDHelper.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

FocusDNDHelper::FocusDNDHelper(std::shared_ptr<DoNotDisturbSwitching> desktop)
    : desktop_(std::move(desktop))
    , shortcutState_(Preferences::get(PreferenceKeys::macDNDAutomationState)) {}

void FocusDNDHelper::start() {
    const std::weak_ptr<FocusDNDHelper> weak = weak_from_this();
    shortcutStatePublisher()
        .sink([weak](const DNDShortcutState& state) {
            if (const auto self = weak.lock())
                self->shortcutState_ = state;
        })
        .store(cancellables_);
    checkShortcutInstalled();
}

Publisher<DNDShortcutState> FocusDNDHelper::shortcutStatePublisher() {
    if (!publisher_)
        publisher_ = Preferences::publisher(PreferenceKeys::macDNDAutomationState).removeDuplicates();
    return *publisher_;
}

void FocusDNDHelper::checkShortcutInstalled() {
    const std::weak_ptr<FocusDNDHelper> weak = weak_from_this();
    desktop_->detect([weak](bool found) {
        // The flags are read when the answer comes, so a change meanwhile is kept.
        const auto self = weak.lock();
        DNDShortcutState state =
            self ? self->shortcutState_ : Preferences::get(PreferenceKeys::macDNDAutomationState);
        state.installed = found;
        Preferences::set(PreferenceKeys::macDNDAutomationState, state);
    });
}

void FocusDNDHelper::installShortcut() {
    // Nothing to install on this platform: looking again picks up a desktop switched meanwhile.
    if (shortcutState_.installed)
        return;
    checkShortcutInstalled();
}

void FocusDNDHelper::setEnabled(bool enabled, DNDFeatureType feature) {
    DNDShortcutState state = shortcutState_;
    if (feature == DNDFeatureType::focus)
        state.focusEnabled = enabled;
    else if (feature == DNDFeatureType::meeting)
        state.meetingEnabled = enabled;
    Preferences::set(PreferenceKeys::macDNDAutomationState, state);
}

void FocusDNDHelper::turnOn() {
    checkShortcutInstalled();
    // Both flags, whichever feature asks.
    if (shortcutState_.focusEnabled && shortcutState_.meetingEnabled && shortcutState_.installed)
        desktop_->setSilenced(true);
}

void FocusDNDHelper::turnOff() {
    checkShortcutInstalled();
    desktop_->setSilenced(false);
}

} // namespace kavri
