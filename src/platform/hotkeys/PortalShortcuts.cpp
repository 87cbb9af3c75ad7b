/*
 * Turns Qt values into what the portal's shortcut interface speaks on D-Bus and back. The stream
 * operators marshal one shortcut and serve lists of them once registerTypes has run; requestPath
 * and sessionPath work out an object's path from the connection's unique name and a token; the
 * readers at the end take loosely typed reply values and give an empty result for a type they do
 * not accept.
 */
#include "platform/hotkeys/PortalShortcuts.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QRandomGenerator>

namespace kavri::portal {

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order operator<< writes them; the two must change together, since D-Bus
// structures carry no field names.
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerTypes() {
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<Shortcuts>();
}

namespace {
// ":1.42" becomes "1_42".
QString senderElement(const QString& uniqueName) {
    QString element = uniqueName;
    if (element.startsWith(QLatin1Char(':')))
        element.remove(0, 1);
    return element.replace(QLatin1Char('.'), QLatin1Char('_'));
}
} // namespace

QString requestPath(const QString& uniqueName, const QString& token) {
    return path + QStringLiteral("/request/") + senderElement(uniqueName) + QLatin1Char('/') + token;
}

QString sessionPath(const QString& uniqueName, const QString& token) {
    return path + QStringLiteral("/session/") + senderElement(uniqueName) + QLatin1Char('/') + token;
}

// Letters, digits and underscores are all an object path element may hold, so the prefix and a
// decimal number fit unescaped.
QString newToken() {
    return QStringLiteral("kavri_") + QString::number(QRandomGenerator::global()->generate());
}

QDBusMessage versionQuery() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << globalShortcuts << QStringLiteral("version");
    return get;
}

QString objectPathText(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.userType() == QMetaType::QString)
        return value.toString();
    return {};
}

Shortcuts shortcutsFrom(const QVariant& value) {
    if (value.userType() == qMetaTypeId<Shortcuts>())
        return value.value<Shortcuts>();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return {};
    const auto argument = value.value<QDBusArgument>();
    // The signature is checked before the cast, because demarshalling an argument of another shape
    // would not give meaningful shortcuts.
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return {};
    return qdbus_cast<Shortcuts>(argument);
}

} // namespace kavri::portal
