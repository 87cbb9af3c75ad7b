#pragma once

// Bundled template images (chevrons, check marks) drawn in one colour.

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace kavri {

// The SVG resource `path` drawn at `size` (device-independent pixels) times `scale`, every
// visible pixel in `color`; a null image when the resource cannot be read.
QImage tintedImage(const QString& path, const QSizeF& size, qreal scale, const QColor& color);

} // namespace kavri
