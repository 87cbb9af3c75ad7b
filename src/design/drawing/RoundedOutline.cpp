/*
 * Builds the ring from two nested rounded rectangles under the odd-even rule, which leaves the
 * inner one open.
 */
#include "design/drawing/RoundedOutline.h"

#include <QtGlobal>

namespace kavri {

QPainterPath roundedOutline(const QRectF& centreLine, qreal radius, qreal width) {
    const qreal half = width / 2;
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    // Radius 8 and width 2 give 9 outside and 7 inside; a radius of 0 keeps the outer corners
    // sharp.
    const qreal outer = radius > 0 ? radius + half : 0;
    ring.addRoundedRect(centreLine.adjusted(-half, -half, half, half), outer, outer);
    const QRectF inside = centreLine.adjusted(half, half, -half, -half);
    if (inside.width() > 0 && inside.height() > 0) {
        const qreal inner = qMax<qreal>(radius - half, 0);
        ring.addRoundedRect(inside, inner, inner);
    }
    return ring;
}

} // namespace kavri
