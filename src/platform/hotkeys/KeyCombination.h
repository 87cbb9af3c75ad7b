#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kavri {

// Modifier flags of the stored form (the older hot-key encoding the stored values use).
namespace CarbonModifiers {
inline constexpr int command = 256;
inline constexpr int shift = 512;
inline constexpr int option = 2048;
inline constexpr int control = 4096;
inline constexpr int all = command | shift | option | control;
} // namespace CarbonModifiers

// A global hot key as it is stored: a virtual key code of the stored form and its modifiers.
struct KeyCombination {
    int carbonKeyCode = 0;
    int carbonModifiers = 0;

    bool operator==(const KeyCombination&) const = default;
};

// {"carbonKeyCode", "carbonModifiers"}, both integers.
QJsonValue toJson(const KeyCombination& value);
bool fromJson(const QJsonValue& json, KeyCombination& out);

// What the user sees for a combination, modifiers first, by the names Linux desktops use
// ("Super+Alt+B"); empty for a key we cannot name.
QString displayText(const KeyCombination& combination);

// The combination in the desktop portal's key notation, modifiers first ("CTRL+ALT+j"); nothing
// for a key we cannot name.
std::optional<QString> portalTrigger(const KeyCombination& combination);

// A name of a global hot key: its text, and the combination stored for it when nothing is stored
// yet. Names are identified by their text.
struct HotKeyName {
    QString text;
    std::optional<KeyCombination> defaultCombination;

    bool operator==(const HotKeyName& other) const { return text == other.text; }
};

} // namespace kavri
