#include "platform/hotkeys/AskedShortcuts.h"

#include "platform/Preferences.h"

#include <QJsonObject>

namespace kavri::AskedShortcuts {

namespace {
QJsonObject stored(const QString& key) {
    const auto json = preferences::decodeJsonText(Preferences::store().value(key).toString());
    return json ? json->toObject() : QJsonObject();
}

const QString noKeyText = QStringLiteral("noKey");
const QString keysText = QStringLiteral("keys");
} // namespace

Triggers asked(const QString& desktop) {
    Triggers result;
    const QJsonObject ids = stored(preferenceKey).value(desktop).toObject();
    for (auto id = ids.begin(); id != ids.end(); ++id)
        if (id.value().isString())
            result.emplace(id.key(), id.value().toString());
    return result;
}

void remember(const QString& desktop, const Triggers& triggers) {
    QJsonObject all = stored(preferenceKey);
    QJsonObject ids = all.value(desktop).toObject();
    const QJsonObject before = ids;
    for (const auto& [id, trigger] : triggers)
        ids.insert(id, trigger);
    // Most starts ask nothing new: the file is not written for them.
    if (ids == before && all.contains(desktop))
        return;
    all.insert(desktop, ids);
    Preferences::store().setValue(preferenceKey, preferences::encodeJsonText(all));
}

Answers answers(const QString& desktop) {
    const QString text = stored(answersKey).value(desktop).toString();
    return text == keysText ? Answers::keys : text == noKeyText ? Answers::noKey : Answers::none;
}

void rememberAnswer(const QString& desktop, bool withKey) {
    const Answers before = answers(desktop);
    const Answers now = withKey || before == Answers::keys ? Answers::keys : Answers::noKey;
    if (now == before)
        return;
    QJsonObject all = stored(answersKey);
    all.insert(desktop, now == Answers::keys ? keysText : noKeyText);
    Preferences::store().setValue(answersKey, preferences::encodeJsonText(all));
}

QStringList toAsk(const Triggers& wanted, const QSet<QString>& held, const Triggers& asked, Answers answers) {
    QStringList result;
    if (answers == Answers::noKey)
        return result;
    for (const auto& [id, trigger] : wanted) {
        const auto before = asked.find(id);
        if (before == asked.end() ? !held.contains(id) : before->second != trigger)
            result << id;
    }
    return result;
}

} // namespace kavri::AskedShortcuts
