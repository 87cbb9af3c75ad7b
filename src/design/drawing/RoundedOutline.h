#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kavri {

// The line of `width` along a rounded rectangle's edge (a circle, when the radius is half of a
// square's side), centred on `centreLine`, as a ring to fill. Filled, it looks as the edge
// stroked with a pen of that width does, for a fraction of the work: the raster engine builds
// a curved path's stroke anew at every paint.
QPainterPath roundedOutline(const QRectF& centreLine, qreal radius, qreal width);

} // namespace kavri
