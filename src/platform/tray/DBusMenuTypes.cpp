/*
 * Writes and reads the menu structures in their D-Bus form. Reading must mirror writing field by
 * field, as the wire format carries no names for them. A layout nests through variants, so both of
 * its operators recurse once per level until an entry has no children.
 */
#include "platform/tray/DBusMenuTypes.h"

#include <QDBusMetaType>
#include <QDBusVariant>

namespace kavri {

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout) {
    argument.beginStructure();
    argument << layout.id << layout.properties;
    // D-Bus signatures can't be recursive, so children travel as variants. Naming the element type
    // keeps the signature at av even when the array is empty.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayout& child : layout.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout) {
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    // The target may already hold children; without this the ones read would be appended to them.
    layout.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        layout.children << qdbus_cast<DBusMenuLayout>(child.variant());
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

void registerDBusMenuTypes() {
    // The item is registered along with its list because an array's signature is built from its
    // element's.
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<DBusMenuItemList>();
    qDBusRegisterMetaType<DBusMenuLayout>();
}

} // namespace kavri
