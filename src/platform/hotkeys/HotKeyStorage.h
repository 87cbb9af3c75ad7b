#pragma once

#include "platform/hotkeys/KeyCombination.h"

#include <QString>

#include <optional>

namespace kavri::HotKeyStorage {

// Prefix of the preference that holds a name's combination.
inline const QString preferencePrefix = QStringLiteral("KeyboardShortcuts_");

// What is stored under the name; nothing for a missing or unreadable value.
std::optional<KeyCombination> stored(const QString& text);
// Stores the combination, or removes the preference for nullopt.
void store(const QString& text, const std::optional<KeyCombination>& combination);
// Stores the default when nothing is stored under the name yet; true when it did.
bool storeDefault(const QString& text, const std::optional<KeyCombination>& defaultCombination);

} // namespace kavri::HotKeyStorage
