#pragma once

// Soft shadows of shapes: painted into a widget (clipped like any painting), or cast outside a
// widget's rectangle by ShadowUnderlay.

#include "design/drawing/SiblingOverlay.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <vector>

class QPainter;

namespace kavri {

struct Shadow {
    QColor color;     // its alpha is the shadow's opacity
    qreal radius = 0; // blur radius; 0 gives a hard-edged copy of the shape
    QPointF offset;

    bool isVisible() const { return color.alpha() > 0; }
    bool operator==(const Shadow&) const = default;
};

// Paints the blurred silhouette of `shape` (in the painter's coordinates), moved by the offset.
void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow);

// The area that the shadow of a shape with these bounds covers.
QRectF shadowBounds(const QRectF& shapeBounds, const Shadow& shadow);

// A shadow of a shape given in the coordinates of the widget that casts it.
struct ShadowLayer {
    QPainterPath shape;
    Shadow shadow;
    bool operator==(const ShadowLayer& other) const { return shape == other.shape && shadow == other.shadow; }
};

// Paints shadows under a widget, also outside its rectangle: a sibling stacked right below the
// widget and grown by the shadows' reach. A widget without a parent casts no outer shadow.
class ShadowUnderlay final : public SiblingOverlay {
    Q_OBJECT
public:
    explicit ShadowUnderlay(QWidget* caster);

    void setLayers(std::vector<ShadowLayer> layers);
    const std::vector<ShadowLayer>& layers() const { return layers_; }

protected:
    std::optional<QRect> placement() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ShadowLayer> layers_;
};

} // namespace kavri
