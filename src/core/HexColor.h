#pragma once

#include <QColor>
#include <QString>

namespace kavri {

// The colour written as "#RRGGBB" (the number sign optional, surrounding white space ignored).
// Text that is not six characters long gives fallbackGray(); six characters that are not all
// hexadecimal digits give the colour of the leading digits (black when there are none).
// Calendars and the design system read colours through this one function.
QColor colorFromHex(const QString& text);
QColor fallbackGray();

} // namespace kavri
