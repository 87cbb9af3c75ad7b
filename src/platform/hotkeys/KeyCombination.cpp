/*
 * Converts a hot key between its stored pair of integers, the text shown to the user and the
 * portal's trigger notation. Both text forms translate the key code through KeyCodes and handle
 * the modifiers apart from it. A key without a name gives an empty string from displayText() and
 * no value from portalTrigger().
 */
#include "platform/hotkeys/KeyCombination.h"

#include "platform/Json.h"
#include "platform/hotkeys/KeyCodes.h"

#include <QHash>
#include <QJsonObject>
#include <QKeySequence>
#include <QStringList>

namespace kavri {

QJsonValue toJson(const KeyCombination& value) {
    QJsonObject o;
    json::write(o, "carbonKeyCode", value.carbonKeyCode);
    json::write(o, "carbonModifiers", value.carbonModifiers);
    return o;
}

// A value that is not an object is refused before either read, so out stays as it was.
bool fromJson(const QJsonValue& json, KeyCombination& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "carbonKeyCode", out.carbonKeyCode) &&
           json::read(o, "carbonModifiers", out.carbonModifiers);
}

QString displayText(const KeyCombination& combination) {
    // A label asked for at every opening of the menu, for one of a few combinations.
    static QHash<QPair<int, int>, QString> made;
    const QPair<int, int> asked(combination.carbonKeyCode, combination.carbonModifiers);
    if (const auto it = made.constFind(asked); it != made.cend())
        return *it;
    QString text;
    if (const auto key = KeyCodes::qtKeyFor(combination.carbonKeyCode)) {
        const Qt::KeyboardModifiers modifiers = KeyCodes::qtModifiersFor(combination.carbonModifiers);
        // Meta is masked out so that Qt does not spell it as well: Meta and Alt with B give
        // "Alt+B" here and "Super+Alt+B" below.
        const QString rest = QKeySequence(QKeyCombination(modifiers & ~Qt::MetaModifier, *key))
                                 .toString(QKeySequence::NativeText);
        // Qt calls the logo key "Meta"; Linux desktops and their settings call it Super.
        text = modifiers & Qt::MetaModifier ? QStringLiteral("Super+") + rest : rest;
    }
    // A code without a Qt key is kept as an empty text, so it is not translated again.
    made.insert(asked, text);
    return text;
}

std::optional<QString> portalTrigger(const KeyCombination& combination) {
    const auto key = KeyCodes::keysymNameFor(combination.carbonKeyCode);
    if (!key)
        return std::nullopt;
    QStringList parts;
    const std::pair<int, const char*> modifiers[] = {{CarbonModifiers::control, "CTRL"},
                                                     {CarbonModifiers::option, "ALT"},
                                                     {CarbonModifiers::shift, "SHIFT"},
                                                     {CarbonModifiers::command, "LOGO"}};
    // Bits outside these four flags are ignored. 6144 is 4096 + 2048, so with the key name "j" the
    // result is "CTRL+ALT+j".
    for (const auto& [flag, name] : modifiers)
        if (combination.carbonModifiers & flag)
            parts << QLatin1String(name);
    parts << *key;
    return parts.join(QLatin1Char('+'));
}

} // namespace kavri
