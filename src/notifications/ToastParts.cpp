#include "notifications/ToastParts.h"

#include "design/tokens/NamedColor.h"

#include <QHBoxLayout>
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

QHBoxLayout* toastButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    // The icon's width and the gap after it.
    row->setContentsMargins(32, 0, 0, 0);
    // Set here: a nested layout would take its parent's spacing of 0.
    row->setSpacing(toastButtonGap);
    for (QWidget* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
    return row;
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
