/*
 * Draws a rectangular outline over another widget by lying on top of it as its child and copying
 * its size at each resize.
 */
#include "settings/OutlineOverlay.h"

#include <QEvent>
#include <QPainter>

namespace kavri {

OutlineOverlay::OutlineOverlay(QWidget* target, NamedColor color, qreal width)
    : QWidget(target)
    , color_(color)
    , width_(width) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(target->rect());
    target->installEventFilter(this);
    raise();
}

bool OutlineOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    // False lets the target go on to handle the event itself.
    return false;
}

void OutlineOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(namedColor(color_, this), width_);
    // Keeps the corners square.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Centred on the frame's edge: the frame clips the outer half.
    painter.drawRect(QRectF(rect()));
}

} // namespace kavri
