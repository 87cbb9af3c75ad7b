#include "platform/hotkeys/HotKeyStorage.h"

#include "platform/Preferences.h"

#include <QHash>

namespace kavri::HotKeyStorage {

namespace {
// A cleared name: JSON's null, which every reader of a combination takes for no key.
const QString clearedText = QStringLiteral("null");

bool cleared(const QString& text) {
    const QVariant value = Preferences::store().value(preferencePrefix + text);
    return value.typeId() == QMetaType::QString && value.toString() == clearedText;
}
} // namespace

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

void store(const HotKeyName& name, const std::optional<KeyCombination>& combination) {
    const QString key = preferencePrefix + name.text;
    if (combination)
        Preferences::store().setValue(key, preferences::encodeElement(*combination));
    else if (name.defaultCombination)
        Preferences::store().setValue(key, clearedText);
    else
        Preferences::store().remove(key);
}

bool storeDefault(const QString& text, const std::optional<KeyCombination>& defaultCombination) {
    if (!defaultCombination || stored(text) || cleared(text))
        return false;
    store({text, defaultCombination}, defaultCombination);
    return true;
}

} // namespace kavri::HotKeyStorage
