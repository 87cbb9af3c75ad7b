#pragma once

// Values of the com.canonical.dbusmenu protocol as they travel over D-Bus.

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QVariantMap>

namespace kavri {

// One entry's properties (signature (ia{sv})).
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemList = QList<DBusMenuItem>;

// An entry with its children (signature (ia{sv}av), each child a variant holding the same).
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout);

// Registers the types with Qt's D-Bus layer; call before exporting or reading them.
void registerDBusMenuTypes();

} // namespace kavri

Q_DECLARE_METATYPE(kavri::DBusMenuItem)
Q_DECLARE_METATYPE(kavri::DBusMenuLayout)
