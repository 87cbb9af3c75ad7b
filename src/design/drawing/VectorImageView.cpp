/*
 * Paints a named picture centred in a fixed-size widget, choosing at each painting between the
 * plain image and its dark variant by the scheme in effect there.
 */
#include "design/drawing/VectorImageView.h"

#include "design/tokens/ColorScheme.h"

#include <QPainter>

namespace kavri {

VectorImageView::VectorImageView(QString name, QSize size, QWidget* parent)
    : QWidget(parent)
    , name_(std::move(name))
    , size_(size)
    , image_(name_) {
    setFixedSize(size_);
}

const VectorImage& VectorImageView::imageForScheme() {
    if (colorSchemeAt(this) != ColorScheme::dark)
        return image_;
    // Filled even when the variant does not exist: the invalid image it then holds records the
    // failed lookup, so the resource is looked for once.
    if (!darkImage_)
        darkImage_.emplace(name_ + QStringLiteral("-dark"));
    return darkImage_->isValid() ? *darkImage_ : image_;
}

void VectorImageView::paintEvent(QPaintEvent*) {
    const VectorImage& image = imageForScheme();
    if (!image.isValid())
        return;
    QSizeF drawn = image.defaultSize();
    drawn.scale(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    image.render(painter, target);
}

} // namespace kavri
