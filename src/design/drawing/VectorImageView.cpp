#include "design/drawing/VectorImageView.h"

#include <QPainter>

namespace kavri {

VectorImageView::VectorImageView(QString name, QSize size, QWidget* parent)
    : QWidget(parent)
    , name_(std::move(name))
    , size_(size) {
    setFixedSize(size_);
}

void VectorImageView::paintEvent(QPaintEvent*) {
    const VectorImage image(name_);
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
