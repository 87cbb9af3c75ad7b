#include "design/drawing/VectorImageView.h"

#include <QPainter>

namespace kavri {

VectorImageView::VectorImageView(QString name, QSize size, QWidget* parent)
    : QWidget(parent)
    , name_(std::move(name))
    , size_(size)
    , image_(name_) {
    setFixedSize(size_);
}

void VectorImageView::paintEvent(QPaintEvent*) {
    if (!image_.isValid())
        return;
    QSizeF drawn = image_.defaultSize();
    drawn.scale(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    image_.render(painter, target);
}

} // namespace kavri
