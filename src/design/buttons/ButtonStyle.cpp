/*
 * Helpers that turn a font class into a text style and padding, and a rectangle into a path that
 * button styles fill, clip to and cast shadows from.
 */
#include "design/buttons/ButtonStyle.h"

namespace kavri {

const TextStyle& labelTextStyle(ButtonStyleFont fontStyle) {
    return fontStyle == ButtonStyleFont::minor ? Typography::buttonMinor() : Typography::buttonMajor();
}

QMargins defaultPadding(ButtonStyleFont fontStyle) {
    const int vertical = fontStyle == ButtonStyleFont::minor ? 8 : 12;
    return QMargins(24, vertical, 24, vertical);
}

QPainterPath roundedRectPath(const QRectF& rect, qreal radius) {
    QPainterPath path;
    // A zero or negative radius gives square corners.
    if (radius <= 0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace kavri
