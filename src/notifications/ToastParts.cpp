#include "notifications/ToastParts.h"

#include "design/tokens/NamedColor.h"

#include <QPainter>
#include <QPainterPath>

namespace kavri {

ToastCard::ToastCard(NamedColor background, QWidget* parent)
    : QWidget(parent)
    , background_(background) {}

void ToastCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, namedColor(background_, this));
}

ToastCloseButton::ToastCloseButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ToastCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(margin, margin, discSize, discSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::textWhite, this));
    painter.drawEllipse(disc);
    // The cross fills the disc less 2 points of padding, like the image it stands for.
    const QRectF cross = disc.adjusted(5, 5, -5, -5);
    QPen pen(namedColor(NamedColor::brandPrimaryPurple, this), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

} // namespace kavri
