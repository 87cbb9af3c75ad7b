#pragma once

#include "platform/Reactive.h"
#include "platform/hotkeys/KeyCombination.h"

namespace kavri {

// The global hot keys as one stream of names: one element per key-up of a registered
// combination, on the main thread.
class ShortcutObservable {
public:
    virtual ~ShortcutObservable() = default;
    // Registers the always-present hot keys and starts sending key-ups; once, at launch.
    virtual void startObserving() = 0;
    // The onboarding switch for hot keys, on and off.
    virtual void enableAllShortcuts() = 0;
    virtual void disableAllShortcuts() = 0;
    virtual Publisher<HotKeyName> keyUpStream() const = 0;
};

} // namespace kavri
