/*
 * Connects the hot-key service to one stream of key-up names and switches the optional shortcuts
 * on and off. Each registered handler sends its own name into the shared subject. The switches
 * also store the onboarding preference and log the change.
 */
#include "core/KeyboardShortcutObserver.h"

#include "core/PreferenceKeys.h"

namespace kavri {

KeyboardShortcutObserver::KeyboardShortcutObserver(std::shared_ptr<HotKeyServicing> service,
                                                   std::shared_ptr<ShortcutNames> names,
                                                   AnalyticsLogging logEvent)
    : service_(std::move(service))
    , names_(std::move(names))
    , logEvent_(std::move(logEvent))
    , keyUpStream_(std::make_shared<PassthroughSubject<HotKeyName>>()) {}

void KeyboardShortcutObserver::startObserving() {
    // Only these two are enabled here, yet handlers are registered for all four names.
    service_->enable({names_->joinEventShortcut(), names_->openMenuShortcut()});
    sendKeyUps(names_->openMenuShortcut());
    sendKeyUps(names_->joinEventShortcut());
    sendKeyUps(names_->createMeetingShortcut());
    sendKeyUps(names_->launchFocusMode());
}

void KeyboardShortcutObserver::enableAllShortcuts() {
    // The names are replaced first, because the calls below ask names_ again and must register
    // handlers under the names now in force.
    names_->replaceConditionalNames(true);
    sendKeyUps(names_->createMeetingShortcut());
    sendKeyUps(names_->launchFocusMode());
    Preferences::set(PreferenceKeys::onboardingAllShortcutsEnabled, true);
    logEvent_("onboardingEnableAllShortcuts", {{"newValue", "true"}});
}

void KeyboardShortcutObserver::disableAllShortcuts() {
    names_->replaceConditionalNames(false);
    // These names too are read after the replacement above.
    service_->reset({names_->createMeetingShortcut(), names_->launchFocusMode()});
    Preferences::set(PreferenceKeys::onboardingAllShortcutsEnabled, false);
    logEvent_("onboardingEnableAllShortcuts", {{"newValue", "false"}});
}

void KeyboardShortcutObserver::sendKeyUps(const HotKeyName& name) {
    std::weak_ptr<PassthroughSubject<HotKeyName>> weakStream = keyUpStream_;
    // The handler copies the name, since the reference may not outlive this call, and locks the
    // stream so that it lives until send() returns.
    service_->onKeyUp(name, [weakStream, name] {
        if (auto stream = weakStream.lock())
            stream->send(name);
    });
}

} // namespace kavri
