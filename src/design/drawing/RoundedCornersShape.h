#pragma once

// A rectangle with a chosen set of rounded corners, for clipping or filling a view whose corners
// should not all be rounded. The radius is used as given, also when it exceeds half a side.

#include <QFlags>
#include <QPainterPath>
#include <QRectF>

namespace kavri {

enum class RectCornerBit { topLeft = 1, topRight = 2, bottomRight = 4, bottomLeft = 8 };
Q_DECLARE_FLAGS(RectCorner, RectCornerBit)
Q_DECLARE_OPERATORS_FOR_FLAGS(RectCorner)

inline constexpr RectCorner allCorners = RectCorner(RectCornerBit::topLeft) | RectCornerBit::topRight |
                                         RectCornerBit::bottomRight | RectCornerBit::bottomLeft;

struct RoundedCornersShape {
    qreal radius = 0;
    RectCorner corners;

    // Clockwise on screen: top edge, right edge, bottom edge, left edge.
    QPainterPath path(const QRectF& rect) const;
};

} // namespace kavri
