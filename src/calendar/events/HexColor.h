#pragma once

#include <QColor>
#include <QString>

namespace kavri {

// A calendar's colour from its "#RRGGBB" text: white space trimmed, case ignored, one
// leading "#" removed; hexadecimal digits are read up to the first other character. Any
// length but six gives gray.
QColor calendarColorFromHex(const QString& text);

} // namespace kavri
