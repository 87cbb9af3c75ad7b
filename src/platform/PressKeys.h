#pragma once

class QKeyEvent;

namespace kavri {

// Which keys press the control holding the focus, as a click presses it: Return, the keypad's
// Enter and Space always; the rest as the control wants.
struct PressKeys {
    // Held with Ctrl, Alt, Shift or Meta, they count too. The keypad's own mark never counts as
    // a modifier.
    bool withModifiers = true;
    // The Select key of some keyboards and remote controls counts too.
    bool select = false;
};

// Whether `key` (a press, or the shortcut check ahead of it) presses a control that takes `keys`.
// A key held down repeats: the caller decides whether the repeats press again.
bool pressesControl(const QKeyEvent& key, PressKeys keys = {});

} // namespace kavri
