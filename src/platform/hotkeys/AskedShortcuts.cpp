/*
 * Remembers for each desktop which shortcut triggers were asked for and what came of it, in two
 * JSON objects in the preferences, and works out what still has to be asked. Nothing is cached:
 * the writers read a whole object, replace one desktop's entry and store it again, so other
 * desktops keep theirs. followVersion drops a desktop's entries when its version has changed, so
 * it belongs before reading asked and answers for toAsk, which works on its arguments alone.
 */
#include "platform/hotkeys/AskedShortcuts.h"

#include "platform/Preferences.h"

#include <QJsonObject>

namespace kavri::AskedShortcuts {

namespace {
// Text that does not decode, or is no JSON object, reads as an empty object, so callers treat it
// like a first start.
QJsonObject stored(const QString& key) {
    const auto json = preferences::decodeJsonText(Preferences::store().value(key).toString());
    return json ? json->toObject() : QJsonObject();
}

void store(const QString& key, const QJsonObject& all) {
    Preferences::store().setValue(key, preferences::encodeJsonText(all));
}

const QString noKeyText = QStringLiteral("noKey");
const QString keysText = QStringLiteral("keys");
const QString answersField = QStringLiteral("answers");
const QString sessionField = QStringLiteral("session");
const QString portalField = QStringLiteral("portal");

// A desktop's entry in the answers; one kept as a bare answer has no version.
QJsonObject answersRecord(const QString& desktop) {
    const QJsonValue value = stored(answersKey).value(desktop);
    return value.isString() ? QJsonObject{{answersField, value}} : value.toObject();
}

std::optional<DesktopVersion> versionIn(const QJsonObject& record) {
    // The portal field marks a known version: a record written by rememberAnswer alone has an
    // answer but no version.
    if (!record.contains(portalField))
        return std::nullopt;
    return DesktopVersion{record.value(sessionField).toString(), uint(record.value(portalField).toInteger())};
}
} // namespace

Triggers asked(const QString& desktop) {
    Triggers result;
    const QJsonObject ids = stored(preferenceKey).value(desktop).toObject();
    for (auto id = ids.begin(); id != ids.end(); ++id)
        if (id.value().isString())
            result.emplace(id.key(), id.value().toString());
    return result;
}

// Merges rather than replaces: with a→X and b→Y kept, remembering b→Z leaves a→X and b→Z.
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
    store(preferenceKey, all);
}

std::optional<DesktopVersion> keptVersion(const QString& desktop) {
    return versionIn(answersRecord(desktop));
}

// Returns true only when a changed version made it forget an answer or asked triggers. The first
// branch dereferences kept, so sameDesktopVersion must hold only when there is a kept version.
bool followVersion(const QString& desktop, const DesktopVersion& now) {
    QJsonObject record = answersRecord(desktop);
    const auto kept = versionIn(record);
    DesktopVersion version = now;
    bool forgot = false;
    if (sameDesktopVersion(kept, now)) {
        // What the desktop did not say this time stays as it was, and so does what another
        // notification server said in its place.
        if (version.session.isEmpty() || (!kept->session.isEmpty() && !now.saidBySameServer(kept->session)))
            version.session = kept->session;
        // Portal 0 means the desktop did not say: kept 4 and now 0 stores 4 again.
        if (!version.portal)
            version.portal = kept->portal;
    } else {
        QJsonObject asked = stored(preferenceKey);
        // Has to be worked out before the removals below, which destroy what it looks at.
        forgot = record.contains(answersField) || asked.contains(desktop);
        if (asked.contains(desktop)) {
            asked.remove(desktop);
            store(preferenceKey, asked);
        }
        record = {};
    }
    record.insert(sessionField, version.session);
    // qint64 holds each uint exactly, and versionIn reads it back with toInteger.
    record.insert(portalField, qint64(version.portal));
    QJsonObject all = stored(answersKey);
    if (all.value(desktop) == record)
        return forgot;
    all.insert(desktop, record);
    store(answersKey, all);
    return forgot;
}

Answers answers(const QString& desktop) {
    const QString text = answersRecord(desktop).value(answersField).toString();
    return text == keysText ? Answers::keys : text == noKeyText ? Answers::noKey : Answers::none;
}

void rememberAnswer(const QString& desktop, bool withKey) {
    const Answers before = answers(desktop);
    // A key once given is not downgraded: keys followed by an answer without one stays keys, while
    // noKey followed by one with a key becomes keys. Only followVersion clears it.
    const Answers now = withKey || before == Answers::keys ? Answers::keys : Answers::noKey;
    if (now == before)
        return;
    // Starts from the stored record so that the version fields beside the answer survive.
    QJsonObject record = answersRecord(desktop);
    record.insert(answersField, now == Answers::keys ? keysText : noKeyText);
    QJsonObject all = stored(answersKey);
    all.insert(desktop, record);
    store(answersKey, all);
}

QStringList toAsk(const Triggers& wanted, const QSet<QString>& held, const Triggers& asked, Answers answers) {
    QStringList result;
    if (answers == Answers::noKey)
        return result;
    for (const auto& [id, trigger] : wanted) {
        const auto before = asked.find(id);
        // An id never asked for is asked unless it is held already; one asked before is asked
        // again only when its trigger changed, held or not. With a→X wanted, an earlier a→X is
        // skipped and an earlier a→Y is asked.
        if (before == asked.end() ? !held.contains(id) : before->second != trigger)
            result << id;
    }
    return result;
}

} // namespace kavri::AskedShortcuts
