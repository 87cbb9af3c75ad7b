#include "platform/hotkeys/HotKeyStorage.h"

#include "platform/Preferences.h"

namespace kavri::HotKeyStorage {

std::optional<KeyCombination> stored(const QString& text) {
    const QVariant value = Preferences::store().value(preferencePrefix + text);
    if (!value.isValid())
        return std::nullopt;
    return preferences::decodeElement<KeyCombination>(value);
}

void store(const QString& text, const std::optional<KeyCombination>& combination) {
    if (combination)
        Preferences::store().setValue(preferencePrefix + text, preferences::encodeElement(*combination));
    else
        Preferences::store().remove(preferencePrefix + text);
}

bool storeDefault(const QString& text, const std::optional<KeyCombination>& defaultCombination) {
    if (!defaultCombination || stored(text))
        return false;
    store(text, defaultCombination);
    return true;
}

} // namespace kavri::HotKeyStorage
