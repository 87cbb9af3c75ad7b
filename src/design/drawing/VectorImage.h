#pragma once

// The application's images: recorded at build time from their SVG sources as pictures under
// ":/pictures/NAME", drawn at any size and density without an SVG parser.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPicture>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kavri {

class VectorImage {
public:
    // The image called `name` (its file name without ".svg"); invalid when there is none.
    explicit VectorImage(const QString& name);

    static bool exists(const QString& name);

    bool isValid() const { return !size_.isEmpty(); }
    QSizeF defaultSize() const { return size_; }

    // Drawn into `target`, stretched to it as the SVG renderer would.
    void render(QPainter& painter, const QRectF& target) const;

private:
    QPicture picture_;
    QSizeF size_;
};

// An icon drawn from the image at whatever size and density is asked of it; a null icon when
// there is no such image.
QIcon vectorIcon(const QString& name);

// The image at `size` (device-independent pixels) times `scale`, every visible pixel in `color`;
// a null image when there is no such image.
QImage tintedImage(const QString& name, const QSizeF& size, qreal scale, const QColor& color);

} // namespace kavri
