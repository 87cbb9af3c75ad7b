#include "platform/popover/OutsideClickCatcher.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kavri {

OutsideClickCatcher::OutsideClickCatcher()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    // A tooltip's window type: compositors give such windows no keyboard.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
}

void OutsideClickCatcher::cover() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->virtualGeometry());
    show();
}

bool OutsideClickCatcher::event(QEvent* event) {
    if (event->type() == QEvent::Hide)
        if (QBackingStore* store = backingStore())
            store->resize(QSize(1, 1));
    return QWidget::event(event);
}

void OutsideClickCatcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
}

} // namespace kavri
