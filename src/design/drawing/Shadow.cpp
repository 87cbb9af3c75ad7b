/*
 * Paints blurred shadows of paths, singly or as a widget's stack of layers around a caster.
 * paintShadow fills the shape into an off-screen image, runs three box blurs over it in each
 * direction and draws it at the shadow's offset. ShadowUnderlay paints its layers in order, later
 * ones on top, and placement gives the rectangle that holds the caster and every visible layer.
 * Both get the room for the blur from shadowBounds, so the image and the widget agree on it.
 */
#include "design/drawing/Shadow.h"

#include <QEvent>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <array>
#include <cmath>

namespace kavri {

namespace {

// The blur radius is read as twice the Gaussian's deviation, which reaches about three
// deviations.
qreal deviation(qreal radius) {
    return radius / 2.0;
}

qreal blurReach(qreal radius) {
    return std::ceil(deviation(radius) * 3.0) + 1.0;
}

// Widths of three box blurs that together approximate a Gaussian of deviation `sigma`.
std::array<int, 3> boxSizes(qreal sigma) {
    // A deviation of 5 gives 10.05 here, so the widths are 9 and 11; `m` comes to 1.5, rounds to 2
    // and yields 9, 9, 11. Odd widths keep each window centred on its pixel.
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int smaller = static_cast<int>(std::round(m));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[static_cast<std::size_t>(i)] = i < smaller ? lower : upper;
    return sizes;
}

// One pass of a box blur of half-width `r` along rows (horizontal) or columns, on premultiplied
// pixels, so colour and opacity blur together.
void boxBlurPass(QImage& image, int r, bool horizontal) {
    if (r <= 0)
        return;
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // A copy of the line, since the blurred values are written over pixels the sums still need.
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = pixel(i);
        // A running sum, so the cost per pixel does not grow with `r`: it starts as the window
        // around pixel 0, and after each write the pixel leaving the window is taken off and the
        // one entering is added.
        std::array<int, 4> sum{};
        auto add = [&](int i, int sign) {
            // Pixels beyond the ends count as transparent while the divisor stays the same, so the
            // blur fades out towards the image's edge.
            if (i < 0 || i >= length)
                return;
            const QRgb p = line[static_cast<std::size_t>(i)];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        for (int i = -r; i <= r; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - r, -1);
            add(i + r + 1, 1);
        }
    }
}

} // namespace

QRectF shadowBounds(const QRectF& shapeBounds, const Shadow& shadow) {
    const qreal reach = blurReach(shadow.radius);
    return shapeBounds.translated(shadow.offset).adjusted(-reach, -reach, reach, reach);
}

void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow) {
    if (!shadow.isVisible() || shape.isEmpty())
        return;
    const qreal scale = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // Taken without the offset, which is applied only when the image is drawn.
    const QRectF area =
        shadowBounds(shape.boundingRect(), Shadow{shadow.color, shadow.radius, {}}).toAlignedRect();
    QImage image((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        QPainter shapePainter(&image);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.scale(scale, scale);
        shapePainter.translate(-area.topLeft());
        shapePainter.fillPath(shape, shadow.color);
    }
    // The image is in device pixels, so the deviation is scaled too.
    const qreal sigma = deviation(shadow.radius) * scale;
    if (sigma > 0.2) {
        for (int size : boxSizes(sigma)) {
            boxBlurPass(image, (size - 1) / 2, true);
            boxBlurPass(image, (size - 1) / 2, false);
        }
    }
    // Set only after the shape is painted: a painter on an image with a ratio scales by it, which
    // would come on top of the explicit scale above.
    image.setDevicePixelRatio(scale);
    painter.drawImage(area.topLeft() + shadow.offset, image);
}

ShadowUnderlay::ShadowUnderlay(QWidget* caster)
    : SiblingOverlay(caster, Side::below) {
    follow();
}

void ShadowUnderlay::setLayers(std::vector<ShadowLayer> layers) {
    if (layers == layers_)
        return;
    layers_ = std::move(layers);
    follow();
    update();
}

// In the coordinates of the caster's parent. For a 100 x 40 caster at (20, 30) and a shadow of its
// rectangle with radius 10 and offset (0, 4), the blur reaches 16 and the result is 132 x 72 at
// (4, 18).
std::optional<QRect> ShadowUnderlay::placement() const {
    const QWidget* caster = followed();
    bool any = false;
    QRectF reach = QRectF(QPointF(0, 0), QSizeF(caster->size()));
    for (const ShadowLayer& layer : layers_) {
        if (!layer.shadow.isVisible())
            continue;
        any = true;
        reach = reach.united(shadowBounds(layer.shape.boundingRect(), layer.shadow));
    }
    if (!any)
        return std::nullopt;
    return reach.toAlignedRect().translated(caster->pos());
}

void ShadowUnderlay::paintEvent(QPaintEvent*) {
    const QWidget* caster = followed();
    if (!caster)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The layers' shapes are in the caster's coordinates, so the origin moves to its corner, by
    // (16, 12) in placement's example.
    painter.translate(caster->pos() - pos());
    for (const ShadowLayer& layer : layers_)
        paintShadow(painter, layer.shape, layer.shadow);
}

} // namespace kavri
