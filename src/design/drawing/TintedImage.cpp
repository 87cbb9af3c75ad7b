/*
 * Renders an SVG resource into a transparent image, then recolours what was drawn.
 */
#include "design/drawing/TintedImage.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kavri {

QImage tintedImage(const QString& path, const QSizeF& size, qreal scale, const QColor& color) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // SourceIn multiplies the colour by the alpha already in the image, so smoothed edges stay
        // smooth and empty pixels stay empty.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace kavri
