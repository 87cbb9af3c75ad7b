#include "platform/hotkeys/HotKeyStorage.h"

#include "platform/Preferences.h"

#include <QHash>

namespace kavri::HotKeyStorage {

std::optional<KeyCombination> stored(const QString& text) {
    const QVariant value = Preferences::store().value(preferencePrefix + text);
    if (!value.isValid())
        return std::nullopt;
    // The menu asks for the join key's label at every opening: the stored text is decoded again
    // only when it changed.
    static QHash<QString, std::pair<QVariant, std::optional<KeyCombination>>> decoded;
    auto& [decodedValue, combination] = decoded[text];
    if (decodedValue != value) {
        decodedValue = value;
        combination = preferences::decodeElement<KeyCombination>(value);
    }
    return combination;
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
