/*
 * Reads six characters as one 24-bit number and splits it into red, green and blue, with gray for
 * a wrong length.
 */
#include "calendar/events/HexColor.h"

namespace kavri {

QColor calendarColorFromHex(const QString& text) {
    QString hex = text.trimmed().toUpper();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    if (hex.size() != 6)
        return QColor(Qt::gray);
    // A hexadecimal reader: an optional "0X" prefix, then digits up to the first non-digit.
    qsizetype i = hex.startsWith(QLatin1String("0X")) ? 2 : 0;
    quint32 value = 0;
    for (; i < hex.size(); ++i) {
        const QChar c = hex[i];
        const int digit = (c >= u'0' && c <= u'9')   ? c.unicode() - u'0'
                          : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                     : -1;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<quint32>(digit);
    }
    // Digits cut short fill the low end: "12G456" stops at "G" with 0x12, giving red 0, green 0,
    // blue 18.
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace kavri
