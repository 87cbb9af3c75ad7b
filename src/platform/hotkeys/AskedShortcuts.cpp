#include "platform/hotkeys/AskedShortcuts.h"

#include "platform/Preferences.h"

#include <QJsonObject>

namespace kavri::AskedShortcuts {

namespace {
QJsonObject stored() {
    const auto json = preferences::decodeJsonText(Preferences::store().value(preferenceKey).toString());
    return json ? json->toObject() : QJsonObject();
}
} // namespace

Triggers asked(const QString& desktop) {
    Triggers result;
    const QJsonObject ids = stored().value(desktop).toObject();
    for (auto id = ids.begin(); id != ids.end(); ++id)
        if (id.value().isString())
            result.emplace(id.key(), id.value().toString());
    return result;
}

void remember(const QString& desktop, const Triggers& triggers) {
    QJsonObject all = stored();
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

QStringList toAsk(const Triggers& wanted, const QSet<QString>& held, const Triggers& asked) {
    QStringList result;
    for (const auto& [id, trigger] : wanted) {
        const auto before = asked.find(id);
        if (before == asked.end() ? !held.contains(id) : before->second != trigger)
            result << id;
    }
    return result;
}

} // namespace kavri::AskedShortcuts
