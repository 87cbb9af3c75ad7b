#pragma once

#include "platform/Reactive.h"
#include "platform/hotkeys/KeyCombination.h"

#include <memory>

namespace kavri {

enum class GrabResult {
    grabbed,
    // Another application holds the combination.
    taken,
    // No global hot keys here: not an X11 session, or the key is not on the keyboard.
    unavailable,
};

// The display server's side of global hot keys: system-wide grabs of key combinations and the
// release of a grabbed combination. Everything runs on the main thread.
class KeyGrabber {
public:
    virtual ~KeyGrabber() = default;
    virtual GrabResult grab(const KeyCombination& combination) = 0;
    virtual void ungrab(const KeyCombination& combination) = 0;
    // One value per release of a grabbed combination.
    virtual Publisher<KeyCombination> keyReleases() const = 0;
    // False where nothing can be grabbed at all (no X11 display).
    virtual bool available() const { return true; }
};

// Grabs on the X11 root window when the application runs on X11; elsewhere (Wayland, offscreen)
// a grabber whose every grab is unavailable.
std::unique_ptr<KeyGrabber> makeSystemKeyGrabber();
// A grabber whose every grab is unavailable.
std::unique_ptr<KeyGrabber> makeUnavailableKeyGrabber();

} // namespace kavri
