/*
 * Decides from an event's key code and modifiers whether it presses a control.
 */
#include "platform/PressKeys.h"

#include <QKeyEvent>

namespace kavri {

bool pressesControl(const QKeyEvent& key, PressKeys keys) {
    const int code = key.key();
    const bool pressKey = code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Space ||
                          (keys.select && code == Qt::Key_Select);
    // The mask clears only the keypad mark, so Ctrl with keypad Enter still counts as modified.
    return pressKey && (keys.withModifiers || (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
}

} // namespace kavri
