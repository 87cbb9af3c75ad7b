/*
 * Turns icons and tool tips into values that travel over D-Bus. registerSniTypes hands the stream
 * operators to Qt, which then writes and reads the values through them; a tool tip streams its
 * pixmaps through the SniPixmap pair. sniPixmaps draws those pixmaps from a QIcon.
 */
#include "platform/tray/SniTypes.h"

#include <QDBusMetaType>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

#include <set>

namespace kavri {

QDBusArgument& operator<<(QDBusArgument& argument, const SniPixmap& pixmap) {
    argument.beginStructure();
    // The order is the wire format; the reader must take the fields in the same order.
    argument << pixmap.width << pixmap.height << pixmap.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.data;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

void registerSniTypes() {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmapList>();
    qDBusRegisterMetaType<SniToolTip>();
}

SniPixmapList sniPixmaps(const QIcon& icon) {
    SniPixmapList result;
    if (icon.isNull())
        return result;
    std::set<std::pair<int, int>> seen;
    for (const int size : {16, 22, 32, 48, 32, 44, 64, 96}) {
        const QImage image =
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon may return less than the size asked for: an icon holding only a 22-pixel image
        // gives 22x22 for 32 too, so duplicates are told by the real size.
        if (image.isNull() || !seen.insert({image.width(), image.height()}).second)
            continue;
        SniPixmap pixmap{image.width(), image.height(), {}};
        // Four bytes a pixel, so 16x16 takes 1024.
        pixmap.data.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uchar*>(pixmap.data.data());
        for (int y = 0; y < image.height(); ++y) {
            // A QRgb of 0x80FF0000 goes out as the bytes 80 FF 00 00 on any machine.
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, out += 4)
                qToBigEndian<quint32>(line[x], out);
        }
        result.append(pixmap);
    }
    return result;
}

} // namespace kavri
