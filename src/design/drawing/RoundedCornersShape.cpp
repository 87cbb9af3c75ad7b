/*
 * Traces the outline edge by edge, starting and closing at the top of the left edge. Qt measures
 * arc angles counter-clockwise from three o'clock, so each sweep of -90 turns clockwise on screen,
 * from the end of one edge to the start of the next.
 */
#include "design/drawing/RoundedCornersShape.h"

namespace kavri {

QPainterPath RoundedCornersShape::path(const QRectF& rect) const {
    const qreal r = radius;
    const qreal d = 2 * r;
    const qreal minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    const auto rounded = [this](RectCornerBit corner) { return corners.testFlag(corner) && radius > 0; };
    QPainterPath path;
    // Each rounded corner is a quarter arc tangent to its two edges; a sharp one is the corner point.
    path.moveTo(minX, rounded(RectCornerBit::topLeft) ? minY + r : minY);
    // In a rect at (0, 0) with radius 8, the path starts at (0, 8) and this arc, in a 16 x 16
    // square, ends at (8, 0).
    if (rounded(RectCornerBit::topLeft))
        path.arcTo(QRectF(minX, minY, d, d), 180, -90);
    path.lineTo(rounded(RectCornerBit::topRight) ? maxX - r : maxX, minY);
    if (rounded(RectCornerBit::topRight))
        path.arcTo(QRectF(maxX - d, minY, d, d), 90, -90);
    path.lineTo(maxX, rounded(RectCornerBit::bottomRight) ? maxY - r : maxY);
    if (rounded(RectCornerBit::bottomRight))
        path.arcTo(QRectF(maxX - d, maxY - d, d, d), 0, -90);
    path.lineTo(rounded(RectCornerBit::bottomLeft) ? minX + r : minX, maxY);
    if (rounded(RectCornerBit::bottomLeft))
        path.arcTo(QRectF(minX, maxY - d, d, d), 270, -90);
    path.closeSubpath();
    return path;
}

} // namespace kavri
