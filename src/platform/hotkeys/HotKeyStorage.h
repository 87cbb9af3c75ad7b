#pragma once

#include "platform/hotkeys/KeyCombination.h"

#include <QString>

#include <optional>

namespace kavri::HotKeyStorage {

// Prefix of the preference that holds a name's combination.
inline const QString preferencePrefix = QStringLiteral("KeyboardShortcuts_");

// What is stored under the name; nothing for a missing, cleared or unreadable value.
std::optional<KeyCombination> stored(const QString& text);
// Stores the combination. Clearing (nullopt) a name that has a default keeps the JSON text null
// under it, so that the default is not stored again at the next start; a name without one has
// its preference removed.
void store(const HotKeyName& name, const std::optional<KeyCombination>& combination);
// Stores the default when nothing is stored under the name yet and the user did not clear it;
// true when it did.
bool storeDefault(const QString& text, const std::optional<KeyCombination>& defaultCombination);

} // namespace kavri::HotKeyStorage
