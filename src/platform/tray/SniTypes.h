#pragma once

// Values of the StatusNotifierItem protocol as they travel over D-Bus.

#include <QDBusArgument>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

namespace kavri {

// One icon size: width, height and ARGB32 pixels in network byte order (signature (iiay)).
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray data;
};
using SniPixmapList = QList<SniPixmap>;

// Signature (sa(iiay)ss): icon name, icon pixmaps, title, description.
struct SniToolTip {
    QString iconName;
    SniPixmapList pixmaps;
    QString title;
    QString description;
};

QDBusArgument& operator<<(QDBusArgument& argument, const SniPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip);

// Registers the types with Qt's D-Bus layer; call before exporting or reading them.
void registerSniTypes();

// The icon at 16, 22, 32 and 48 pixels and twice those, each size once.
SniPixmapList sniPixmaps(const QIcon& icon);

} // namespace kavri

Q_DECLARE_METATYPE(kavri::SniPixmap)
Q_DECLARE_METATYPE(kavri::SniToolTip)
