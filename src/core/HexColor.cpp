#include "core/HexColor.h"

#include <QTextBoundaryFinder>

namespace kavri {

namespace {

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

int hexDigitValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Reads like a hexadecimal scanner: an optional 0X prefix, then the leading hexadecimal
// digits; the value starts at 0 and is what was read when a non-digit comes.
quint64 scanHex(const QString& upper) {
    qsizetype i = 0;
    if (upper.size() >= 3 && upper[0] == u'0' && upper[1] == u'X' && hexDigitValue(upper[2]) >= 0)
        i = 2;
    quint64 value = 0;
    for (; i < upper.size(); ++i) {
        const int digit = hexDigitValue(upper[i]);
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<quint64>(digit);
    }
    return value;
}

} // namespace

QColor fallbackGray() {
    return QColor(0x8E, 0x8E, 0x93);
}

QColor colorFromHex(const QString& text) {
    QString hex = text.trimmed().toUpper();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    if (graphemeCount(hex) != 6)
        return fallbackGray();
    const quint64 value = scanHex(hex);
    return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                           static_cast<int>(value & 0xFF));
}

} // namespace kavri
