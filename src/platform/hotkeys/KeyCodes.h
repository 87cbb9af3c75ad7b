#pragma once

// Translation between the stored virtual key codes and what the desktop knows: X key symbols
// for grabbing, Qt keys for display and for recording a new combination.

#include <QString>
#include <Qt>

#include <optional>

namespace kavri::KeyCodes {

std::optional<unsigned int> keysymFor(int carbonKeyCode);
// The X key symbol's name ("j", "Return", "bracketleft").
std::optional<QString> keysymNameFor(int carbonKeyCode);
std::optional<Qt::Key> qtKeyFor(int carbonKeyCode);
std::optional<int> carbonKeyCodeFor(Qt::Key key);

Qt::KeyboardModifiers qtModifiersFor(int carbonModifiers);
int carbonModifiersFor(Qt::KeyboardModifiers modifiers);

} // namespace kavri::KeyCodes
