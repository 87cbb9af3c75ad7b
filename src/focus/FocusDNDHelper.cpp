#include "focus/FocusDNDHelper.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

FocusDNDHelper::FocusDNDHelper(std::shared_ptr<DoNotDisturbHolders> holders)
    : holders_(std::move(holders))
    , shortcutState_(Preferences::get(PreferenceKeys::macDNDAutomationState)) {}

void FocusDNDHelper::start() {
    const std::weak_ptr<FocusDNDHelper> weak = weak_from_this();
    shortcutStatePublisher()
        .sink([weak](const DNDShortcutState& state) {
            if (const auto self = weak.lock())
                self->shortcutState_ = state;
        })
        .store(cancellables_);
    holders_->desktop().detect(storeInstalled());
}

Publisher<DNDShortcutState> FocusDNDHelper::shortcutStatePublisher() {
    if (!publisher_)
        publisher_ = Preferences::publisher(PreferenceKeys::macDNDAutomationState).removeDuplicates();
    return *publisher_;
}

// Asked for by the do-not-disturb section and at start: looks at the desktop again.
void FocusDNDHelper::checkShortcutInstalled() {
    holders_->desktop().redetect(storeInstalled());
}

std::function<void(bool)> FocusDNDHelper::storeInstalled() {
    const std::weak_ptr<FocusDNDHelper> weak = weak_from_this();
    return [weak](bool found) {
        // The flags are read when the answer comes, so a change meanwhile is kept.
        const auto self = weak.lock();
        DNDShortcutState state =
            self ? self->shortcutState_ : Preferences::get(PreferenceKeys::macDNDAutomationState);
        state.installed = found;
        store(state);
    };
}

// Writing the preferences file costs a disk sync: only a change is written.
void FocusDNDHelper::store(const DNDShortcutState& state) {
    if (Preferences::get(PreferenceKeys::macDNDAutomationState) != state)
        Preferences::set(PreferenceKeys::macDNDAutomationState, state);
}

void FocusDNDHelper::installShortcut() {
    // Nothing to install on this platform: the user asks to look again, which picks up a
    // desktop switched meanwhile.
    if (shortcutState_.installed)
        return;
    holders_->desktop().redetect(storeInstalled());
}

void FocusDNDHelper::setEnabled(bool enabled, DNDFeatureType feature) {
    DNDShortcutState state = shortcutState_;
    if (feature == DNDFeatureType::focus)
        state.focusEnabled = enabled;
    else if (feature == DNDFeatureType::meeting)
        state.meetingEnabled = enabled;
    store(state);
}

void FocusDNDHelper::turnOn(DNDFeatureType feature) {
    holders_->desktop().detect(storeInstalled());
    // Both flags, whichever feature asks. Whether a switch exists is the desktop's answer to the
    // detection just made, not the stored one of an earlier check.
    if (shortcutState_.focusEnabled && shortcutState_.meetingEnabled)
        holders_->hold(feature);
}

void FocusDNDHelper::turnOff(DNDFeatureType feature) {
    holders_->release(feature);
}

void FocusDNDHelper::keepUntilDecided(DNDFeatureType feature) {
    holders_->desktop().detect(storeInstalled());
    if (shortcutState_.focusEnabled && shortcutState_.meetingEnabled)
        holders_->wait(feature);
}

} // namespace kavri
