#pragma once

// What the desktop portal's global shortcuts speak on the bus: its names, the shortcut tuple
// (sa{sv}) and the object paths of requests and sessions.

#include <QDBusArgument>
#include <QDBusMessage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace kavri::portal {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString globalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
inline const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// One shortcut: its id and a dictionary ("description", "preferred_trigger" going out,
// "description", "trigger_description" coming back).
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using Shortcuts = QList<Shortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut);

// Registers the tuple with Qt D-Bus; safe to call again.
void registerTypes();

// The path the portal gives a request or session of this connection made with `token`.
QString requestPath(const QString& uniqueName, const QString& token);
QString sessionPath(const QString& uniqueName, const QString& token);
// A fresh token that is a valid object path element.
QString newToken();

// Asks the portal for its version of global shortcuts (Properties.Get); 0 or no answer: it has none.
QDBusMessage versionQuery();

// An object path sent as either a string or an object path; empty for anything else.
QString objectPathText(const QVariant& value);
// The shortcuts of a "shortcuts" result or signal argument; empty when it is not a(sa{sv}).
Shortcuts shortcutsFrom(const QVariant& value);

} // namespace kavri::portal

Q_DECLARE_METATYPE(kavri::portal::Shortcut)
