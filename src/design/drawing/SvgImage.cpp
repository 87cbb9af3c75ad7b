/*
 * Draws an SVG resource centred in a fixed-size widget, parsing it at each painting and painting
 * nothing when it cannot be read.
 */
#include "design/drawing/SvgImage.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kavri {

SvgImage::SvgImage(QString resource, QSize size, QWidget* parent)
    : QWidget(parent)
    , resource_(std::move(resource))
    , size_(size) {
    setFixedSize(size_);
}

void SvgImage::paintEvent(QPaintEvent*) {
    QSvgRenderer renderer(resource_);
    if (!renderer.isValid())
        return;
    QSizeF drawn = renderer.defaultSize();
    drawn.scale(size(), Qt::KeepAspectRatio);
    // A 20x10 image in a 40x40 widget is scaled to 40x20 and starts at (0, 10).
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
}

} // namespace kavri
